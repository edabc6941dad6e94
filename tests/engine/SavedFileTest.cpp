// SPDX-License-Identifier: MIT
#include "SavedFile.h"

#include "LogManager.h"
#include "Platform.h"
#include "TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using ::testing::HasSubstr;

constexpr char VERSION[] = "zorvane test 1";
constexpr uid_t NOBODY = 65534;

class SavedFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = zvtest::temporaryPath("saved");
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        m_path = m_folder + "/test.txt";
        m_log = zvtest::temporaryPath("saved-log.txt");
        zv::LogManager::instance().setPath(m_log);
        ASSERT_EQ(zv::LogManager::instance().start(), 0);
    }
    void TearDown() override
    {
        zv::LogManager::instance().stop();
        std::error_code ignored;
        fs::permissions(m_folder, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(m_folder, ignored);
        fs::remove(m_log, ignored);
    }
    // What the log holds; it is closed to have it all, and each case starts it again.
    std::string logText()
    {
        zv::LogManager::instance().stop();
        return zvtest::readFile(m_log);
    }
    std::vector<std::string> folderNames() const
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_folder))
        {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string m_folder;
    std::string m_path;
    std::string m_log;
};

TEST_F(SavedFileTest, AMissingFileIsNormalAndNotLogged)
{
    zv::SavedFile file(m_path, VERSION, "Test");
    std::vector<zv::SavedLine> lines = {{3, "left over"}};
    EXPECT_EQ(file.load(lines), zv::SAVED_FILE_MISSING);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(logText(), "");
    EXPECT_TRUE(folderNames().empty());
}

TEST_F(SavedFileTest, SavedLinesReadBackNumberedAsInAnEditor)
{
    zv::SavedFile file(m_path, VERSION, "Test");
    ASSERT_EQ(file.save({"a = 1", "", "# note", "b = 2"}), 0);
    EXPECT_EQ(zvtest::readFile(m_path), "zorvane test 1\na = 1\n\n# note\nb = 2\n");
    EXPECT_EQ(folderNames(), std::vector<std::string>{"test.txt"});

    // Written by hand on another system: carriage returns and no final line feed.
    zvtest::writeFile(m_path, "zorvane test 1\r\na = 1\r\n\r\nb = 2");
    std::vector<zv::SavedLine> lines;
    ASSERT_EQ(file.load(lines), 0);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].number, 2);
    EXPECT_EQ(lines[0].text, "a = 1");
    EXPECT_EQ(lines[1].text, "");
    EXPECT_EQ(lines[2].number, 4);
    EXPECT_EQ(lines[2].text, "b = 2");
    EXPECT_EQ(logText(), "");
}

TEST_F(SavedFileTest, ALeftOverFileFromACrashIsReplacedNotFollowed)
{
    // A crash between writing and renaming leaves the new file beside the old one, under the
    // crashed process's id, which a later process may have again; a link there must not carry
    // the next save into another file.
    const std::string elsewhere = m_folder + "/elsewhere";
    zvtest::writeFile(elsewhere, "keep me");
    fs::create_symlink(elsewhere, zv::Platform::temporaryPathFor(m_path));
    zv::SavedFile file(m_path, VERSION, "Test");
    ASSERT_EQ(file.save({"x = 1"}), 0);
    EXPECT_EQ(zvtest::readFile(m_path), "zorvane test 1\nx = 1\n");
    EXPECT_EQ(zvtest::readFile(elsewhere), "keep me");
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"elsewhere", "test.txt"}));
}

struct BadFile
{
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* reason; // in the log line
};

