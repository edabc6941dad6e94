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

int readGameCommandLine(int argc, char** argv)
{
    CLI::App app("Zorvane: a top-down stealth game in coloured characters. Slip past the guards\n"
                 "and their cones of sight to the briefcase, level by level.\n"
                 "See zorvane(6) for the keys, the files and the folders the game uses.",
                 "zorvane");
    return parseCommandLine(app, argc, argv);
}
