// SPDX-License-Identifier: MIT
#include "RunFolder.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;
using zv::RunFolder;

constexpr char MARKER[] = "levels/names.txt";

void touch(const fs::path& path, const std::string& content = "x")
{
    fs::create_directories(path.parent_path());
    zvtest::writeFile(path.string(), content);
}

// A scratch tree with an installed data folder, a player's home and a folder to start in; the
// environment and the current folder are put back afterwards.
class RunFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = fs::path(zvtest::temporaryPath("run-folder"));
        fs::remove_all(m_root);
        touch(installed() / MARKER, "Installed");
        touch(installed() / "sprites/player-spr.txt", "installed sprite");
        fs::create_directories(home());
        fs::create_directories(elsewhere());
        m_previous = fs::current_path();
        fs::current_path(elsewhere());
        keep("HOME", m_home);
        keep("XDG_STATE_HOME", m_stateHome);
        setenv("HOME", home().c_str(), 1);
        unsetenv("XDG_STATE_HOME");
    }

    void TearDown() override
    {
        RunFolder::current().reset();
        fs::current_path(m_previous);
        restore("HOME", m_home);
        restore("XDG_STATE_HOME", m_stateHome);
        fs::remove_all(m_root);
    }

    fs::path installed() const { return m_root / "prefix/share/games/zorvane"; }
    fs::path home() const { return m_root / "home"; }
    fs::path elsewhere() const { return m_root / "elsewhere"; }
    fs::path defaultState() const { return home() / ".local/state/zorvane"; }

    int choose(std::string& error)
    {
        return RunFolder::current().choose("zorvane", installed().string(), MARKER, error);
    }

    fs::path m_root;

private:
    struct Saved
    {
        bool set = false;
        std::string value;
    };

    static void keep(const char* name, Saved& saved)
    {
        const char* value = std::getenv(name);
        saved.set = value != nullptr;
        saved.value = value != nullptr ? value : "";
    }

    static void restore(const char* name, const Saved& saved)
    {
        if (saved.set)
        {
            setenv(name, saved.value.c_str(), 1);
        }
        else
        {
            unsetenv(name);
        }
    }

    fs::path m_previous;
    Saved m_home;
    Saved m_stateHome;
};

