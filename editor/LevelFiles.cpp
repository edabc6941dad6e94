// SPDX-License-Identifier: MIT
#include "LevelFiles.h"

#include "Platform.h"
#include "TextLineReader.h"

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
    std::string reason;
    if (zv::Platform::replaceFile(path, text, reason) != 0)
    {
        error = "cannot write " + path + ": " + reason;
        return -1;
    }
    return 0;
}
