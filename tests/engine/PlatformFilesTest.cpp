// SPDX-License-Identifier: MIT
#include "Platform.h"
#include "TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class PlatformFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = zvtest::temporaryPath("replace");
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override
    {
        zv::Platform::setRenameHook(nullptr);
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }
    std::string at(const std::string& name) const { return m_folder + "/" + name; }
    // The folder's names, links marked with "@".
    std::vector<std::string> names() const
    {
        std::vector<std::string> found;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_folder))
        {
            found.push_back(entry.path().filename().string() + (entry.is_symlink() ? "@" : ""));
        }
        std::sort(found.begin(), found.end());
        return found;
    }
    // The id of a process that has ended.
    static pid_t deadPid()
    {
        const pid_t child = fork();
        if (child == 0)
        {
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return child;
    }

    std::string m_folder;
};

// A player's link stays a link: the file it names is replaced, through a chain of links too, and
// a link to a file not yet made makes it.
TEST_F(PlatformFiles, ASaveWritesThroughTheLinkToTheFileItNames)
{
    fs::create_directories(at("elsewhere"));
    zvtest::writeFile(at("elsewhere/real.txt"), "old");
    fs::create_symlink("elsewhere/real.txt", at("middle"));
    fs::create_symlink(at("middle"), at("settings.txt"));
    fs::create_symlink("elsewhere/later.txt", at("dangling.txt"));
    std::string error;
    ASSERT_EQ(zv::Platform::replaceFile(at("settings.txt"), "new", error), 0) << error;
    ASSERT_EQ(zv::Platform::replaceFile(at("dangling.txt"), "made", error), 0) << error;
    EXPECT_EQ(zvtest::readFile(at("elsewhere/real.txt")), "new");
    EXPECT_EQ(zvtest::readFile(at("elsewhere/later.txt")), "made");
    EXPECT_EQ(names(), (std::vector<std::string>{"dangling.txt@", "elsewhere", "middle@", "settings.txt@"}));

    // A loop of links names no file: refused, nothing written.
    fs::create_symlink("loop-b", at("loop-a"));
    fs::create_symlink("loop-a", at("loop-b"));
    EXPECT_EQ(zv::Platform::replaceFile(at("loop-a"), "x", error), -1);
    EXPECT_THAT(error, HasSubstr("links"));
}

// The file's own mode bits survive the rename over it.
TEST_F(PlatformFiles, TheReplacedFileKeepsItsMode)
{
    zvtest::writeFile(at("private.txt"), "old");
    fs::permissions(at("private.txt"), fs::perms(0600));
    std::string error;
    ASSERT_EQ(zv::Platform::replaceFile(at("private.txt"), "new", error), 0) << error;
    EXPECT_EQ(fs::status(at("private.txt")).permissions(), fs::perms(0600));
}

// The temporary name is this process's own; a dead process's temporary files go at the next save
// beside them, a live process's stay (it may be renaming it now).
TEST_F(PlatformFiles, TemporaryNamesAreEachProcesssOwnAndDeadOnesAreCleared)
{
    const std::string path = at("progress.txt");
    EXPECT_EQ(zv::Platform::temporaryPathFor(path), path + "." + std::to_string(getpid()) + ".new");
    const std::string dead = path + "." + std::to_string(deadPid()) + ".new";
    const std::string deadKept = path + "." + std::to_string(deadPid()) + ".old";
    const std::string live = path + "." + std::to_string(getppid()) + ".new";
    const std::string other = at("best-times.txt." + std::to_string(deadPid()) + ".new");
    for (const std::string& file : {dead, deadKept, live, other, path + ".new"})
    {
        zvtest::writeFile(file, "left");
    }
    std::string error;
    ASSERT_EQ(zv::Platform::replaceFile(path, "saved", error), 0) << error;
    EXPECT_EQ(zvtest::readFile(path), "saved");
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_FALSE(fs::exists(deadKept));
    EXPECT_FALSE(fs::exists(path + ".new"));
    EXPECT_TRUE(fs::exists(live));
    EXPECT_TRUE(fs::exists(other)) << "another file's leftovers wait for that file's save";
}

struct GroupFailure
{
    const char* name;
    std::function<void(const std::string& folder)> plant; // in the way of the second file
    const char* says;
};

