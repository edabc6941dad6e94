// SPDX-License-Identifier: MIT
#include "LevelChecker.h"

#include <cstdlib>
#include <iostream>
#include <string>

namespace
{

constexpr int EXIT_PROBLEMS = 1;
constexpr int EXIT_USAGE = 2;

void printUsage(std::ostream& out)
{
    out << "usage: zorvane-levelcheck [options] LEVELS_FOLDER\n"
           "Checks the level list, layouts and entity files in LEVELS_FOLDER with the game's own rules\n"
           "and plays every level through. Exits with 1 when a level has a problem or no winning plan.\n"
           "  --assets FOLDER  read the actors' sprites from FOLDER/sprites (default LEVELS_FOLDER/..)\n"
           "  --level N        check level N only\n"
           "  --margin STEPS   plans keep this many steps clear of every guard's sight and touch\n"
           "                   (default 1; a larger margin asks for a more forgiving level)\n"
           "  --no-playtest    skip the search for a winning plan\n";
}

} // namespace

int main(int argc, char* argv[])
{
    CheckOptions options;
    std::string folder;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h")
        {
            printUsage(std::cout);
            return EXIT_SUCCESS;
        }
        if (argument == "--assets" && i + 1 < argc)
        {
            options.assetsFolder = argv[++i];
        }
        else if (argument == "--level" && i + 1 < argc)
        {
            char* end = nullptr;
            const long level = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || level < 0 || level > 1000000)
            {
                std::cerr << "zorvane-levelcheck: --level takes a level number, not \"" << argv[i] << "\"\n";
                return EXIT_USAGE;
            }
            options.onlyLevel = static_cast<int32_t>(level);
        }
        else if (argument == "--margin" && i + 1 < argc)
        {
            char* end = nullptr;
            const long steps = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || steps < 0 || steps > 500)
            {
                std::cerr << "zorvane-levelcheck: --margin takes a number of steps from 0 to 500, not \"" << argv[i]
                          << "\"\n";
                return EXIT_USAGE;
            }
            options.marginSteps = static_cast<int32_t>(steps);
        }
        else if (argument == "--no-playtest")
        {
            options.playtest = false;
        }
        else if (folder.empty() && !argument.empty() && argument[0] != '-')
        {
            folder = argument;
        }
        else
        {
            printUsage(std::cerr);
            return EXIT_USAGE;
        }
    }
    if (folder.empty())
    {
        printUsage(std::cerr);
        return EXIT_USAGE;
    }
    // The sound store makes its sound objects, and with them an audio device, as soon as it
    // exists; the checker plays nothing, so it asks for the silent one unless told otherwise.
    setenv("ALSOFT_DRIVERS", "null", 0);

    LevelChecker checker(options);
    const CampaignReport report = checker.check(folder);
    report.print(std::cout);
    return report.isClean() ? EXIT_SUCCESS : EXIT_PROBLEMS;
}
