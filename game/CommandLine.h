// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace CLI
{
class App;
}

// Exit statuses of the command line, shared by every program of the game.
inline constexpr int EXIT_BAD_USAGE = 2;
// The value parseCommandLine gives when the program is to go on.
inline constexpr int COMMAND_LINE_ACCEPTED = -1;

// Parses argv with the options set up in app. --help prints the usage on standard output,
// --version "PROGRAM VERSION"; both give 0. A bad command line gives a one-line error and the
// usage on standard error and EXIT_BAD_USAGE. Returns the exit status to end with, or
// COMMAND_LINE_ACCEPTED. Nothing else is done before this answers, so no file is touched.
int parseCommandLine(CLI::App& app, int argc, char** argv);

// What the game's command line asks for.
struct GameOptions
{
    bool edit = false;     // --edit: open a level in the editor instead of playing
    std::string editLevel; // its N, as given: checked against the level list once that is read
    bool named = false;    // --name given
    std::string name;      // the level's name in the list
};

// The game's own command line: --help, --version, and --edit N [--name "..."] for the editor.
// Returns the exit status to end with, or COMMAND_LINE_ACCEPTED to go on with options.
int readGameCommandLine(int argc, char** argv, GameOptions& options);
