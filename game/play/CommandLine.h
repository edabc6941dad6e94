// SPDX-License-Identifier: MIT
#pragma once

#include "CommandLineParser.h"

#include <string>

// The command line's rules are the engine's, shared by every program of the game.
using zv::COMMAND_LINE_ACCEPTED;
using zv::EXIT_BAD_USAGE;
using zv::parseCommandLine;
using zv::reportBadUsage;

// What the game's command line asks for.
struct GameOptions
{
    bool edit = false;     // --edit: open a level in the editor instead of playing
    std::string editLevel; // its N, as given: checked against the level list once that is read
    bool named = false;    // --name given
    std::string name;      // the level's name in the list
    bool replay = false;   // --replay: play a recording instead of a game
    std::string replayFile;
    bool pack = false; // --pack: play a level pack as a course of its own
    std::string packFile;
};

// The game's own command line: --help, --version, --edit N [--name "..."] for the editor, and
// --replay FILE, --pack FILE (with --replay: the recording is of one of the pack's levels).
// Returns the exit status to end with, or COMMAND_LINE_ACCEPTED to go on with options.
int readGameCommandLine(int argc, char** argv, GameOptions& options);
