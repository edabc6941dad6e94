// SPDX-License-Identifier: MIT
#include "RunFolder.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{

namespace fs = std::filesystem;
using zv::RunFolder;

// Checks which folders RunFolder picks for reading and writing, using real files in a scratch
// tree. The fixture builds an installed data folder, a home and an empty folder to start in, and
// clears the XDG variables, so the outcome of choose() depends on what the test then sets up. A
// test arranges variables, files or links, calls choose(), and compares the paths that
// RunFolder::current() hands out. That object outlives a single test, so TearDown resets it;
// without that, folders or redirects of one test would leak into the next.
constexpr char MARKER[] = "levels/names.txt";
// HOME is left out because SetUp gives it a value while these are unset. m_environment lists these
// three names plus HOME, so a variable added here has to be added there too, or it is not put
// back.
const char* const FOLDER_VARIABLES[] = {"XDG_STATE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"};

// Makes the missing parent folders first, so a test can name a file deep in a tree that does not
// exist yet. The default content serves where only the file's existence matters.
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
        // A run that was killed before TearDown may have left its tree behind, and old files there
        // would change what choose() finds.
        fs::remove_all(m_root);
        // The marker is what makes this folder count as installed data; a data folder without it
        // is passed over, as the first test shows.
        touch(installed() / MARKER, "Installed");
        touch(installed() / "sprites/player-spr.txt", "installed sprite");
        fs::create_directories(home());
        fs::create_directories(elsewhere());
        // Has to be read before the next line changes it, since TearDown goes back to this folder.
        m_previous = fs::current_path();
        // The start folder is empty: if it held the marker, choose() would stay in it and never
        // look at the installed data.
        fs::current_path(elsewhere());
        zvtest::SavedEnvironment::set("HOME", home().c_str());
        for (const char* variable : FOLDER_VARIABLES)
        {
            // A null pointer unsets the variable. Values from the session of whoever runs the
            // tests would otherwise move the expected folders out of the scratch tree.
            zvtest::SavedEnvironment::set(variable, nullptr);
        }
    }

    void TearDown() override
    {
        RunFolder::current().reset();
        // Leave the scratch tree before it is deleted; a process whose current folder is gone can
        // no longer resolve relative paths, which would break later tests.
        fs::current_path(m_previous);
        fs::remove_all(m_root);
    }

    // These paths are all built from m_root, so they mean nothing until SetUp has set it. They
    // only name places; calling one makes no folder.
    fs::path installed() const { return m_root / "prefix/share/games/zorvane"; }
    fs::path home() const { return m_root / "home"; }
    fs::path elsewhere() const { return m_root / "elsewhere"; }
    // The three default places below HOME when no XDG variable applies. The last part is the name
    // that choose() is given, which also follows an XDG folder: /s as the state home gives
    // /s/zorvane.
    fs::path defaultState() const { return home() / ".local/state/zorvane"; }
    fs::path defaultConfig() const { return home() / ".config/zorvane"; }
    fs::path defaultData() const { return home() / ".local/share/zorvane"; }

    // Runs the choice for an installed game. The result is 0 on success, or -1 with the reason in
    // error.
    int choose(std::string& error)
    {
        return RunFolder::current().choose("zorvane", installed().string(), MARKER, error);
    }

    fs::path m_root;

