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
    void stop() override;

    // printf-style text written as it stands: no time stamp, no line end. Returns the
    // formatter's count; with no open file the text is dropped and -1 returned.
    int write(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Where the log goes; tests point it elsewhere before start().
    void setPath(const std::string& path) { m_path = path; }
    const std::string& getPath() const { return m_path; }

private:
    LogManager();

    std::string m_path = "zorvane.log";
    std::FILE* m_file = nullptr;
};

} // namespace zv
