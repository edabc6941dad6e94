// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// How one of a level's files read.
struct FileReading
{
    bool exists = false;  // false: a file still to be made, which reads as one empty line
    bool readable = true; // false: it is there but could not be read, and must not be overwritten
    std::string problem;  // why it could not be read
};

// Reads a file's lines by the game's line rule (TextLineReader), up to maxBytes.
FileReading readTextFile(const std::string& path, int64_t maxBytes, std::vector<std::string>& lines);
// Writes text beside the file (as path + ".new", made afresh and flushed to the disk) and renames
// it over, so that the file is either the old one or the new one, never half of each; a file the
// author made read-only is refused. -1 with why in error; the old file is then as it was.
int writeTextFile(const std::string& path, const std::string& text, std::string& error);
