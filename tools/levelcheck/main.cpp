// SPDX-License-Identifier: MIT
#include "CommandLine.h"
#include "LevelChecker.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <iostream>
#include <string>

namespace
{

constexpr int EXIT_PROBLEMS = 1;
constexpr int32_t MAX_LEVEL_NUMBER = 1000000;
constexpr int32_t MAX_MARGIN_STEPS = 500;

} // namespace

int main(int argc, char* argv[])
{
    CheckOptions options;
    std::string folder;
    CLI::App app("Checks the level list, layouts and entity files in LEVELS_FOLDER with the game's own rules\n"
                 "and plays every level through. Exits with 1 when a level has a problem or no winning plan,\n"
                 "with 2 when the command line is wrong. See zorvane-levelcheck(6).",
                 "zorvane-levelcheck");
    // Required, but checked after the parse, so that an unknown option is what gets named.
    app.add_option("LEVELS_FOLDER", folder, "The folder holding names.txt and the level files (required)");
    app.add_option("--assets", options.assetsFolder, "Read the actors' sprites from FOLDER/sprites")
        ->type_name("FOLDER")
        ->default_str("LEVELS_FOLDER/..");
    app.add_option("--level", options.onlyLevel, "Check level N only")
        ->type_name("N")
        ->check(CLI::Range(0, MAX_LEVEL_NUMBER));
    app.add_option("--margin", options.marginSteps,
                   "Plans keep this many steps clear of every guard's sight and touch\n"
                   "(a larger margin asks for a more forgiving level)")
        ->type_name("STEPS")
        ->capture_default_str()
        ->check(CLI::Range(0, MAX_MARGIN_STEPS));
    bool noPlaytest = false;
    app.add_flag("--no-playtest", noPlaytest, "Skip the search for a winning plan");
    const int commandLine = parseCommandLine(app, argc, argv);
    if (commandLine != COMMAND_LINE_ACCEPTED)
    {
        return commandLine;
    }
    if (folder.empty())
    {
        return reportBadUsage(app.get_name(), "LEVELS_FOLDER is required");
    }
    options.playtest = !noPlaytest;
    // The sound store makes its sound objects, and with them an audio device, as soon as it
    // exists; the checker plays nothing, so it asks for the silent one unless told otherwise.
    setenv("ALSOFT_DRIVERS", "null", 0);

    LevelChecker checker(options);
    const CampaignReport report = checker.check(folder);
    report.print(std::cout);
    return report.isClean() ? EXIT_SUCCESS : EXIT_PROBLEMS;
}
