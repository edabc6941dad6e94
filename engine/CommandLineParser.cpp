// SPDX-License-Identifier: MIT
#include "CommandLineParser.h"

#include <CLI/CLI.hpp>
#include <iostream>

namespace zv
{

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

} // namespace zv