// A group is saved whole or not at all: whichever step fails, before any rename or after the
// first, every file holds its old content (a new one is not made) and nothing is left beside.
TEST_F(PlatformFiles, AGroupThatFailsAnywhereLeavesEveryFileAsItWas)
{
    const std::string second = std::string("/b.txt");
    const std::vector<GroupFailure> cases = {
        {"a read-only second file",
         [&](const std::string& folder)
         {
             zvtest::writeFile(folder + second, "old b");
             fs::permissions(folder + second, fs::perms(0444));
         },
         "b.txt"},
        {"a folder at the second file's temporary name",
         [&](const std::string& folder)
         {
             zvtest::writeFile(folder + second, "old b");
             fs::create_directories(zv::Platform::temporaryPathFor(folder + second) + "/in");
         },
         "b.txt"},
        {"a folder at the second file's own name (its rename fails after the first)",
         [&](const std::string& folder) { fs::create_directories(folder + second + "/in"); }, "b.txt"},
    };
    for (const GroupFailure& failure : cases)
    {
        SCOPED_TRACE(failure.name);
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        zvtest::writeFile(at("a.txt"), "old a");
        failure.plant(m_folder);
        if (geteuid() == 0 && std::string(failure.name).find("read-only") != std::string::npos)
        {
            continue; // root writes anywhere; the other two cases fail for root as well
        }
        std::string error;
        const int result = zv::Platform::replaceFiles(
            {{at("a.txt"), "new a"}, {at("b.txt"), "new b"}, {at("c.txt"), "new c"}}, at("journal"), error);
        EXPECT_EQ(result, -1);
        EXPECT_THAT(error, HasSubstr(failure.says));
        EXPECT_EQ(zvtest::readFile(at("a.txt")), "old a");
        EXPECT_FALSE(fs::exists(at("c.txt")));
        // What was planted aside, nothing is left beside the files.
        fs::remove_all(zv::Platform::temporaryPathFor(at("b.txt")));
        EXPECT_EQ(names(), (std::vector<std::string>{"a.txt", "b.txt"}));
        std::error_code ignored;
        fs::permissions(at("b.txt"), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
}

// A kill between two renames: the first file is new, the second old, until the next start
// undoes it from the journal; a new file the group made goes again.
TEST_F(PlatformFiles, AKillBetweenRenamesIsUndoneAtTheNextStart)
{
    zvtest::writeFile(at("a.txt"), "old a");
    zvtest::writeFile(at("b.txt"), "old b");
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0)
    {
        zv::Platform::setRenameHook(
            [](size_t renamed)
            {
                if (renamed == 2)
                {
                    _exit(9);
                }
            });
        std::string error;
        const int result = zv::Platform::replaceFiles(
            {{at("new.txt"), "new n"}, {at("a.txt"), "new a"}, {at("b.txt"), "new b"}}, at("journal"), error);
        _exit(result == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 9) << "the hook never ran";
    EXPECT_EQ(zvtest::readFile(at("a.txt")), "new a");
    EXPECT_EQ(zvtest::readFile(at("b.txt")), "old b");

    std::string note;
    EXPECT_EQ(zv::Platform::recoverReplacements(at("journal"), note), 1);
    EXPECT_THAT(note, HasSubstr("a save cut short was undone"));
    EXPECT_EQ(zvtest::readFile(at("a.txt")), "old a");
    EXPECT_EQ(zvtest::readFile(at("b.txt")), "old b");
    EXPECT_EQ(names(), (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_EQ(zv::Platform::recoverReplacements(at("journal"), note), 0);
    EXPECT_EQ(note, "");

    // And a group that goes through leaves only its files.
    std::string error;
    ASSERT_EQ(zv::Platform::replaceFiles({{at("a.txt"), "new a"}, {at("b.txt"), "new b"}}, at("journal"), error), 0)
        << error;
    EXPECT_EQ(zvtest::readFile(at("b.txt")), "new b");
    EXPECT_EQ(names(), (std::vector<std::string>{"a.txt", "b.txt"}));
}

TEST_F(PlatformFiles, AFilesTimeIsToldInLocalTime)
{
    zvtest::SavedEnvironment environment({"TZ"});
    zvtest::SavedEnvironment::set("TZ", "UTC");
    tzset();
    zvtest::writeFile(at("kept"), "x");
    // 2026-12-24 18:30:15 UTC
    const struct timespec times[2] = {{1798137015, 0}, {1798137015, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, at("kept").c_str(), times, 0), 0);
    EXPECT_EQ(zv::Platform::fileTimeText(at("kept")), "2026-12-24 18:30");
    EXPECT_EQ(zv::Platform::fileTimeText(at("missing")), "");
}

} // namespace
