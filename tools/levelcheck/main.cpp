// SPDX-License-Identifier: MIT
#include "CommandLine.h"
#include "LevelChecker.h"
#include "LevelPack.h"
#include "PackCheck.h"
#include "Recording.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <iostream>
#include <string>

namespace
{

constexpr int EXIT_PROBLEMS = 1;
constexpr int32_t MAX_LEVEL_NUMBER = 1000000;
// A plan's margin is thus never wider than the allowance recordings are verified with when
// --margin is not given.
constexpr int32_t MAX_MARGIN_STEPS = MAX_SPARE_STEPS;

// Writes the confirmed plan of the one level checked, in the levels of folder, as a recording;
// nothing without a plan. -1 when the file cannot be written, said on standard error.
int writeRecording(const CampaignReport& report, const std::string& folder, const std::string& path)
{
    // A report of several levels, or one whose plan was not found, writes nothing and still counts
    // as success, so the caller's exit status stands.
    if (report.levels.size() != 1 || !report.levels[0].plan.found)
    {
        return 0;
    }
    std::string error;
    if (LevelChecker::recordingOf(folder, report.levels[0]).write(path, error) != 0)
    {
        std::cerr << "zorvane-levelcheck: the recording cannot be written to " << path << ": " << error << "\n";
        return -1;
    }
    return 0;
}

// The pack's check: every level as a folder's, then the pack's recordings re-run.
int checkPack(CheckOptions options, const std::string& packPath, const std::string& recordFile, bool asLines,
              int32_t maxSpare)
{
    LevelPack pack;
    std::string error;
    // A pack that cannot be read and one that cannot be unpacked end alike, before any level is
    // checked, with the status --verify uses for an unusable recording.
    if (LevelPack::read(packPath, pack, error) != 0)
    {
        std::cerr << "zorvane-levelcheck: " << error << "\n";
        return VERIFY_UNUSABLE;
    }
    PackCheck packCheck(packPath, pack);
    if (packCheck.unpack(error) != 0)
    {
        std::cerr << "zorvane-levelcheck: " << error << "\n";
        return VERIFY_UNUSABLE;
    }
    if (options.assetsFolder.empty())
    {
        // As for a folder of levels, the data folder above the one holding the pack.
        const size_t slash = packPath.find_last_of('/');
        // For example, data/levels/all.pack gives data/levels/.., and a bare all.pack gives ./..
        // instead.
        options.assetsFolder = (slash == std::string::npos ? std::string(".") : packPath.substr(0, slash)) + "/..";
    }
    LevelChecker checker(options);
    const CampaignReport report = packCheck.check(checker);
    // The recordings go through the same checker as the levels, and onlyLevel is passed on so that
    // --level narrows both.
    const std::vector<PackRun> runs = packCheck.verifyRuns(checker, options.onlyLevel, maxSpare);
    asLines ? report.printLines(std::cout) : report.print(std::cout);
    packCheck.printRuns(std::cout, runs, asLines);
    // Comes after the printing, so the report is out even when the file cannot be written. That
    // failure then replaces the status the levels and runs would have given.
    if (!recordFile.empty() && writeRecording(report, packCheck.getFolder(), recordFile) != 0)
    {
        return EXIT_PROBLEMS;
    }
    return PackCheck::exitStatus(report, runs);
}

} // namespace