TEST_F(RunFolderTest, StaysInTheCurrentFolderWhenItHoldsTheDataOrNothingIsInstalled)
{
    struct Case
    {
        const char* name;
        bool dataHere;
        std::string installedData;
    };
    const Case cases[] = {
        {"the current folder holds levels/names.txt", true, installed().string()},
        {"never installed", false, ""},
        {"the installed folder lacks the level list", false, (m_root / "prefix/share/games/other").string()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove_all(elsewhere() / "levels");
        if (c.dataHere)
        {
            touch(elsewhere() / MARKER);
        }
        std::string error;
        ASSERT_EQ(RunFolder::current().choose("zorvane", c.installedData, MARKER, error), 0) << error;
        EXPECT_TRUE(RunFolder::current().isCurrentFolder());
        EXPECT_EQ(RunFolder::current().readPath("sprites/player-spr.txt"), "sprites/player-spr.txt");
        EXPECT_EQ(RunFolder::current().writePath("zorvane.log"), "zorvane.log");
        EXPECT_FALSE(fs::exists(home() / ".local")) << "a state folder was made";
    }
}

TEST_F(RunFolderTest, StateFolderFollowsAnAbsoluteXdgStateHomeAndIgnoresOthers)
{
    struct Case
    {
        const char* name;
        const char* stateHome; // nullptr: unset
        fs::path expected;
    };
    const fs::path own = m_root / "state home";
    const Case cases[] = {
        {"unset", nullptr, defaultState()},
        {"absolute", own.c_str(), own / "zorvane"},
        {"relative", "relative/state", defaultState()},
        {"empty", "", defaultState()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.stateHome != nullptr)
        {
            setenv("XDG_STATE_HOME", c.stateHome, 1);
        }
        else
        {
            unsetenv("XDG_STATE_HOME");
        }
        std::string error;
        ASSERT_EQ(choose(error), 0) << error;
        EXPECT_EQ(RunFolder::current().getStateFolder(), c.expected.string());
        EXPECT_TRUE(fs::is_directory(c.expected));
        EXPECT_EQ(RunFolder::current().writePath("zorvane.log"), (c.expected / "zorvane.log").string());
        EXPECT_FALSE(fs::exists(elsewhere() / "relative")) << "a relative XDG_STATE_HOME was used";
    }
}

TEST_F(RunFolderTest, PlayersOwnFileWinsOverTheInstalledOne)
{
    touch(defaultState() / "sprites/player-spr.txt", "my sprite");
    // A link of the player's that leads nowhere counts as no file.
    fs::create_directories(defaultState() / "levels");
    fs::create_symlink(m_root / "gone.txt", defaultState() / "levels/level0-layout.txt");
    std::string error;
    ASSERT_EQ(choose(error), 0) << error;
    const RunFolder& folder = RunFolder::current();
    EXPECT_FALSE(folder.isCurrentFolder());
    EXPECT_EQ(folder.readPath("sprites/player-spr.txt"), (defaultState() / "sprites/player-spr.txt").string());
    EXPECT_EQ(folder.readPath(MARKER), (installed() / MARKER).string());
    EXPECT_EQ(folder.readPath("levels/level0-layout.txt"), (installed() / "levels/level0-layout.txt").string());
    EXPECT_EQ(folder.readPath("/an/absolute/file"), "/an/absolute/file");
    EXPECT_EQ(folder.writePath("/an/absolute/file"), "/an/absolute/file");
}

TEST_F(RunFolderTest, LinksOfTheOldLauncherGoThePlayersOwnStay)
{
    const fs::path state = defaultState();
    fs::create_directories(state / "levels");
    fs::create_directories(state / "sprites");
    fs::create_directories(state / "music");
    // The old launcher's: into PREFIX/share/zorvane/ and the same path, existing or not.
    fs::create_symlink("/usr/share/zorvane/levels/names.txt", state / "levels/names.txt");
    fs::create_symlink("/usr/share/zorvane/zv-font.ttf", state / "zv-font.ttf");
    fs::create_symlink("/opt/old/share/zorvane/music/title.wav", state / "music/title.wav");
    // The player's: a file, a link to somewhere else, a link into the data under another name,
    // and a whole folder linked.
    touch(state / "sprites/player-spr.txt", "mine");
    fs::create_symlink(m_root / "my-goal.txt", state / "sprites/goal-spr.txt");
    fs::create_symlink("/usr/share/zorvane/sprites/guard-sprite.txt", state / "sprites/vision.txt");
    fs::create_directories(m_root / "my-sounds");
    fs::create_symlink(m_root / "my-sounds", state / "sounds");
    touch(state / "zorvane.log", "last run");

    std::string error;
    ASSERT_EQ(choose(error), 0) << error;
    EXPECT_FALSE(fs::is_symlink(state / "levels/names.txt"));
    EXPECT_FALSE(fs::is_symlink(state / "zv-font.ttf"));
    EXPECT_FALSE(fs::exists(state / "levels")) << "a folder that held only launcher links stays";
    EXPECT_FALSE(fs::exists(state / "music"));
    EXPECT_EQ(zvtest::readFile((state / "sprites/player-spr.txt").string()), "mine");
    EXPECT_TRUE(fs::is_symlink(state / "sprites/goal-spr.txt"));
    EXPECT_TRUE(fs::is_symlink(state / "sprites/vision.txt"));
    EXPECT_TRUE(fs::is_symlink(state / "sounds"));
    EXPECT_TRUE(fs::exists(state / "zorvane.log"));
    // The installed level list is read now that the stale link is gone.
    EXPECT_EQ(RunFolder::current().readPath(MARKER), (installed() / MARKER).string());
}

TEST_F(RunFolderTest, NoFolderForThePlayerIsRefusedWithAReason)
{
    unsetenv("HOME");
    std::string error;
    EXPECT_EQ(choose(error), -1);
    EXPECT_EQ(error, "neither XDG_STATE_HOME nor HOME is set: there is no folder for the game's files");
    EXPECT_TRUE(RunFolder::current().isCurrentFolder());

    // A file where the state folder would be.
    setenv("HOME", home().c_str(), 1);
    touch(home() / ".local/state", "not a folder");
    error.clear();
    EXPECT_EQ(choose(error), -1);
    EXPECT_NE(error.find("cannot make the folder " + defaultState().string()), std::string::npos) << error;
    EXPECT_TRUE(RunFolder::current().isCurrentFolder());
}

TEST(InstalledDataFolder, IsTakenFromTheRunningBinarysFolder)
{
    const fs::path binary = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(zv::installedDataFolder("../share/games/zorvane"),
              (binary.parent_path().parent_path() / "share/games/zorvane").string());
    EXPECT_EQ(zv::installedDataFolder(""), "");
}

} // namespace
