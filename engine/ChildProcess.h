// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace zv
{

// Another program run beside the game, whose output the game reads a bit at a time between its
// frames, so its one thread never waits for it. The program is started directly, by its path,
// with its arguments as a list: no shell and no search of PATH sees them. Its standard output
// and standard error come through one pipe.
class ChildProcess
{
public:
    ChildProcess() = default;
    // Stops a program still running.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts program with arguments (the first one after the program's own name); -1 with why in
    // error when it cannot be started (a program that does not exist or may not be run).
    [[nodiscard]] int start(const std::string& program, const std::vector<std::string>& arguments, std::string& error);
    // Appends to output what the program wrote since the last call, without waiting; returns
    // true once it has ended and all its output is read.
    bool poll(std::string& output);
    // The same, but waits for the end.
    void wait(std::string& output);
    // Ends a program still running and forgets it; its output since the last poll is dropped.
    void stop();

    bool isRunning() const { return m_pid > 0; }
    // How the program ended: its exit status, or -1 when a signal ended it or it never ran.
    int getExitStatus() const { return m_exitStatus; }

    // The folder of the running program's own file; empty when that cannot be found.
    static std::string ownFolder();

private:
    // Reads what is there; true at the end of the output.
    bool readAvailable(std::string& output);
    void reap(bool block);

    int m_pid = -1;
    int m_output = -1; // the pipe's reading end
    int m_exitStatus = -1;
};

} // namespace zv
