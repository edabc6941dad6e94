// SPDX-License-Identifier: MIT
#include "CommandLine.h"

#include <CLI/CLI.hpp>

// Describes the game's options to CLI11, has the command line parsed and returns the resulting
// status for main to act on. The values land in options during the parse; the flags that tell
// which options were given are filled from the same app afterwards. --name needs --edit, while
// --replay and --pack exclude it but may be given together.
int readGameCommandLine(int argc, char** argv, GameOptions& options)
{
    CLI::App app("Zorvane: a top-down stealth game in coloured characters. Slip past the guards\n"
                 "and their cones of sight to the briefcase, level by level.\n"
                 "See zorvane(6) for the keys, the files and the folders the game uses.",
                 "zorvane");
    // Kept as a pointer so that the options below can name it in needs and excludes; the app owns
    // the option.
    CLI::Option* edit = app.add_option("--edit", options.editLevel,
                                       "Open level N of the level list in the level editor; N equal to the\n"
                                       "number of levels makes a new level, added to the list when saved")
                            ->type_name("N");
    app.add_option("--name", options.name,
                   "With --edit: the level's name in the list (a new level's\n"
                   "is \"Untitled N\" otherwise)")
        ->type_name("NAME")
        ->needs(edit);
    app.add_option("--replay", options.replayFile,
                   "Play the recorded run in FILE (a .zvrec recording) in the level of the\n"
                   "list whose files it was made on, then end: status 0 when it ends as\n"
                   "recorded with a win, 1 without one, 2 for an unusable file or no\n"
                   "matching level, 3 when the run parts from the recording")
        ->type_name("FILE")
        ->excludes(edit);
    app.add_option("--pack", options.packFile,
                   "Play the level pack in FILE (a .zvpack) as a game of its own, with its\n"
                   "own progress, best times and kept runs; with --replay, play a recording\n"
                   "of one of its levels. Status 2 for a pack that cannot be read")
        ->type_name("FILE")
        ->excludes(edit);
    const int status = parseCommandLine(app, argc, argv);
    // count tells how often an option was given, so it is 0 for each of them until the parse has
    // run.
    options.edit = app.count("--edit") > 0;
    options.named = app.count("--name") > 0;
    options.replay = app.count("--replay") > 0;
    options.pack = app.count("--pack") > 0;
    return status;
}