private:
    // As a member it is built before SetUp changes the variables and destroyed after TearDown, so
    // it spans the whole time in which they differ.
    zvtest::SavedEnvironment m_environment{{"HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}};
    fs::path m_previous;
};

TEST_F(RunFolderTest, StaysInTheCurrentFolderWhenItHoldsTheDataOrNothingIsInstalled)
{
    struct Case
    {
        const char* name;
        bool dataHere;
        // Handed to choose() in place of the fixture's installed folder. The last case names a
        // sibling folder that is not created, so the marker cannot be found there.
        std::string installedData;
    };
    const Case cases[] = {
        {"the current folder holds levels/names.txt", true, installed().string()},
        {"never installed", false, ""},
        {"the installed folder lacks the level list", false, (m_root / "prefix/share/games/other").string()},
    };
    // Even folders named for the player are not used in a run folder.
    zvtest::SavedEnvironment::set("XDG_CONFIG_HOME", (m_root / "config").c_str());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The first case puts the marker here. Left in place, it would make the later cases pass
        // for the first one's reason.
        fs::remove_all(elsewhere() / "levels");
        if (c.dataHere)
        {
            touch(elsewhere() / MARKER);
        }
        std::string error;
        // Staying in the current folder is a success, not an error, so the result is 0 here too.
        ASSERT_EQ(RunFolder::current().choose("zorvane", c.installedData, MARKER, error), 0) << error;
        const RunFolder& folder = RunFolder::current();
        EXPECT_TRUE(folder.isCurrentFolder());
        // In a run folder the four path methods give the name back unchanged and relative, leaving
        // the system to resolve it against the current folder.
        EXPECT_EQ(folder.readPath("sprites/player-spr.txt"), "sprites/player-spr.txt");
        EXPECT_EQ(folder.writePath("zorvane.log"), "zorvane.log");
        EXPECT_EQ(folder.configPath("settings.txt"), "settings.txt");
        EXPECT_EQ(folder.playerDataPath("levels/level9-layout.txt"), "levels/level9-layout.txt");
        EXPECT_FALSE(fs::exists(home() / ".local")) << "a state or data folder was made";
        EXPECT_FALSE(fs::exists(home() / ".config")) << "a config folder was made";
        EXPECT_FALSE(fs::exists(m_root / "config"));
    }
}

// Each folder follows its own variable when that is absolute, and falls back to its place below
// HOME when it is unset, empty or relative (the base-directory rules ask to ignore those).
TEST_F(RunFolderTest, EachFolderFollowsItsAbsoluteXdgVariableElseHome)
{
    struct Case
    {
        const char* name;
        const char* state; // XDG_STATE_HOME; nullptr: unset
        const char* config;
        const char* data;
        fs::path stateFolder;
        fs::path configFolder;
        fs::path dataFolder;
    };
    // The space in the name checks that a variable's value is taken whole as one path.
    const fs::path own = m_root / "own folders";
    // The cases keep bare pointers into these three strings, so the strings must outlive the
    // table; a temporary's c_str() would dangle.
    const std::string ownState = (own / "state").string();
    const std::string ownConfig = (own / "config").string();
    const std::string ownData = (own / "data").string();
    // The variables are judged one by one, not as a set. In "one of each" the state folder is
    // own/state/zorvane, the relative config value is ignored in favour of home/.config/zorvane,
    // and the unset data variable gives home/.local/share/zorvane.
    const Case cases[] = {
        {"HOME only", nullptr, nullptr, nullptr, defaultState(), defaultConfig(), defaultData()},
        {"all absolute", ownState.c_str(), ownConfig.c_str(), ownData.c_str(), own / "state/zorvane",
         own / "config/zorvane", own / "data/zorvane"},
        {"all relative", "relative/state", "relative/config", "relative/data", defaultState(), defaultConfig(),
         defaultData()},
        {"all empty", "", "", "", defaultState(), defaultConfig(), defaultData()},
        {"one of each", ownState.c_str(), "relative/config", nullptr, own / "state/zorvane", defaultConfig(),
         defaultData()},
        {"only the data folder's own", nullptr, "", ownData.c_str(), defaultState(), defaultConfig(),
         own / "data/zorvane"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both trees are emptied for each case, so a state folder found afterwards was made by
        // this choice, and a config or data folder left by an earlier case cannot fail the checks
        // below.
        fs::remove_all(home());
        fs::remove_all(own);
        fs::create_directories(home());
        zvtest::SavedEnvironment::set("XDG_STATE_HOME", c.state);
        zvtest::SavedEnvironment::set("XDG_CONFIG_HOME", c.config);
        zvtest::SavedEnvironment::set("XDG_DATA_HOME", c.data);
        std::string error;
        // There is no reset between cases, so a new choice has to replace the folders of the one
        // before.
        ASSERT_EQ(choose(error), 0) << error;
        const RunFolder& folder = RunFolder::current();
        EXPECT_FALSE(folder.isCurrentFolder());
        EXPECT_EQ(folder.getStateFolder(), c.stateFolder.string());
        EXPECT_EQ(folder.getConfigFolder(), c.configFolder.string());
        EXPECT_EQ(folder.getPlayerDataFolder(), c.dataFolder.string());
        EXPECT_EQ(folder.getDataFolder(), installed().string());
        EXPECT_EQ(folder.writePath("zorvane.log"), (c.stateFolder / "zorvane.log").string());
        EXPECT_EQ(folder.configPath("settings.txt"), (c.configFolder / "settings.txt").string());
        EXPECT_EQ(folder.playerDataPath("levels/level9-layout.txt"),
                  (c.dataFolder / "levels/level9-layout.txt").string());
        // Only the state folder is made at start; the others wait for something to keep.
        EXPECT_TRUE(fs::is_directory(c.stateFolder));
        EXPECT_FALSE(fs::exists(c.configFolder));
        EXPECT_FALSE(fs::exists(c.dataFolder));
        // A relative value would be resolved against the current folder, which is elsewhere(), so
        // that is where a wrongly used one would show.
        EXPECT_FALSE(fs::exists(elsewhere() / "relative")) << "a relative XDG variable was used";
    }
}

// The player's data folder first, then the state folder (where the editor saved levels before
// the data folder was used), then the installed data.
TEST_F(RunFolderTest, PlayersOwnFileWinsOverTheInstalledOne)
{
    struct Case
    {
        const char* file;
        fs::path expected;
    };
    // level0-layout.txt exists in both of the player's folders, so the data folder must win;
    // level1-layout.txt exists only in the state folder, so the search has to go on to it.
    touch(defaultData() / "levels/level0-layout.txt", "mine, new");
    touch(defaultState() / "levels/level0-layout.txt", "mine, old");
    touch(defaultState() / "levels/level1-layout.txt", "mine, old");
    touch(defaultState() / "sprites/player-spr.txt", "my sprite");
    // A link of the player's that leads nowhere counts as no file.
    fs::create_directories(defaultData() / "levels");
    // The dead link comes first in the search order but is skipped, and the real file of the same
    // name in the state folder is used.
    fs::create_symlink(m_root / "gone.txt", defaultData() / "levels/level1-entities.txt");
    // No other folder holds this name, so the search ends at the installed data. That path is
    // returned although no such file exists there either: readPath does not promise an existing
    // file.
    fs::create_symlink(m_root / "gone.txt", defaultData() / "levels/level2-layout.txt");
    touch(defaultState() / "levels/level1-entities.txt", "mine, old");
    const Case cases[] = {
        {"levels/level0-layout.txt", defaultData() / "levels/level0-layout.txt"},
        {"levels/level1-layout.txt", defaultState() / "levels/level1-layout.txt"},
        {"sprites/player-spr.txt", defaultState() / "sprites/player-spr.txt"},
        {"levels/level1-entities.txt", defaultState() / "levels/level1-entities.txt"},
        {"levels/level2-layout.txt", installed() / "levels/level2-layout.txt"},
        {MARKER, installed() / MARKER},
    };
    std::string error;
    ASSERT_EQ(choose(error), 0) << error;
    const RunFolder& folder = RunFolder::current();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(folder.readPath(c.file), c.expected.string());
    }
    // An absolute path passes through all four methods as it is, with no folder put in front.
    for (const std::string& path : {folder.readPath("/an/absolute/file"), folder.writePath("/an/absolute/file"),
                                    folder.configPath("/an/absolute/file"), folder.playerDataPath("/an/absolute/file")})
    {
        EXPECT_EQ(path, "/an/absolute/file");
    }
}