TEST_F(SavedFileTest, AFileThatCannotBeReadIsLoggedOnceKeptAsideAndReplaced)
{
    // One byte past the limit.
    const std::string tooLarge =
        std::string(VERSION) + "\n" + std::string(zv::SAVED_FILE_MAX_BYTES - sizeof VERSION + 1, '#');
    const std::vector<BadFile> cases = {
        {"empty", [](const std::string& path) { zvtest::writeFile(path, ""); }, "its first line is not"},
        {"another version", [](const std::string& path) { zvtest::writeFile(path, "zorvane test 2\na = 1\n"); },
         "its first line is not \"zorvane test 1\""},
        {"version line with a trailing blank",
         [](const std::string& path) { zvtest::writeFile(path, "zorvane test 1 \n"); }, "its first line is not"},
        {"another program's file", [](const std::string& path) { zvtest::writeFile(path, "[settings]\nkey=1\n"); },
         "its first line is not"},
        {"binary garbage after a good version line",
         [](const std::string& path) { zvtest::writeFile(path, std::string("zorvane test 1\n\x7f\x00\x01\xff", 19)); },
         "not text"},
        {"too large", [&](const std::string& path) { zvtest::writeFile(path, tooLarge); }, "larger than 65536 bytes"},
        {"a folder", [](const std::string& path) { fs::create_directory(path); }, "not a regular file"},
        {"a named pipe", [](const std::string& path) { mkfifo(path.c_str(), 0644); }, "not a regular file"},
    };
    for (const BadFile& bad : cases)
    {
        SCOPED_TRACE(bad.name);
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        bad.make(m_path);
        const fs::file_type type = fs::symlink_status(m_path).type();
        const std::string original = type == fs::file_type::regular ? zvtest::readFile(m_path) : "";
        // An older bad file gives way to the newer one.
        zvtest::writeFile(m_path + ".bad", "older");
        zv::LogManager::instance().start();

        zv::SavedFile file(m_path, VERSION, "Test");
        std::vector<zv::SavedLine> lines;
        EXPECT_EQ(file.load(lines), zv::SAVED_FILE_UNREADABLE);
        EXPECT_TRUE(lines.empty());
        const std::string log = logText();
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_THAT(log, HasSubstr(m_path + " cannot be read ("));
        EXPECT_THAT(log, HasSubstr(bad.reason));
        EXPECT_THAT(log, HasSubstr("kept aside as " + m_path + ".bad, defaults used"));
        EXPECT_EQ(fs::symlink_status(m_path + ".bad").type(), type);
        if (type == fs::file_type::regular)
        {
            EXPECT_EQ(zvtest::readFile(m_path + ".bad"), original);
        }

        // Defaults are saved in its place; the bad one stays aside.
        EXPECT_EQ(file.save({"a = 1"}), 0);
        EXPECT_EQ(zvtest::readFile(m_path), "zorvane test 1\na = 1\n");
        EXPECT_EQ(fs::symlink_status(m_path + ".bad").type(), type);
        EXPECT_EQ(file.load(lines), 0);
    }
}

TEST_F(SavedFileTest, AnUnreadableFileThatCannotBeKeptAsideIsNeverWrittenOver)
{
    // A folder, not empty, in the way of the .bad name, and in the file's place a folder (which a
    // save could not replace anyway) or a file of the player's that this run must not replace.
    const std::vector<BadFile> cases = {
        {"a folder",
         [](const std::string& path)
         {
             fs::create_directory(path);
             zvtest::writeFile(path + "/inside", "mine");
         },
         "not a regular file"},
        {"another version's file", [](const std::string& path) { zvtest::writeFile(path, "zorvane test 2\nmine\n"); },
         "its first line is not \"zorvane test 1\""},
    };
    for (const BadFile& bad : cases)
    {
        SCOPED_TRACE(bad.name);
        fs::remove_all(m_folder);
        fs::create_directories(m_path + ".bad/also");
        bad.make(m_path);
        zv::LogManager::instance().start();
        const std::string mine = fs::is_directory(m_path) ? m_path + "/inside" : m_path;
        const std::string before = zvtest::readFile(mine);

        zv::SavedFile file(m_path, VERSION, "Test");
        std::vector<zv::SavedLine> lines;
        EXPECT_EQ(file.load(lines), zv::SAVED_FILE_UNREADABLE);
        EXPECT_EQ(file.save({"a = 1"}), -1);
        EXPECT_EQ(file.save({"a = 2"}), -1);
        EXPECT_EQ(zvtest::readFile(mine), before);
        const std::string log = logText();
        EXPECT_THAT(log, HasSubstr(m_path + " cannot be read (" + bad.reason + ") nor kept aside ("));
        EXPECT_THAT(log, HasSubstr("defaults used, and it is not written over\n"));
        EXPECT_THAT(log, HasSubstr("Test cannot be saved in " + m_path + " ("));
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
    }
}

// The exit status of a child that lacks what its case needs (a privilege, a namespace); its text
// then says what, and the test is reported skipped with it.
constexpr int CHILD_CANNOT = 77;

// What a child process saw; it cannot report through the test framework itself.
struct ChildReport
{
    int status = -1;
    std::string text; // "first second|content|names", as written by the child, or why it cannot
};

// Runs body in a child process, whose text goes back through a pipe; body sets cannot when the
// case cannot be arranged here.
ChildReport inChild(const std::function<std::string(bool& cannot)>& body)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
    {
        return {};
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0)
    {
        close(pipeEnds[0]);
        bool cannot = false;
        const std::string text = body(cannot);
        zv::LogManager::instance().stop();
        const ssize_t written = write(pipeEnds[1], text.data(), text.size());
        _exit(written != static_cast<ssize_t>(text.size()) ? 1 : cannot ? CHILD_CANNOT : 0);
    }
    close(pipeEnds[1]);
    ChildReport report;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
    {
        report.text.append(buffer, static_cast<size_t>(got));
    }
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    report.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return report;
}

