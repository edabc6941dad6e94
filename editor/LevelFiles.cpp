// SPDX-License-Identifier: MIT
#include "LevelFiles.h"

#include "TextLineReader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace
{

constexpr char SAVING_SUFFIX[] = ".new";

} // namespace

FileReading readTextFile(const std::string& path, int64_t maxBytes, std::vector<std::string>& lines)
{
    FileReading reading;
    const zv::TextFileStatus status = zv::TextLineReader::readAll(path, maxBytes, lines);
    switch (status)
    {
    case zv::TextFileStatus::Ok:
        reading.exists = true;
        return reading;
    case zv::TextFileStatus::Missing:
        break;
    case zv::TextFileStatus::NotRegular:
        reading.exists = true;
        reading.readable = false;
        reading.problem = "not a regular file";
        break;
    case zv::TextFileStatus::TooLarge:
        reading.exists = true;
        reading.readable = false;
        reading.problem = "larger than " + std::to_string(maxBytes) + " bytes";
        break;
    case zv::TextFileStatus::Unreadable:
        reading.exists = true;
        reading.readable = false;
        reading.problem = "it cannot be read";
        break;
    }
    lines.assign(1, std::string());
    return reading;
}

int writeTextFile(const std::string& path, const std::string& text, std::string& error)
{
    const std::string beside = path + SAVING_SUFFIX;
    // One left by a crash goes first, even a link: "x" then makes the file afresh, never
    // through a link to somewhere else.
    std::remove(beside.c_str());
    std::FILE* file = std::fopen(beside.c_str(), "wbx");
    if (file == nullptr)
    {
        error = "cannot write " + beside + ": " + std::strerror(errno);
        return -1;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    const int writeError = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed)
    {
        error = "cannot write " + beside + ": " + std::strerror(written ? errno : writeError);
        std::remove(beside.c_str());
        return -1;
    }
    if (std::rename(beside.c_str(), path.c_str()) != 0)
    {
        error = "cannot replace " + path + ": " + std::strerror(errno);
        std::remove(beside.c_str());
        return -1;
    }
    return 0;
}