// A redirect sends a folder's files or one file elsewhere, for reading and writing alike, in
// the current folder as in an installed game; a name that only starts alike is not covered.
TEST_F(RunFolderTest, ARedirectCoversItsPathAndWhatIsBelowItOnly)
{
    struct Case
    {
        const char* file;
        std::string read;
        std::string written;
    };
    const std::string course = (m_root / "course").string();
    // The first round skips choose(), so it runs on the state that reset() leaves, which is the
    // current folder; the second runs as an installed game.
    for (const bool installedGame : {false, true})
    {
        SCOPED_TRACE(installedGame);
        std::string error;
        if (installedGame)
        {
            ASSERT_EQ(choose(error), 0) << error;
        }
        RunFolder& folder = RunFolder::current();
        folder.redirect("levels", course + "/old");
        folder.redirect("levels", course + "/levels"); // the later wins
        folder.redirect("progress.txt", course + "/progress.txt");
        // Expected prefixes for names no redirect covers. An installed game writes to the state
        // folder but reads from the installed data, as the player has no file of these names.
        const std::string state = installedGame ? defaultState().string() + "/" : "";
        const std::string data = installedGame ? installed().string() + "/" : "";
        // A redirect matches a whole name or a whole leading folder. With "levels" redirected,
        // "levels/names.txt" becomes course/levels/names.txt, but "levels2/names.txt" does not,
        // since the match must end at a slash or at the end of the name. "progress.txt.bad" is
        // left out for the same reason.
        const Case cases[] = {
            {"levels/names.txt", course + "/levels/names.txt", course + "/levels/names.txt"},
            {"levels", course + "/levels", course + "/levels"},
            {"progress.txt", course + "/progress.txt", course + "/progress.txt"},
            {"levels2/names.txt", data + "levels2/names.txt", state + "levels2/names.txt"},
            {"progress.txt.bad", data + "progress.txt.bad", state + "progress.txt.bad"},
            {"best-times.txt", data + "best-times.txt", state + "best-times.txt"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.file);
            EXPECT_EQ(folder.readPath(c.file), c.read);
            EXPECT_EQ(folder.writePath(c.file), c.written);
        }
        // Drops the redirects but keeps the chosen folders: in the installed round the next path
        // still starts with the installed data folder.
        folder.clearRedirects();
        EXPECT_EQ(folder.readPath("levels/names.txt"), data + "levels/names.txt");
        folder.reset();
    }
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
    // Another prefix than the links above: what marks a launcher link is the share/zorvane part
    // followed by the link's own path below the state folder.
    fs::create_symlink("/opt/old/share/zorvane/music/title.wav", state / "music/title.wav");
    // The player's: a file, a link to somewhere else, a link into the data under another name,
    // and a whole folder linked.
    touch(state / "sprites/player-spr.txt", "mine");
    // This target does not exist either, so a link that leads nowhere is not by itself a reason to
    // remove it.
    fs::create_symlink(m_root / "my-goal.txt", state / "sprites/goal-spr.txt");
    // The target is in the launcher's data folder, but its path there is sprites/guard-sprite.txt
    // while the link is sprites/vision.txt. The two differ, so the link is the player's and stays.
    fs::create_symlink("/usr/share/zorvane/sprites/guard-sprite.txt", state / "sprites/vision.txt");
    fs::create_directories(m_root / "my-sounds");
    fs::create_symlink(m_root / "my-sounds", state / "sounds");
    touch(state / "zorvane.log", "last run");

    std::string error;
    ASSERT_EQ(choose(error), 0) << error;
    // is_symlink looks at the link itself. exists() follows it, and would report a link with a
    // missing target as gone even if it were still there.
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
    zvtest::SavedEnvironment::set("HOME", nullptr);
    for (const char* variable : FOLDER_VARIABLES)
    {
        zvtest::SavedEnvironment::set(variable, nullptr);
    }
    std::string error;
    EXPECT_EQ(choose(error), -1);
    EXPECT_EQ(error, "neither XDG_STATE_HOME nor HOME is set: there is no folder for the game's files");
    // A refused choice leaves the object on the current folder, so its paths can still be used.
    EXPECT_TRUE(RunFolder::current().isCurrentFolder());

    // A file where the state folder would be.
    zvtest::SavedEnvironment::set("HOME", home().c_str());
    for (const char* variable : FOLDER_VARIABLES)
    {
        zvtest::SavedEnvironment::set(variable, nullptr);
    }
    // With a regular file named state in the way, the folder state/zorvane below it cannot be
    // made.
    touch(home() / ".local/state", "not a folder");
    error.clear();
    EXPECT_EQ(choose(error), -1);
    // Only the part that names the folder is compared, so the rest of the message may vary.
    EXPECT_NE(error.find("cannot make the folder " + defaultState().string()), std::string::npos) << error;
    EXPECT_TRUE(RunFolder::current().isCurrentFolder());
}

