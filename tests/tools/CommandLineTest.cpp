// SPDX-License-Identifier: MIT
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;

struct Program
{
    const char* name;
    const char* binary;
    const char* operand; // a valid operand, so only the option is wrong
};

const Program PROGRAMS[] = {
    {"zorvane", ZV_GAME_BINARY, ""},
    {"zorvane-levelcheck", ZV_LEVELCHECK_BINARY, "levels"},
    {"zorvane-synth", ZV_SYNTH_BINARY, "assets"},
};

void PrintTo(const Program& program, std::ostream* out)
{
    *out << program.name;
}

struct Outcome
{
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the program in an empty folder of its own, which must stay empty: none of these command
// lines may touch a file. No display is named, so a game that started anyway would fail.
// Standard output goes to stdoutTarget when one is given, else it is captured.
Outcome run(const Program& program, const std::string& arguments, const fs::path& folder,
            const std::string& stdoutTarget = "")
{
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path out = folder.string() + ".out";
    const fs::path err = folder.string() + ".err";
    const std::string command = "cd '" + folder.string() + "' && env -u DISPLAY timeout 60 '" + program.binary + "' " +
                                arguments + " </dev/null >'" + (stdoutTarget.empty() ? out.string() : stdoutTarget) +
                                "' 2>'" + err.string() + "'";
    const int raw = std::system(command.c_str());
    Outcome outcome;
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    outcome.out = stdoutTarget.empty() ? zvtest::readFile(out.string()) : "";
    outcome.err = zvtest::readFile(err.string());
    EXPECT_TRUE(fs::is_empty(folder)) << "the program wrote into its folder";
    fs::remove_all(folder);
    fs::remove(out);
    fs::remove(err);
    return outcome;
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();)
    {
        const size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The holder's line as the licence gives it.
std::string copyrightLine()
{
    for (const std::string& line : linesOf(zvtest::readFile(ZV_SOURCE_DIR "/LICENSE")))
    {
        if (line.rfind("Copyright ", 0) == 0)
        {
            return line;
        }
    }
    return "no copyright line in LICENSE";
}

class CommandLineTest : public ::testing::TestWithParam<Program>
{
protected:
    fs::path folder() const { return fs::path(zvtest::temporaryPath(std::string("cli-") + GetParam().name)); }
};

TEST_P(CommandLineTest, HelpPrintsTheUsageOnStandardOutput)
{
    const Program& program = GetParam();
    for (const char* flag : {"--help", "-h"})
    {
        SCOPED_TRACE(flag);
        const Outcome outcome = run(program, flag, folder());
        EXPECT_EQ(outcome.status, 0);
        EXPECT_NE(outcome.out.find(std::string("Usage: ") + program.name), std::string::npos) << outcome.out;
        EXPECT_NE(outcome.out.find("--version"), std::string::npos);
        EXPECT_EQ(outcome.err, "");
    }
}

TEST_P(CommandLineTest, VersionIsTheProjectsWithTheCopyrightAndLicence)
{
    const Outcome outcome = run(GetParam(), "--version", folder());
    EXPECT_EQ(outcome.status, 0);
    const std::vector<std::string> lines = linesOf(outcome.out);
    ASSERT_EQ(lines.size(), 3u) << outcome.out;
    EXPECT_EQ(outcome.out.back(), '\n');
    EXPECT_EQ(lines[0], std::string(GetParam().name) + " " + ZV_VERSION);
    EXPECT_EQ(lines[1], copyrightLine());
    EXPECT_EQ(lines[2].rfind("License MIT", 0), 0u) << lines[2];
    EXPECT_EQ(outcome.err, "");
}

// A usage error is named on one line, then a pointer to --help: the whole usage would bury it.
TEST_P(CommandLineTest, UnknownOptionIsOneLineAndAHintToHelpWithStatus2)
{
    const Program& program = GetParam();
    struct Case
    {
        std::string arguments;
        const char* named; // what the error line must name
    };
    const Case cases[] = {
        {std::string("--no-such-option ") + program.operand, "--no-such-option"},
        {std::string(program.operand) + " --no-such-option", "--no-such-option"},
        {std::string("--version=x ") + program.operand, "--version"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.arguments);
        const Outcome outcome = run(program, c.arguments, folder());
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.out, "");
        const std::vector<std::string> lines = linesOf(outcome.err);
        ASSERT_EQ(lines.size(), 2u) << outcome.err;
        EXPECT_EQ(lines[0].rfind(std::string(program.name) + ": ", 0), 0u) << outcome.err;
        EXPECT_NE(lines[0].find(c.named), std::string::npos) << outcome.err;
        EXPECT_EQ(lines[1], std::string("Try '") + program.name + " --help' for more information.");
    }
}

// Help or a version that never reached the reader is a failure, not a success.
TEST_P(CommandLineTest, AnAnswerThatCannotBeWrittenEndsWithStatus1)
{
    for (const char* flag : {"--help", "--version"})
    {
        SCOPED_TRACE(flag);
        const Outcome outcome = run(GetParam(), flag, folder(), "/dev/full");
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.err.rfind(std::string(GetParam().name) + ": cannot write the ", 0), 0u) << outcome.err;
        EXPECT_NE(outcome.err.find("No space left on device"), std::string::npos) << outcome.err;
    }
}

