// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

// Collects what the game's readers write to the log, through a file of the checker's own: the
// log is pointed at it around a reading and the file is read back.
class LogCapture
{
public:
    explicit LogCapture(std::string path);
    // Stops the log and removes the file.
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Empties the file and starts the log into it; -1 when the file cannot be made.
    int begin();
    // Stops the log and gives the lines written since begin(). A log that was open before
    // begin() is opened again where it was, for appending.
    std::vector<std::string> end();

    const std::string& getPath() const { return m_path; }

private:
    std::string m_path;
    std::string m_hostPath; // the log's own file while lent; empty when none was open
};