// Two saves of new content into a file that already holds the old: their results, then what
// the file holds and which names the folder has.
std::string saveTwice(const std::string& folder, const std::string& path)
{
    zv::SavedFile file(path, VERSION, "Test");
    std::vector<zv::SavedLine> lines;
    const int read = file.load(lines);
    const std::vector<std::string> content(200, "new line, longer than the old content = 1");
    const int first = file.save(content);
    const int second = file.save(content);
    std::vector<std::string> sorted;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    {
        sorted.push_back(entry.path().filename().string());
    }
    std::sort(sorted.begin(), sorted.end());
    std::string names;
    for (const std::string& name : sorted)
    {
        names += name + " ";
    }
    return std::to_string(read) + " " + std::to_string(first) + " " + std::to_string(second) + "|" +
           zvtest::readFile(path) + "|" + names;
}

// Whether permissions stop this process from making a file in a folder that is read-only for
// everyone: root, or a process holding the capability to override them, writes anyway.
bool permissionsHold(const std::string& readOnlyFolder)
{
    const std::string probe = readOnlyFolder + "/probe";
    const int made = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (made < 0)
    {
        return true;
    }
    close(made);
    unlink(probe.c_str());
    return false;
}

// In a child: makes permissions hold for it, becoming the unprivileged user when they do not
// (as root). An empty result when they hold, else why they cannot be made to.
std::string bindToPermissions(const std::string& readOnlyFolder, const std::string& path)
{
    if (permissionsHold(readOnlyFolder))
    {
        return "";
    }
    if (setgroups(0, nullptr) != 0 || setgid(NOBODY) != 0 || setuid(NOBODY) != 0)
    {
        return std::string("permissions do not bind this process and it cannot become the unprivileged user: ") +
               std::strerror(errno);
    }
    if (!permissionsHold(readOnlyFolder) || access(path.c_str(), R_OK) != 0)
    {
        return "the unprivileged user cannot reach " + path + " or writes past its permissions";
    }
    return "";
}

struct ReadOnlyCase
{
    const char* name;
    fs::perms folder;
    fs::perms file;
};

TEST_F(SavedFileTest, ASaveThatCannotBeWrittenIsLoggedOnceAndKeepsTheOldFile)
{
    // Read-only for their owner and everyone else; a process that permissions do not bind (root)
    // saves as the unprivileged user.
    const std::vector<ReadOnlyCase> cases = {
        {"read-only folder", fs::perms(0555), fs::perms(0644)},
        {"read-only file", fs::perms(0777), fs::perms(0444)},
    };
    const std::string probeFolder = zvtest::temporaryPath("saved-probe");
    for (const ReadOnlyCase& readOnly : cases)
    {
        SCOPED_TRACE(readOnly.name);
        zv::LogManager::instance().start();
        fs::permissions(m_folder, fs::perms(0755));
        fs::remove_all(m_path);
        fs::remove_all(probeFolder);
        fs::create_directory(probeFolder);
        fs::permissions(probeFolder, fs::perms(0555));
        zv::SavedFile(m_path, VERSION, "Test").save({"old = 1"});
        fs::permissions(m_path, readOnly.file);
        fs::permissions(m_folder, readOnly.folder);
        const ChildReport report = inChild(
            [&](bool& cannot)
            {
                const std::string why = bindToPermissions(probeFolder, m_path);
                cannot = !why.empty();
                return cannot ? why : saveTwice(m_folder, m_path);
            });
        fs::permissions(m_folder, fs::perms(0755));
        fs::remove_all(probeFolder);
        if (report.status == CHILD_CANNOT)
        {
            GTEST_SKIP() << report.text;
        }
        ASSERT_EQ(report.status, 0) << report.text;
        EXPECT_EQ(report.text, "0 -1 -1|zorvane test 1\nold = 1\n|test.txt ");
        const std::string log = logText();
        EXPECT_EQ(log, "Test cannot be saved in " + m_path + " (Permission denied); play goes on\n");
    }
}

// Writes text to a file of /proc/self; false when it cannot.
bool writeProcFile(const std::string& name, const std::string& text)
{
    std::ofstream file("/proc/self/" + name);
    return static_cast<bool>(file << text << std::flush);
}

// In a child: a mount namespace of its own, as root can make one, or else inside a user
// namespace of its own, where an ordinary user is root. An empty result when made, else why not.
std::string ownMountNamespace()
{
    if (unshare(CLONE_NEWNS) == 0)
    {
        return "";
    }
    const std::string asRoot = std::strerror(errno);
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
    {
        return "no mount namespace (" + asRoot + ") nor user namespace (" + std::strerror(errno) + ")";
    }
    if (!writeProcFile("setgroups", "deny") || !writeProcFile("uid_map", "0 " + std::to_string(uid) + " 1") ||
        !writeProcFile("gid_map", "0 " + std::to_string(gid) + " 1"))
    {
        return "the user namespace's identities cannot be mapped";
    }
    return "";
}

