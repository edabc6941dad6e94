// SPDX-License-Identifier: MIT
#include "CommandLine.h"

#include <CLI/CLI.hpp>
#include <iostream>

int parseCommandLine(CLI::App& app, int argc, char** argv)
{
    app.set_version_flag("--version", app.get_name() + " " + ZV_VERSION, "Print the version and exit");
    // The parser reports by exception; they end here, none leaves this function.
    try
    {
        app.parse(argc, argv);
    }
    catch (const CLI::CallForHelp&)
    {
        std::cout << app.help();
        return 0;
    }
    catch (const CLI::CallForVersion& version)
    {
        std::cout << version.what() << '\n';
        return 0;
    }
    catch (const CLI::ParseError& error)
    {
        std::cerr << app.get_name() << ": " << error.what() << '\n' << app.help();
        return EXIT_BAD_USAGE;
    }
    return COMMAND_LINE_ACCEPTED;
}

int readGameCommandLine(int argc, char** argv, GameOptions& options)
{
    CLI::App app("Zorvane: a top-down stealth game in coloured characters. Slip past the guards\n"
                 "and their cones of sight to the briefcase, level by level.\n"
                 "See zorvane(6) for the keys, the files and the folders the game uses.",
                 "zorvane");
    CLI::Option* edit = app.add_option("--edit", options.editLevel,
                                       "Open level N of the level list in the level editor; N equal to the\n"
                                       "number of levels makes a new level, added to the list when saved")
                            ->type_name("N");
    app.add_option("--name", options.name,
                   "With --edit: the level's name in the list (a new level's\n"
                   "is \"Untitled N\" otherwise)")
        ->type_name("NAME")
        ->needs(edit);
    const int status = parseCommandLine(app, argc, argv);
    options.edit = app.count("--edit") > 0;
    options.named = app.count("--name") > 0;
    return status;
}