int main(int argc, char* argv[])
{
    CheckOptions options;
    std::string folder;
    std::string verifyFile;
    std::string recordFile;
    // Must be set before the options are added: capture_default_str copies the value it finds at
    // that moment into the help text.
    std::string format = "text";
    CLI::App app("Checks the level list, layouts and entity files in LEVELS_FOLDER with the game's own rules\n"
                 "and plays every level through. Exits with 1 when a level has a problem or no winning plan,\n"
                 "with 2 when the command line is wrong. See zorvane-levelcheck(6).",
                 "zorvane-levelcheck");
    // Required, but checked after the parse, so that an unknown option is what gets named.
    std::string packFile;
    // Kept so that --pack can exclude it. CLI11 applies an exclusion both ways, so the two cannot
    // be given together in either order.
    CLI::Option* folderOption =
        app.add_option("LEVELS_FOLDER", folder, "The folder holding names.txt and the level files (required)");
    CLI::Option* packOption = app.add_option("--pack", packFile,
                                             "Check the levels of the pack FILE instead of a folder, and re-run\n"
                                             "the recordings it holds (exit 3 when one parts from its level)")
                                  ->type_name("FILE")
                                  ->excludes(folderOption);
    // default_str changes only what the help shows. The variable itself stays as CheckOptions made
    // it, and checkPack fills it in when it is empty.
    app.add_option("--assets", options.assetsFolder, "Read the actors' sprites from FOLDER/sprites")
        ->type_name("FOLDER")
        ->default_str("LEVELS_FOLDER/..");
    // The range admits no negative number, which leaves a negative onlyLevel free to mean that no
    // level was chosen.
    CLI::Option* level = app.add_option("--level", options.onlyLevel, "Check level N only")
                             ->type_name("N")
                             ->check(CLI::Range(0, MAX_LEVEL_NUMBER));
    // The option is kept, not just its value, because count() later tells a margin that was typed
    // from the default, even when the two are equal.
    CLI::Option* margin = app.add_option("--margin", options.marginSteps,
                                         "Plans keep this many steps clear of every guard's sight and touch\n"
                                         "(a larger margin asks for a more forgiving level)")
                              ->type_name("STEPS")
                              ->capture_default_str()
                              ->check(CLI::Range(0, MAX_MARGIN_STEPS));
    bool noPlaytest = false;
    CLI::Option* noPlay = app.add_flag("--no-playtest", noPlaytest, "Skip the search for a winning plan");
    CLI::Option* record = app.add_option("--record", recordFile,
                                         "With --level: write the plan the engine confirmed to FILE as a\n"
                                         "recording, step by step (nothing without a plan)")
                              ->type_name("FILE");
    // --margin is not among the exclusions, because with --verify it sets how many spare steps the
    // run is given. Excluding --pack means a recording is verified against a folder only.
    app.add_option("--verify", verifyFile,
                   "Re-run the recording FILE in its level of LEVELS_FOLDER and say how it ends\n"
                   "(exit 0 won, 1 not won, 2 unusable or no such level, 3 the run parts from it)")
        ->type_name("FILE")
        ->excludes(level)
        ->excludes(record)
        ->excludes(noPlay)
        ->excludes(packOption);
    app.add_option("--format", format,
                   "text: the report for people; lines: one tab-separated record a line,\n"
                   "for programs such as the level editor")
        ->type_name("FORMAT")
        ->capture_default_str()
        ->check(CLI::IsMember({"text", "lines"}));
    // Any value but COMMAND_LINE_ACCEPTED is already the exit status, so nothing below runs on a
    // command line that was not accepted.
    const int commandLine = parseCommandLine(app, argc, argv);
    if (commandLine != COMMAND_LINE_ACCEPTED)
    {
        return commandLine;
    }
    if (folder.empty() && packFile.empty())
    {
        return reportBadUsage(app.get_name(), "LEVELS_FOLDER is required");
    }
    // Checked before any level is played, since writeRecording would silently write nothing for a
    // report of several levels.
    if (!recordFile.empty() && options.onlyLevel < 0)
    {
        return reportBadUsage(app.get_name(), "--record needs --level N: a recording is of one level");
    }
    options.playtest = !noPlaytest;
    // The sound store makes its sound objects, and with them an audio device, as soon as it
    // exists; the checker plays nothing, so it asks for the silent one unless told otherwise.
    setenv("ALSOFT_DRIVERS", "null", 0);

    // Both ways on from here build their own LevelChecker, so the sound driver has been chosen
    // before either exists. A value already in the environment is kept, as setenv is told not to
    // overwrite.
    if (!packFile.empty())
    {
        // Without --margin the recordings get MAX_SPARE_STEPS, not the margin plans are made with;
        // --margin 0 really passes 0.
        return checkPack(options, packFile, recordFile, format == "lines",
                         margin->count() > 0 ? options.marginSteps : MAX_SPARE_STEPS);
    }
    LevelChecker checker(options);
    if (!verifyFile.empty())
    {
        // The spare steps are chosen as for a pack. Only an unusable recording is reported on
        // standard error, with the program's name before it; a run that was lost or parted is a
        // result and goes to standard output.
        const VerifyResult verified =
            checker.verify(folder, verifyFile, margin->count() > 0 ? options.marginSteps : MAX_SPARE_STEPS);
        (verified.status == VERIFY_UNUSABLE ? std::cerr : std::cout)
            << (verified.status == VERIFY_UNUSABLE ? "zorvane-levelcheck: " : "") << verified.message << "\n";
        return verified.status;
    }
    const CampaignReport report = checker.check(folder);
    if (format == "lines")
    {
        report.printLines(std::cout);
    }
    else
    {
        report.print(std::cout);
    }
    // The report is printed first, so a recording that cannot be written costs the exit status but
    // not the findings.
    if (!recordFile.empty() && writeRecording(report, report.folder, recordFile) != 0)
    {
        return EXIT_PROBLEMS;
    }
    return report.isClean() ? EXIT_SUCCESS : EXIT_PROBLEMS;
}