// Without HOME, a folder that cannot be named is the state folder, as before it had its own.
TEST_F(RunFolderTest, WithoutHomeTheStateFolderHoldsWhatHasNoFolderOfItsOwn)
{
    const fs::path own = m_root / "own";
    const std::string ownState = (own / "state").string();
    const std::string ownConfig = (own / "config").string();
    struct Case
    {
        const char* name;
        const char* config;
        const char* data;
        fs::path configFolder;
        fs::path dataFolder;
    };
    // A folder without a usable variable falls back to the state folder, as there is no HOME to
    // build its default from. In the second case the config folder has its own absolute variable,
    // while the relative "data" is ignored and ends up at own/state/zorvane.
    const Case cases[] = {
        {"only a state home", nullptr, nullptr, own / "state/zorvane", own / "state/zorvane"},
        {"a relative data home", ownConfig.c_str(), "data", own / "config/zorvane", own / "state/zorvane"},
    };
    zvtest::SavedEnvironment::set("HOME", nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        zvtest::SavedEnvironment::set("XDG_STATE_HOME", ownState.c_str());
        zvtest::SavedEnvironment::set("XDG_CONFIG_HOME", c.config);
        zvtest::SavedEnvironment::set("XDG_DATA_HOME", c.data);
        std::string error;
        // Succeeds without HOME because an absolute XDG_STATE_HOME is enough; the test above shows
        // the refusal when both are missing.
        ASSERT_EQ(choose(error), 0) << error;
        EXPECT_EQ(RunFolder::current().getStateFolder(), (own / "state/zorvane").string());
        EXPECT_EQ(RunFolder::current().getConfigFolder(), c.configFolder.string());
        EXPECT_EQ(RunFolder::current().getPlayerDataFolder(), c.dataFolder.string());
    }
}

