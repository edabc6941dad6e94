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
// Writes text beside the file (under a temporary name of this process's own, made afresh and
// flushed to the disk) and renames it over, so that the file is either the old one or the new
// one, never half of each; a file the author made read-only is refused, a link is written
// through. -1 with why in error; the old file is then as it was.
int writeTextFile(const std::string& path, const std::string& text, std::string& error);

// In a run folder the build staged from a source checkout, the file that names the checkout's
// levels folder (one line, an absolute path); the build writes it, no program holds the path.
inline constexpr char SOURCE_CHECKOUT_FILE[] = "source-checkout.txt";
// The source checkout's levels folder, which the editor saves into besides the run folder's:
// empty unless the program runs in the current folder (a run folder, not an installed game), that
// folder holds SOURCE_CHECKOUT_FILE, and the folder it names holds a level list of its own and is
// not the run folder's own levels folder.
std::string sourceLevelsFolder();
