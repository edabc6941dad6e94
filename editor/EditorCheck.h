// SPDX-License-Identifier: MIT
#pragma once

#include "LevelDocument.h"

#include <cstdint>
#include <string>
#include <vector>

// A cell of the layout, column and row.
struct EditorCell
{
    int32_t column = 0;
    int32_t row = 0;

    bool operator==(const EditorCell& other) const { return column == other.column && row == other.row; }
};

// What checking a level found, for the editor to show.
struct EditorCheckResult
{
    std::vector<std::string> lines; // each problem, then what the playtester made of the level
    std::vector<EditorCell> marks;  // the cells the problems are about
    std::vector<EditorCell> trail;  // the winning route, cell by cell; empty when there is none
    bool winnable = false;
    int32_t steps = 0; // of the winning run the engine confirmed: the level's par
};

// Checks a level's text with the level checker's rules and its playtester, on a copy in a
// temporary folder, and follows a winning plan through the game's engine for its route. It empties
// the world on the way, so it runs between the editor's passes, not inside one.
EditorCheckResult checkLevel(const LevelDocument& document, const std::string& name);

// Writes the level as level 0 of a temporary folder "levels/" of its own: names.txt naming it and
// its two files. Returns the folder's prefix for level 0 (".../levels/level0"), or an empty string
// with why in error.
std::string writeScratchLevel(const LevelText& text, const std::string& name, std::string& error);
// Removes what writeScratchLevel made.
void removeScratchLevel(const std::string& prefix);