std::string caseName(const ::testing::TestParamInfo<Program>& program)
{
    std::string name;
    for (const char* c = program.param.name; *c != '\0'; ++c)
    {
        name += *c == '-' ? '_' : *c;
    }
    return name;
}

// The tools need their folder; without it they say so, before touching anything.
TEST(CommandLineOperand, MissingFolderIsNamedWithStatus2)
{
    for (const Program& program : PROGRAMS)
    {
        if (program.operand[0] == '\0')
        {
            continue;
        }
        SCOPED_TRACE(program.name);
        const Outcome outcome = run(program, "", zvtest::temporaryPath("cli-operand"));
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.err.substr(0, outcome.err.find('\n')),
                  std::string(program.name) + ": " +
                      (program.name == std::string("zorvane-synth") ? "ASSET" : "LEVELS") + "_FOLDER is required");
        EXPECT_EQ(linesOf(outcome.err).size(), 2u) << outcome.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, CommandLineTest, ::testing::ValuesIn(PROGRAMS), caseName);

// A disk that fills up while a sound is written: the file size limit makes the write fail the
// same way (the signal it would send is ignored, as the shell passes on).
TEST(SynthWrite, FailedWriteLeavesTheOldFileAndNoPartOfTheNew)
{
    const fs::path folder = zvtest::temporaryPath("synth-full");
    fs::remove_all(folder);
    fs::create_directories(folder / "music");
    zvtest::writeFile((folder / "music/title.wav").string(), "the old title music");
    // The title music, written first, is over a megabyte; the limit is 256 KiB.
    const std::string command = "trap '' XFSZ; ulimit -f 256; timeout 120 '" ZV_SYNTH_BINARY "' '" + folder.string() +
                                "' >/dev/null 2>'" + folder.string() + ".err'";
    const int raw = std::system(("sh -c \"" + command + "\"").c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    const std::string errors = zvtest::readFile(folder.string() + ".err");
    EXPECT_NE(errors.find("zorvane-synth: cannot write " + (folder / "music/title.wav").string()), std::string::npos)
        << errors;
    EXPECT_EQ(zvtest::readFile((folder / "music/title.wav").string()), "the old title music");
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
    {
        EXPECT_TRUE(entry.is_directory() || entry.path() == folder / "music/title.wav")
            << "left behind: " << entry.path();
    }
    fs::remove_all(folder);
    fs::remove(folder.string() + ".err");
}

} // namespace

// The editor's level number is checked against the list before anything opens: a number that
// is none or past the list's end (its length makes a new level) is a usage error, status 2.
TEST(CommandLineEdit, ALevelOutsideTheListIsAUsageErrorWithStatus2)
{
    const fs::path folder = zvtest::temporaryPath("cli-edit");
    fs::remove_all(folder);
    fs::create_directories(folder / "levels");
    zvtest::writeFile((folder / "levels" / "names.txt").string(), "Dock\nYard");
    for (const char* arguments :
         {"--edit 3", "--edit -1", "--edit x", "--edit 1.5", "--edit ''", "--edit 99999999", "--edit 2 --name ''"})
    {
        SCOPED_TRACE(arguments);
        const fs::path err = folder.string() + ".err";
        const std::string command = "cd '" + folder.string() + "' && env -u DISPLAY timeout 60 '" ZV_GAME_BINARY "' " +
                                    arguments + " </dev/null >/dev/null 2>'" + err.string() + "'";
        const int raw = std::system(command.c_str());
        EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 2);
        const std::string message = zvtest::readFile(err.string());
        const std::vector<std::string> lines = linesOf(message);
        ASSERT_EQ(lines.size(), 2u) << message;
        EXPECT_EQ(lines[0].rfind("zorvane: --", 0), 0u) << message;
        EXPECT_EQ(lines[1], "Try 'zorvane --help' for more information.");
        EXPECT_FALSE(fs::exists(folder / "zorvane.log"));
        fs::remove(err);
    }
    fs::remove_all(folder);
}