// Settings kept in the state folder by older versions move to the config folder once; a copy
// already there wins and the old one is left alone; a failed move leaves the old file in use.
TEST_F(RunFolderTest, AFileOfTheStateFolderMovesToTheConfigFolderOnce)
{
    const fs::path old = defaultState() / "settings.txt";
    const fs::path moved = defaultConfig() / "settings.txt";
    std::string error;
    ASSERT_EQ(choose(error), 0) << error;
    // A reference to the shared object, so the reset near the end of this test shows through it as
    // well.
    const RunFolder& folder = RunFolder::current();
    std::string note;

    // A missing old file is the normal case and gives 0. The config folder is made only once there
    // is a file to put in it.
    EXPECT_EQ(folder.moveToConfig("settings.txt", note), 0);
    EXPECT_EQ(note, "") << "nothing to move, nothing to say";
    EXPECT_FALSE(fs::exists(defaultConfig())) << "the config folder was made for nothing";

    touch(old, "old settings");
    EXPECT_EQ(folder.moveToConfig("settings.txt", note), 0);
    EXPECT_EQ(note, "moved " + old.string() + " to " + moved.string() + ", the folder for settings");
    EXPECT_FALSE(fs::exists(old));
    EXPECT_EQ(zvtest::readFile(moved.string()), "old settings");
    // The old file is gone by now, so this call finds nothing to move, like the first one.
    EXPECT_EQ(folder.moveToConfig("settings.txt", note), 0);
    EXPECT_EQ(note, "") << "the move was repeated";

    // Now both folders hold the file. The call still returns 0, changes neither copy, and uses the
    // note to say which one is read.
    touch(old, "older settings");
    EXPECT_EQ(folder.moveToConfig("settings.txt", note), 0);
    EXPECT_EQ(note, old.string() + " is not read: " + moved.string() + " is used in its place, so the old one can go");
    EXPECT_EQ(zvtest::readFile(old.string()), "older settings");
    EXPECT_EQ(zvtest::readFile(moved.string()), "old settings");

    // A file where the config folder should be.
    fs::remove_all(defaultConfig());
    touch(defaultConfig(), "not a folder");
    EXPECT_EQ(folder.moveToConfig("settings.txt", note), -1);
    // rfind with position 0 can match only at the start, so this is a test for a prefix; the
    // reason in brackets after it is left open.
    EXPECT_EQ(note.rfind("cannot move " + old.string() + " to " + moved.string() + " (", 0), 0u) << note;
    EXPECT_EQ(zvtest::readFile(old.string()), "older settings");

    RunFolder::current().reset();
    // After the reset the run is back in the current folder, where settings and state share one
    // place, so the old file is not touched.
    EXPECT_EQ(folder.moveToConfig("settings.txt", note), 0);
    EXPECT_EQ(note, "");
    EXPECT_EQ(zvtest::readFile(old.string()), "older settings");
}

// Linux gives the running program's path as the link /proc/self/exe. The relative folder is
// applied to the program's folder with the ".." worked out: a program at /a/bin/game gives
// /a/share/games/zorvane, not /a/bin/../share/games/zorvane.
TEST(InstalledDataFolder, IsTakenFromTheRunningBinarysFolder)
{
    const fs::path binary = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(zv::installedDataFolder("../share/games/zorvane"),
              (binary.parent_path().parent_path() / "share/games/zorvane").string());
    EXPECT_EQ(zv::installedDataFolder(""), "");
}

} // namespace