TEST_F(SavedFileTest, AFullDiskKeepsTheOldFileWholeAndIsLoggedOnce)
{
    zv::SavedFile(m_path, VERSION, "Test").save({"old = 1"});
    // A small disk of its own in a mount namespace of the child's, filled to the last block.
    const ChildReport report = inChild(
        [&](bool& cannot)
        {
            const std::string old = zvtest::readFile(m_path);
            std::string why = ownMountNamespace();
            if (why.empty() && (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                                mount("tmpfs", m_folder.c_str(), "tmpfs", 0, "size=64k") != 0))
            {
                why = std::strerror(errno);
            }
            if (!why.empty())
            {
                cannot = true;
                return "cannot mount a small disk: " + why;
            }
            zvtest::writeFile(m_path, old);
            {
                std::ofstream filler(m_folder + "/filler", std::ios::binary);
                const std::string block(4096, 'x');
                while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush())
                {
                }
            }
            const std::string outcome = saveTwice(m_folder, m_path);
            fs::remove(m_folder + "/filler");
            return outcome;
        });
    if (report.status == CHILD_CANNOT)
    {
        GTEST_SKIP() << report.text;
    }
    ASSERT_EQ(report.status, 0) << report.text;
    EXPECT_EQ(report.text, "0 -1 -1|zorvane test 1\nold = 1\n|filler test.txt ") << report.text;
    EXPECT_EQ(logText(), "Test cannot be saved in " + m_path + " (No space left on device); play goes on\n");
}

TEST_F(SavedFileTest, AGoodSaveAfterAFailureLogsTheNextFailureAgain)
{
    // A folder in the way of this process's temporary name makes the save fail.
    const std::string beside = zv::Platform::temporaryPathFor(m_path);
    fs::create_directory(beside);
    zvtest::writeFile(beside + "/blocker", "");
    zv::SavedFile file(m_path, VERSION, "Test");
    EXPECT_EQ(file.save({"a = 1"}), -1);
    EXPECT_EQ(file.save({"a = 1"}), -1);
    fs::remove_all(beside);
    EXPECT_EQ(file.save({"a = 2"}), 0);
    fs::create_directories(beside + "/blocker");
    EXPECT_EQ(file.save({"a = 3"}), -1);
    EXPECT_EQ(zvtest::readFile(m_path), "zorvane test 1\na = 2\n");
    const std::string log = logText();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
}

TEST(SavedFileLines, SettingsSplitAndNumbersReadStrictly)
{
    std::string key;
    std::string value;
    EXPECT_TRUE(zv::SavedFile::splitSetting("  up =  I ", key, value));
    EXPECT_EQ(key, "up");
    EXPECT_EQ(value, "I");
    EXPECT_TRUE(zv::SavedFile::splitSetting("red=#ff0000", key, value));
    EXPECT_EQ(value, "#ff0000");
    EXPECT_FALSE(zv::SavedFile::splitSetting("no equals sign", key, value));
    EXPECT_FALSE(zv::SavedFile::splitSetting(" = value", key, value));
    EXPECT_TRUE(zv::SavedFile::isBlankOrComment(" \t"));
    EXPECT_TRUE(zv::SavedFile::isBlankOrComment("  # up = I"));
    EXPECT_FALSE(zv::SavedFile::isBlankOrComment("up = I # note"));

    struct Number
    {
        const char* text;
        bool good;
        int32_t value;
    };
    const Number numbers[] = {{"0", true, 0},         {" 12 ", true, 12},
                              {"9999", true, 9999},   {"10000", false, 0},
                              {"-1", false, 0},       {"1.5", false, 0},
                              {"3 levels", false, 0}, {"", false, 0},
                              {"0x10", false, 0},     {"99999999999999999999", false, 0}};
    for (const Number& number : numbers)
    {
        SCOPED_TRACE(number.text);
        int32_t got = -7;
        EXPECT_EQ(zv::SavedFile::readInteger(number.text, 0, 9999, got), number.good);
        EXPECT_EQ(got, number.good ? number.value : -7);
    }
}

TEST(SavedFilePlace, SavedFilesLieBesideTheLog)
{
    zv::LogManager& log = zv::LogManager::instance();
    log.setPath("zorvane.log");
    EXPECT_EQ(zv::SavedFile::pathFor("progress.txt"), "progress.txt");
    log.setPath("/home/agent/.local/state/zorvane/zorvane.log");
    EXPECT_EQ(zv::SavedFile::pathFor("progress.txt"), "/home/agent/.local/state/zorvane/progress.txt");
}

} // namespace
