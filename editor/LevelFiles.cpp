// SPDX-License-Identifier: MIT
#include "LevelFiles.h"

#include "Level.h"
#include "Platform.h"
#include "RunFolder.h"
#include "TextLineReader.h"

#include <filesystem>

// Moves a level's text between disk and memory for the editor, and finds the second levels folder
// to save into. Reading turns each outcome of the shared line reader into a FileReading, so a
// caller can tell a file still to be made from one that is there but unreadable. Writing hands the
// whole text to the platform's replace call and puts the path before its reason. The folder search
// reads its note through the same reader and answers with an empty string as soon as a condition
// fails.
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
    // Every outcome but Ok ends here, so a caller never sees lines left over from an earlier or
    // partial read.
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

std::string sourceLevelsFolder()
{
    namespace fs = std::filesystem;
    if (!zv::RunFolder::current().isCurrentFolder())
    {
        return std::string();
    }
    std::vector<std::string> lines;
    constexpr int64_t MAX_NOTE_BYTES = 4096;
    const FileReading note = readTextFile(SOURCE_CHECKOUT_FILE, MAX_NOTE_BYTES, lines);
    if (!note.exists || !note.readable || lines.empty() || lines[0].empty() || lines[0][0] != '/')
    {
        return std::string();
    }
    const fs::path source = lines[0];
    const fs::path own = fs::path(LEVEL_LIST_PATH).parent_path();
    std::error_code error;
    // The error_code overloads return false instead of throwing, so an unreachable folder counts
    // as one without a list. equivalent compares the folders themselves, not their spelling, so a
    // link back to this one is recognised.
    if (!fs::is_regular_file(source / fs::path(LEVEL_LIST_PATH).filename(), error) ||
        fs::equivalent(source, own, error))
    {
        return std::string();
    }
    return source.string();
}
