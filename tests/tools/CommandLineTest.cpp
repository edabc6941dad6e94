// SPDX-License-Identifier: MIT
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <sys/wait.h>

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
Outcome run(const Program& program, const std::string& arguments, const fs::path& folder)
{
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path out = folder.string() + ".out";
    const fs::path err = folder.string() + ".err";
    const std::string command = "cd '" + folder.string() + "' && env -u DISPLAY timeout 60 '" + program.binary + "' " +
                                arguments + " </dev/null >'" + out.string() + "' 2>'" + err.string() + "'";
    const int raw = std::system(command.c_str());
    Outcome outcome;
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    outcome.out = zvtest::readFile(out.string());
    outcome.err = zvtest::readFile(err.string());
    EXPECT_TRUE(fs::is_empty(folder)) << "the program wrote into its folder";
    fs::remove_all(folder);
    fs::remove(out);
    fs::remove(err);
    return outcome;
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

TEST_P(CommandLineTest, VersionIsTheProjects)
{
    const Outcome outcome = run(GetParam(), "--version", folder());
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, std::string(GetParam().name) + " " + ZV_VERSION + "\n");
    EXPECT_EQ(outcome.err, "");
}

TEST_P(CommandLineTest, UnknownOptionIsOneLineAndTheUsageOnStandardErrorWithStatus2)
{
    const Program& program = GetParam();
    for (const std::string& arguments :
         {std::string("--no-such-option ") + program.operand, std::string(program.operand) + " --no-such-option"})
    {
        SCOPED_TRACE(arguments);
        const Outcome outcome = run(program, arguments, folder());
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.out, "");
        const std::string first = outcome.err.substr(0, outcome.err.find('\n'));
        EXPECT_EQ(first.rfind(std::string(program.name) + ": ", 0), 0u) << outcome.err;
        EXPECT_NE(first.find("--no-such-option"), std::string::npos) << outcome.err;
        EXPECT_NE(outcome.err.find(std::string("Usage: ") + program.name), std::string::npos) << outcome.err;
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
        EXPECT_NE(outcome.err.find(std::string("Usage: ") + program.name), std::string::npos);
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
// is none or past the list's end (its length makes a new level) is one line and status 2.
TEST(CommandLineEdit, ALevelOutsideTheListIsOneLineWithStatus2)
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
        EXPECT_EQ(message.rfind("zorvane: ", 0), 0u) << message;
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
        EXPECT_FALSE(fs::exists(folder / "zorvane.log"));
        fs::remove(err);
    }
    fs::remove_all(folder);
}
