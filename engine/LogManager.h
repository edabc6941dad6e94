// SPDX-License-Identifier: MIT
#pragma once

#include "Manager.h"

#include <cstdio>
#include <string>

namespace zv
{

// Owns the program's log file, "zorvane.log" in the working directory, rewritten on every run.
class LogManager : public Manager
{
public:
    static LogManager& instance();
    ~LogManager() override;

    // Opens the file for writing, emptying it; -1 when it cannot be created.
    int start() override;
    // Opens the file again for appending, keeping what this run wrote before it was stopped
    // (a tool that lent the log to another file gives it back so); -1 when it cannot be opened.
    int resume();
    void stop() override;

    // printf-style text written as it stands: no time stamp, no line end, and through to the
    // file at once, so a crash or a kill loses none of it. Returns the formatter's count; with
    // no open file the text is dropped and -1 returned. When the file cannot take it (a full
    // disk) the first failure is said on standard error, the write returns -1 and the game
    // goes on.
    int write(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Where the log goes; tests point it elsewhere before start().
    void setPath(const std::string& path) { m_path = path; }
    const std::string& getPath() const { return m_path; }
    // Whether a write has failed since start().
    bool hasWriteFailed() const { return m_writeFailed; }

private:
    LogManager();
    int open(bool append);

    std::string m_path = "zorvane.log";
    std::FILE* m_file = nullptr;
    bool m_writeFailed = false;
};

} // namespace zv
