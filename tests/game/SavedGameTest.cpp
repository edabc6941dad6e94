// SPDX-License-Identifier: MIT
// What the game keeps between runs: progress, best times and the player's settings, each read
// back by a fresh object as the next run of the program would.
#include "SavedGame.h"

#include "BestTimes.h"
#include "GameActions.h"
#include "Gamepad.h"
#include "LogManager.h"
#include "Platform.h"
#include "Progress.h"
#include "Recording.h"
#include "RunFolder.h"
#include "SavedFile.h"
#include "Settings.h"
#include "TestSupport.h"

#include <SFML/Window/Keyboard.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Gives each test an empty folder with the log in it. Saved files named without a folder go beside
// the log, so setting the log's path also steers what Progress and the SavedGame singleton write.
// Many tests compare whole files and take the log between cases, so an unexpected warning shows up
// as a failure.
class SavedGameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = zvtest::temporaryPath("saved-game");
        // A run cut short may have left files here that would be read as saved progress or
        // settings.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        zv::LogManager::instance().setPath(m_folder + "/zorvane.log");
        ASSERT_EQ(zv::LogManager::instance().start(), 0);
    }
    void TearDown() override
    {
        zv::LogManager::instance().stop();
        fs::remove_all(m_folder);
    }
    std::string path(const char* name) const { return m_folder + "/" + name; }
    // The log so far; closed to have it all, started again for the next case.
    std::string takeLog()
    {
        // Stopping the log first makes sure its text is all in the file. The start that follows
        // begins an empty log, so each call returns just what was logged since the one before.
        zv::LogManager::instance().stop();
        const std::string text = zvtest::readFile(path("zorvane.log"));
        zv::LogManager::instance().start();
        return text;
    }

    std::string m_folder;
};

TEST_F(SavedGameTest, SavedFilesGoBesideTheLog)
{
    EXPECT_EQ(zv::SavedFile::pathFor(PROGRESS_FILE), path("progress.txt"));
    // No path is given and nothing is loaded: the object finds the file beside the log by itself,
    // and reach writes at once, without a separate save.
    Progress progress;
    progress.reach(2);
    EXPECT_EQ(zvtest::readFile(path("progress.txt")), "zorvane progress 1\nlevel = 2\n");
}

TEST_F(SavedGameTest, ProgressKeepsTheFurthestLevelUntilTheLastIsWon)
{
    Progress progress(path(PROGRESS_FILE));
    progress.load();
    EXPECT_EQ(progress.getContinueLevel(), -1);
    progress.reach(1);
    progress.reach(3);
    progress.reach(2); // a new game from level 0 passing level 2 keeps level 3
    // A new object knows nothing of the old one's memory, so a 3 here can only come from the file.
    Progress nextRun(path(PROGRESS_FILE));
    nextRun.load();
    EXPECT_EQ(nextRun.getContinueLevel(), 3);
    nextRun.clear();
    Progress afterTheWin(path(PROGRESS_FILE));
    afterTheWin.load();
    EXPECT_EQ(afterTheWin.getContinueLevel(), -1);
    EXPECT_EQ(zvtest::readFile(path(PROGRESS_FILE)), "zorvane progress 1\n");
    EXPECT_EQ(takeLog(), "");
}

// A won run of that many steps on a level of that SHA-256.
Recording wonRun(int32_t steps, const std::string& sha256)
{
    // Each step counts as 20 ms in the best times: the 200 waiting steps of the first win are
    // saved as 4.000 seconds and the 150 of the faster one as 3.000.
    Recording run;
    run.setLevelSha256(sha256);
    run.setEnd(RunEnd::Won);
    for (int32_t step = 0; step < steps; ++step)
    {
        run.addStep(0);
    }
    return run;
}

// A win's kept run, best time and progress are saved as one: a kill between their renames
// leaves them all new or, undone at the next start, all old; never some of each.
TEST_F(SavedGameTest, AWinIsSavedWholeEvenWhenKilledBetweenItsFiles)
{
    const std::string sha(64, 'a');
    SavedGame& saved = SavedGame::instance();
    saved.load();
    const Recording first = wonRun(200, sha);
    // The arguments are the level won, the level reached by it and its recording. This first win
    // creates the three files that the kills below leave half replaced.
    saved.keepWin(0, 1, &first);
    const std::string files[] = {path(PROGRESS_FILE), path(BEST_TIMES_FILE), path("runs/level0.zvrec")};
    ASSERT_EQ(zvtest::readFile(files[0]), "zorvane progress 1\nlevel = 1\n");
    ASSERT_EQ(zvtest::readFile(files[1]), "zorvane best times 1\nlevel 0 = 4.000\n");
    ASSERT_EQ(zvtest::readFile(files[2]), first.toText());
    // Level 0 again, faster (a new best run and time), and level 1 reached anew: three files.
    zvtest::writeFile(files[0], "zorvane progress 1\n");
    const std::string before =
        zvtest::readFile(files[0]) + "|" + zvtest::readFile(files[1]) + "|" + zvtest::readFile(files[2]) + "|";
    // The progress file was put back to no level without the singleton's knowledge. Without this
    // load it would still hold level 1, and the next win would bring it no new progress to save.
    saved.load();
    // With three files to replace, stopping after the first or second rename leaves some new and
    // some old. Both passes start from the same contents, since the first ends with the old files
    // back.
    for (size_t renames = 1; renames <= 2; ++renames)
    {
        SCOPED_TRACE(renames);
        // fork copies stdio buffers that are not yet written, so they are emptied first to keep
        // the same output from appearing twice.
        std::fflush(nullptr);
        static size_t killAfter = 0;
        killAfter = renames;
        const pid_t child = fork();
        if (child == 0)
        {
            // Set in the child only, so the parent's own saves, and the undo it does later, run
            // without the hook.
            zv::Platform::setRenameHook(
                [](size_t done)
                {
                    if (done == killAfter)
                    {
                        // _exit ends the process on the spot, without destructors, exit handlers
                        // or flushing, much as a kill would. Status 9 tells this end from the 0 of
                        // a save that ran through.
                        _exit(9);
                    }
                });
            const Recording faster = wonRun(150, std::string(64, 'a'));
            // Works on the child's copy of the singleton: the parent's memory is untouched and
            // only the files on disk are shared.
            SavedGame::instance().keepWin(0, 1, &faster);
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9) << "the kill never came";
        std::string half;
        for (const std::string& file : files)
        {
            half += zvtest::readFile(file) + "|";
        }
        // Without this check a kill that came before the first replacement would pass, as there
        // would be nothing to undo.
        EXPECT_NE(half, before) << "nothing was renamed before the kill";
        // The next start puts the old ones back.
        saved.load();
        std::string after;
        for (const std::string& file : files)
        {
            after += zvtest::readFile(file) + "|";
        }
        EXPECT_EQ(after, before);
        EXPECT_THAT(takeLog(), HasSubstr("a save cut short was undone"));
    }
    // Uncut, the same win saves all three; the last level's win clears the progress, as one.
    const Recording faster = wonRun(150, sha);
    // -1 for the next level means there is none: the progress is cleared, not raised, in the same
    // save as the run and its time.
    saved.keepWin(0, -1, &faster);
    EXPECT_EQ(zvtest::readFile(files[0]), "zorvane progress 1\n");
    EXPECT_EQ(zvtest::readFile(files[1]), "zorvane best times 1\nlevel 0 = 3.000\n");
    EXPECT_EQ(zvtest::readFile(files[2]), faster.toText());
    std::vector<std::string> names;
    // Listing the whole folder shows that a finished save leaves no temporary or undo file behind,
    // and that none remain from the undone ones. The names are sorted because directory order is
    // not defined.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_folder))
    {
        names.push_back(fs::relative(entry.path(), m_folder).string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string>{"best-times.txt", "progress.txt", "runs", "runs/level0.zvrec", "zorvane.log"}));
    saved.unload();
}

TEST_F(SavedGameTest, BadProgressFilesLeaveNothingToContinue)
{
    // A good progress file of exactly this many bytes.
    const auto padded = [](int64_t bytes)
    {
        // The content is 30 bytes and ends in "#", so the filling only lengthens a comment. For
        // 65536 bytes it adds 65505 signs and a line end: 30 + 65505 + 1. The level stays
        // readable, leaving the size as the one thing that can refuse the file.
        const std::string content = "zorvane progress 1\nlevel = 4\n#";
        return content + std::string(static_cast<size_t>(bytes) - content.size() - 1, '#') + "\n";
    };
    // Two degrees of damage: a file whose first line, text or size is wrong is kept aside as .bad
    // and gives no level, while a bad line is skipped and the rest of the file still counts.
    struct Case
    {
        const char* name;
        std::string content;
        int32_t level;
        std::string log; // its one line, after the path
        bool keptAside;
    };
    const std::vector<Case> cases = {
        {"good", "zorvane progress 1\nlevel = 4\n", 4, "", false},
        {"comment and blank lines", "zorvane progress 1\n# where I was\n\nlevel=4\n", 4, "", false},
        {"no version line", "level = 4\n", -1, " cannot be read (its first line is not \"zorvane progress 1\")", true},
        {"a later version", "zorvane progress 2\nlevel = 4\n", -1, " cannot be read (its first line is not", true},
        {"garbage", std::string("\x89PNG\r\n\x1a\n\0\0", 10), -1, " cannot be read (not text", true},
        {"a word for the level", "zorvane progress 1\nlevel = four\n", -1,
         " line 2: expected \"level = N\" with N from 0 to 9999; line skipped", false},
        {"a negative level", "zorvane progress 1\nlevel = -1\n", -1, " line 2: expected \"level = N\"", false},
        {"a level past the last number", "zorvane progress 1\n\nlevel = 10000\n", -1, " line 3: expected", false},
        {"an unknown line before a good one", "zorvane progress 1\nlives = 3\nlevel = 1\n", 1, " line 2: expected",
         false},
        // Comments fill it to the byte limit, and one past it.
        {"as large as allowed", padded(zv::SAVED_FILE_MAX_BYTES), 4, "", false},
        {"a byte too large", padded(zv::SAVED_FILE_MAX_BYTES + 1), -1, " cannot be read (larger than 65536 bytes)",
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The file kept aside by the case before would otherwise satisfy the exists check at the
        // end of the loop.
        fs::remove(path("progress.txt.bad"));
        zvtest::writeFile(path(PROGRESS_FILE), c.content);
        Progress progress(path(PROGRESS_FILE));
        progress.load();
        EXPECT_EQ(progress.getContinueLevel(), c.level);
        const std::string log = takeLog();
        if (c.log.empty())
        {
            EXPECT_EQ(log, "");
        }
        else
        {
            EXPECT_THAT(log, ::testing::StartsWith(path(PROGRESS_FILE) + c.log));
            // One line end means one message: a fault is reported once, and nothing else is logged
            // for the file.
            EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        }
        EXPECT_EQ(fs::exists(path("progress.txt.bad")), c.keptAside);
    }
}

TEST_F(SavedGameTest, BestTimesKeepTheFastestOfEachLevelAndRun)
{
    BestTimes times(path(BEST_TIMES_FILE));
    times.load();
    // Level times are in milliseconds and the file has them as seconds with three decimals, 9001
    // as 9.001, while run times are whole seconds. 0 is a real run time, so the value for no time
    // must be a different one.
    EXPECT_EQ(times.getLevelBest(0), NO_BEST_TIME);
    EXPECT_EQ(times.getRunBest(), NO_BEST_TIME);
    EXPECT_TRUE(times.recordLevel(0, 12345)) << "the first win is a best";
    EXPECT_FALSE(times.recordLevel(0, 12345)) << "a tie is not a new best";
    EXPECT_FALSE(times.recordLevel(0, 20000));
    EXPECT_TRUE(times.recordLevel(0, 9001));
    EXPECT_TRUE(times.recordLevel(11, 60000));
    EXPECT_TRUE(times.recordRun(301));
    EXPECT_FALSE(times.recordRun(302));
    EXPECT_TRUE(times.recordRun(0));
    EXPECT_EQ(zvtest::readFile(path(BEST_TIMES_FILE)),
              "zorvane best times 1\nrun = 0\nlevel 0 = 9.001\nlevel 11 = 60.000\n");

    BestTimes nextRun(path(BEST_TIMES_FILE));
    nextRun.load();
    EXPECT_EQ(nextRun.getLevelBest(0), 9001);
    EXPECT_EQ(nextRun.getLevelBest(11), 60000);
    EXPECT_EQ(nextRun.getLevelBest(1), NO_BEST_TIME);
    EXPECT_EQ(nextRun.getRunBest(), 0);
    EXPECT_EQ(takeLog(), "");
}

TEST_F(SavedGameTest, BadBestTimeLinesAreSkippedAndTheRestKept)
{
    zvtest::writeFile(path(BEST_TIMES_FILE), "zorvane best times 1\n"
                                             "run = 90\n"
                                             "level 2 = 1.5\n"
                                             "level 3 = 7\n"
                                             "level 4 = 1.2345\n"
                                             "level 5 = -3\n"
                                             "level 6 = nan\n"
                                             "level x = 1\n"
                                             "run = 1e3\n"
                                             "level 7 = 9999999\n");
    BestTimes times(path(BEST_TIMES_FILE));
    times.load();
    EXPECT_EQ(times.getRunBest(), 90);
    EXPECT_EQ(times.getLevelBest(2), 1500);
    EXPECT_EQ(times.getLevelBest(3), 7000);
    for (int32_t level = 4; level <= 7; ++level)
    {
        EXPECT_EQ(times.getLevelBest(level), NO_BEST_TIME) << level;
    }
    const std::string log = takeLog();
    for (int line = 5; line <= 10; ++line)
    {
        EXPECT_THAT(log, HasSubstr(path(BEST_TIMES_FILE) + " line " + std::to_string(line) + ": expected"));
    }
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 6) << log;
}

bool bound(const Settings& settings, const std::string& action, int32_t key)
{
    // Bindings are a list in the order they apply, and an action can occur several times, so this
    // asks for the pair anywhere in it.
    const std::vector<KeyBinding>& bindings = settings.getBindings();
    return std::any_of(bindings.begin(), bindings.end(),
                       [&](const KeyBinding& b) { return b.action == action && b.key == key; });
}

TEST_F(SavedGameTest, WithoutASettingsFileEverythingIsAsDesigned)
{
    Settings settings(path(SETTINGS_FILE));
    settings.load();
    // Only differences from the built-in keys are listed, so an empty list leaves the defaults in
    // force.
    EXPECT_TRUE(settings.getBindings().empty());
    EXPECT_FALSE(settings.isZqsd());
    EXPECT_FALSE(settings.isColourBlind());
    for (size_t i = 0; i < zv::DEFAULT_PALETTE.size(); ++i)
    {
        EXPECT_EQ(settings.getPalette()[i].red, zv::DEFAULT_PALETTE[i].red);
        EXPECT_EQ(settings.getPalette()[i].green, zv::DEFAULT_PALETTE[i].green);
        EXPECT_EQ(settings.getPalette()[i].blue, zv::DEFAULT_PALETTE[i].blue);
    }
    EXPECT_EQ(settings.getWindowScale(), 1.0f);
    EXPECT_FALSE(settings.isFullscreen());
    EXPECT_FALSE(settings.isMuted());
    EXPECT_EQ(takeLog(), "");
    EXPECT_FALSE(fs::exists(path(SETTINGS_FILE)));
}

TEST_F(SavedGameTest, SettingsLinesBindKeysChoosePresetsAndSetTheWindow)
{
    // Names and keys are read without regard to case ("Left", "j"). The preset line stands after
    // the key lines and the palette after the red, so the checks below show that the order in the
    // file does not matter for them.
    zvtest::writeFile(path(SETTINGS_FILE), "zorvane settings 1\n"
                                           "# my keys\n"
                                           "up = I\n"
                                           "Left = j\n"
                                           "restart = Backspace\n"
                                           "red = #FF8000\n"
                                           "palette = colour-blind\n"
                                           "preset = zqsd\n"
                                           "scale = 1.5\n"
                                           "window = fullscreen\n"
                                           "sound = off\n");
    Settings settings(path(SETTINGS_FILE));
    settings.load();
    EXPECT_EQ(takeLog(), "");
    EXPECT_TRUE(settings.isZqsd());
    // The preset's keys come first, so the file's own lines have the last word.
    ASSERT_GE(settings.getBindings().size(), 8u);
    EXPECT_EQ(settings.getBindings()[0].action, "up");
    EXPECT_EQ(settings.getBindings()[0].key, sf::Keyboard::Z);
    EXPECT_TRUE(bound(settings, "left", sf::Keyboard::Q));
    EXPECT_TRUE(bound(settings, "down", sf::Keyboard::S));
    EXPECT_TRUE(bound(settings, "right", sf::Keyboard::D));
    // ZQSD puts left on Q, the default key of back, so the preset moves back to A as well.
    EXPECT_TRUE(bound(settings, "back", sf::Keyboard::A));
    EXPECT_TRUE(bound(settings, "up", sf::Keyboard::I));
    EXPECT_TRUE(bound(settings, "left", sf::Keyboard::J));
    EXPECT_TRUE(bound(settings, "restart", sf::Keyboard::Backspace));
    EXPECT_EQ(settings.getBindings().back().action, "restart");
    // The colour-blind palette with the file's red over it, whatever the order of the lines.
    const zv::Palette& palette = settings.getPalette();
    // Index 1 is red, the colour the file sets: #FF8000 splits into 0xFF, 0x80 and 0x00. Index 5
    // has no line of its own and so comes from the colour-blind palette.
    EXPECT_EQ(palette[1].red, 0xFF);
    EXPECT_EQ(palette[1].green, 0x80);
    EXPECT_EQ(palette[1].blue, 0x00);
    EXPECT_EQ(palette[5].green, Settings::getColourBlindPalette()[5].green);
    EXPECT_EQ(settings.getWindowScale(), 1.5f);
    EXPECT_TRUE(settings.isFullscreen());
    EXPECT_TRUE(settings.isMuted());
}

TEST_F(SavedGameTest, ABadSettingsLineIsLoggedWithItsNumberAndTheDefaultKept)
{
    struct Case
    {
        const char* line;
        const char* log; // after "<path> line 2: "
    };
    // For a known action or colour the message says that the default is kept; other faults skip
    // the line. "mute" is an action that takes a key, so "on" is looked up as a key and not as a
    // switch.
    const Case cases[] = {
        {"jump = Space", "unknown action or setting \"jump\"; line skipped"},
        {"up = Jump", "unknown key \"Jump\" for up; its default kept"},
        {"up =", "unknown key \"\" for up; its default kept"},
        {"up I", "expected \"name = value\"; line skipped"},
        {"= I", "expected \"name = value\"; line skipped"},
        {"preset = dvorak", "unknown preset \"dvorak\" (zqsd or wasd); line skipped"},
        {"palette = sepia", "unknown palette \"sepia\" (standard, colour-blind or high-contrast); line skipped"},
        {"red = orange", "expected a colour as #RRGGBB for red; its default kept"},
        {"red = #FF80", "expected a colour as #RRGGBB for red; its default kept"},
        {"red = #GG0000", "expected a colour as #RRGGBB for red; its default kept"},
        {"scale = 0", "expected a window scale from 0.5 to 4 such as 1.5; line skipped"},
        {"scale = 5", "expected a window scale from 0.5 to 4 such as 1.5; line skipped"},
        {"scale = inf", "expected a window scale from 0.5 to 4 such as 1.5; line skipped"},
        {"scale = 1,5", "expected a window scale from 0.5 to 4 such as 1.5; line skipped"},
        {"window = maximised", "expected fullscreen or windowed for window; line skipped"},
        {"sound = ", "expected on or off for sound; line skipped"},
        {"ghost = yes", "expected on or off for ghost; line skipped"},
        {"music volume = 101", "expected a whole number from 0 to 100 for music volume; line skipped"},
        {"effects volume = -1", "expected a whole number from 0 to 100 for effects volume; line skipped"},
        {"effects volume = 7.5", "expected a whole number from 0 to 100 for effects volume; line skipped"},
        {"game speed = 50", "expected 60, 70, 80, 90 or 100 for game speed; line skipped"},
        {"game speed = 75", "expected 60, 70, 80, 90 or 100 for game speed; line skipped"},
        {"game speed = 110", "expected 60, 70, 80, 90 or 100 for game speed; line skipped"},
        {"game speed = 80%", "expected 60, 70, 80, 90 or 100 for game speed; line skipped"},
        {"mute = on", "unknown key \"on\" for mute; its default kept"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        // A good line after the bad one is still read.
        zvtest::writeFile(path(SETTINGS_FILE), std::string("zorvane settings 1\n") + c.line + "\ndown = K\n");
        Settings settings(path(SETTINGS_FILE));
        settings.load();
        EXPECT_EQ(takeLog(), path(SETTINGS_FILE) + " line 2: " + c.log + "\n");
        // The single binding is the good line's; the refused ones, "up = Jump" among them, must
        // leave none behind.
        ASSERT_EQ(settings.getBindings().size(), 1u);
        EXPECT_TRUE(bound(settings, "down", sf::Keyboard::K));
        EXPECT_FALSE(settings.isZqsd());
        EXPECT_FALSE(settings.isColourBlind());
        EXPECT_EQ(settings.getPalette()[1].red, 255);
        EXPECT_EQ(settings.getPalette()[1].green, 0);
        EXPECT_EQ(settings.getWindowScale(), 1.0f);
        EXPECT_FALSE(settings.isFullscreen());
        EXPECT_FALSE(settings.isMuted());
        EXPECT_FALSE(settings.isGhostShown());
        EXPECT_EQ(settings.getMusicVolume(), MAX_VOLUME);
        EXPECT_EQ(settings.getEffectsVolume(), MAX_VOLUME);
        EXPECT_EQ(settings.getGameSpeed(), MAX_GAME_SPEED);
        // Only a file that cannot be read at all is set aside; one bad line is not enough.
        EXPECT_FALSE(fs::exists(path("settings.txt.bad")));
    }
}

TEST_F(SavedGameTest, AnUnreadableSettingsFileIsKeptAsideAndTheDefaultsUsed)
{
    zvtest::writeFile(path(SETTINGS_FILE), "up = I\nsound = off\n");
    Settings settings(path(SETTINGS_FILE));
    settings.load();
    EXPECT_TRUE(settings.getBindings().empty());
    EXPECT_FALSE(settings.isMuted());
    EXPECT_THAT(takeLog(), HasSubstr("settings.txt cannot be read (its first line is not \"zorvane settings 1\")"));
    EXPECT_EQ(zvtest::readFile(path("settings.txt.bad")), "up = I\nsound = off\n");
    // Remembering mute then starts a file of its own; the kept one is left alone.
    settings.setMuted(true);
    EXPECT_EQ(zvtest::readFile(path(SETTINGS_FILE)), "zorvane settings 1\nsound = off\n");
    EXPECT_EQ(zvtest::readFile(path("settings.txt.bad")), "up = I\nsound = off\n");
}

TEST_F(SavedGameTest, RememberingFullscreenAndMuteKeepsThePlayersOwnLines)
{
    Settings fresh(path(SETTINGS_FILE));
    fresh.load();
    fresh.setFullscreen(true);
    EXPECT_EQ(zvtest::readFile(path(SETTINGS_FILE)), "zorvane settings 1\nwindow = fullscreen\n");

    // Holds what a rewrite could spoil: a carriage return, a comment, an unknown name and two
    // sound lines that disagree, the second in another case.
    const std::string written = "zorvane settings 1\r\n"
                                "# keys for my left hand\n"
                                "up = I\n"
                                "sound = on\n"
                                "jump = Space\n"
                                "Sound = off\n"
                                "scale = 2\n";
    zvtest::writeFile(path(SETTINGS_FILE), written);
    Settings settings(path(SETTINGS_FILE));
    settings.load();
    EXPECT_TRUE(settings.isMuted()) << "the last line counts";
    settings.setMuted(true);
    EXPECT_EQ(zvtest::readFile(path(SETTINGS_FILE)), written) << "unchanged, not written";
    settings.setMuted(false);
    settings.setFullscreen(true);
    // The sound line that counts, the last one, is replaced in place, the earlier one is left, and
    // the window line is added at the end because there was none. The rewrite drops the carriage
    // return.
    EXPECT_EQ(zvtest::readFile(path(SETTINGS_FILE)), "zorvane settings 1\n"
                                                     "# keys for my left hand\n"
                                                     "up = I\n"
                                                     "sound = on\n"
                                                     "jump = Space\n"
                                                     "sound = on\n"
                                                     "scale = 2\n"
                                                     "window = fullscreen\n");
    Settings nextRun(path(SETTINGS_FILE));
    nextRun.load();
    EXPECT_FALSE(nextRun.isMuted());
    EXPECT_TRUE(nextRun.isFullscreen());
    EXPECT_EQ(nextRun.getWindowScale(), 2.0f);
}

// Every one-word setting reads its default and another value from a file and gives each back as
// the line the game would write; a file without the line, read after one with it, brings the
// default back.
TEST_F(SavedGameTest, EverySettingRowRoundTripsThroughTheFile)
{
    // Never loaded, so its fields are those a new Settings has; they are held against the table's
    // text so that the two cannot drift apart.
    const Settings unread(path(SETTINGS_FILE));
    for (const SettingRow& row : Settings::getTable())
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.write(unread), row.defaultValue) << "the fields start at the row's default";
        Settings settings(path(SETTINGS_FILE));
        for (const std::string value : {row.defaultValue, row.otherValue})
        {
            SCOPED_TRACE(value);
            // Upper case in the file must come back in the row's own spelling, which shows that
            // values are read without regard to case and written in one form.
            std::string shouted = value;
            // The lambda takes unsigned char because toupper is undefined for negative values
            // other than EOF.
            std::transform(shouted.begin(), shouted.end(), shouted.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            zvtest::writeFile(path(SETTINGS_FILE),
                              "zorvane settings 1\n" + std::string(row.name) + " = " + shouted + "\n");
            settings.load();
            EXPECT_EQ(takeLog(), "");
            EXPECT_EQ(row.write(settings), value);
        }
        // The same object has just read the other value, so getting the default back proves that
        // load resets the field rather than only overwriting what the file names.
        zvtest::writeFile(path(SETTINGS_FILE), "zorvane settings 1\n");
        settings.load();
        EXPECT_EQ(row.write(settings), row.defaultValue);
        EXPECT_EQ(Settings::findSetting(row.name), &row);
    }
}

std::string writeX(const Settings&)
{
    return "x";
}

// The faults a settings table can have are named; one with a fault asserts where asserts are on.
TEST(SettingsTable, EachFaultOfATableIsNamed)
{
    // An empty text means no fault. The real table is checked first, since each case below starts
    // from it and adds one fault.
    EXPECT_EQ(Settings::findFault(Settings::getTable()), "");
    struct Case
    {
        const char* name;
        void (*spoil)(std::vector<SettingRow>& rows);
        const char* fault;
    };
    const Case cases[] = {
        {"no name", [](std::vector<SettingRow>& r) { r[0].name = ""; }, "row 0 has no name"},
        {"upper case", [](std::vector<SettingRow>& r) { r[0].name = "Preset"; },
         "the setting \"Preset\" is not in lower case, so no line reaches it"},
        {"twice", [](std::vector<SettingRow>& r) { r.push_back(r[0]); },
         "the setting \"preset\" is in the table twice"},
        {"an action's name", [](std::vector<SettingRow>& r) { r[0].name = "pause"; },
         "the setting \"pause\" is the name of an action or a colour, which is read first"},
        {"a colour's name", [](std::vector<SettingRow>& r) { r[0].name = "red"; },
         "the setting \"red\" is the name of an action or a colour, which is read first"},
        {"no reader", [](std::vector<SettingRow>& r) { r[0].read = nullptr; },
         "the setting \"preset\" lacks its reader, writer, default, other value or complaint"},
        {"a writer that does not give the value back", [](std::vector<SettingRow>& r) { r[0].write = &writeX; },
         "the setting \"preset\" does not read and write \"wasd\" back"},
        {"a default its reader refuses", [](std::vector<SettingRow>& r) { r[0].defaultValue = "qwerty"; },
         "the setting \"preset\" does not read and write \"qwerty\" back"},
        {"the default as the other value", [](std::vector<SettingRow>& r) { r[0].otherValue = r[0].defaultValue; },
         "the setting \"preset\" has its default as its other value"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<SettingRow> rows = Settings::getTable();
        // The messages name "preset" and its default "wasd", so a table that begins with another
        // row must stop here.
        ASSERT_EQ(std::string(rows[0].name), "preset");
        c.spoil(rows);
        EXPECT_EQ(Settings::findFault(rows), c.fault);
        // The catcher is in place before checkTable asserts, so that the message can be taken and
        // compared. The result is -1 whether or not asserts are on; the message is there only
        // where they are.
        zvtest::AssertCatcher asserts;
        EXPECT_EQ(Settings::checkTable(rows), -1);
        EXPECT_EQ(asserts.take(),
                  zvtest::AssertCatcher::oneWhereChecked(std::string("the settings table is not sound: ") + c.fault));
    }
}

std::vector<int32_t> keysOf(const zv::ActionMap& map, GameAction action)
{
    // Skips the empty slots but keeps the order, since the first place is the main key and the
    // cases compare positions. The action must be one the map holds, as the result of find is
    // dereferenced at once.
    std::vector<int32_t> keys;
    for (const int32_t key : map.find(static_cast<zv::ActionId>(action))->keys)
    {
        if (key != zv::NO_KEY)
        {
            keys.push_back(key);
        }
    }
    return keys;
}

TEST_F(SavedGameTest, BindingsTakeTheMainKeysPlaceAndLeaveOtherActions)
{
    using Key = sf::Keyboard;
    const int32_t padUp = zv::padKey(zv::PadControl::Up);
    const int32_t padLeft = zv::padKey(zv::PadControl::Left);
    const int32_t padBack = zv::padKey(zv::PadControl::Back);
    struct Expected
    {
        GameAction action;
        std::vector<int32_t> keys;
    };
    struct Case
    {
        const char* name;
        std::string lines;
        std::vector<Expected> expected;
        std::string log; // after "<path> "
    };
    // The first line for an action takes the place of its main key and later ones are added, up to
    // 4 keys. Up starts as W, Up, pad; then I, Up, pad; then I, Up, pad, K; and O finds no room. A
    // key belongs to one action at a time: giving W to restart leaves up with the arrow and the
    // pad, and "up = Up" does not list the arrow twice.
    const std::vector<Case> cases = {
        {"none", "", {{GameAction::MoveUp, {Key::W, Key::Up, padUp}}, {GameAction::Back, {Key::Q, padBack}}}, ""},
        {"up on I", "up = I\n", {{GameAction::MoveUp, {Key::I, Key::Up, padUp}}}, ""},
        {"a second key adds", "up = I\nup = K\n", {{GameAction::MoveUp, {Key::I, Key::Up, padUp, Key::K}}}, ""},
        {"no room for a fifth",
         "up = I\nup = K\nup = O\n",
         {{GameAction::MoveUp, {Key::I, Key::Up, padUp, Key::K}}},
         "line 4: no room for another key for up (at most 4); line skipped\n"},
        {"the arrow as the main key", "up = Up\n", {{GameAction::MoveUp, {Key::Up, padUp}}}, ""},
        {"a key taken from another action",
         "restart = W\n",
         {{GameAction::Restart, {Key::W}}, {GameAction::MoveUp, {Key::Up, padUp}}},
         ""},
        {"the pad rebound",
         "pause = PadBack\n",
         {{GameAction::Pause, {padBack, Key::Escape, zv::padKey(zv::PadControl::Pause)}}, {GameAction::Back, {Key::Q}}},
         ""},
        {"ZQSD",
         "preset = zqsd\n",
         {{GameAction::MoveUp, {Key::Z, Key::Up, padUp}},
          {GameAction::MoveLeft, {Key::Q, Key::Left, padLeft}},
          {GameAction::MoveDown, {Key::S, Key::Down, zv::padKey(zv::PadControl::Down)}},
          {GameAction::MoveRight, {Key::D, Key::Right, zv::padKey(zv::PadControl::Right)}},
          {GameAction::Back, {Key::A, padBack}}},
         ""},
        {"ZQSD with a line of its own after it",
         "preset = zqsd\nleft = J\n",
         {{GameAction::MoveLeft, {Key::Q, Key::Left, padLeft, Key::J}}, {GameAction::Back, {Key::A, padBack}}},
         ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        zvtest::writeFile(path(SETTINGS_FILE), "zorvane settings 1\n" + c.lines);
        Settings settings(path(SETTINGS_FILE));
        settings.load();
        zv::ActionMap map(defaultGameActions(), defaultGameActionCount());
        // The preset's keys apply before the file's lines, so they take the main places: with
        // ZQSD, "left = J" finds Q there and is added as the fourth key.
        settings.applyKeys(map);
        for (const Expected& expected : c.expected)
        {
            SCOPED_TRACE(map.find(static_cast<zv::ActionId>(expected.action))->name);
            EXPECT_EQ(keysOf(map, expected.action), expected.keys);
        }
        EXPECT_EQ(takeLog(), c.log.empty() ? "" : path(SETTINGS_FILE) + " " + c.log);
        // The title tells what the log does, once, however often the keys are given out.
        const std::vector<std::string> told =
            c.log.empty()
                ? std::vector<std::string>{}
                : std::vector<std::string>{std::string(SETTINGS_FILE) + " " + c.log.substr(0, c.log.size() - 1)};
        // What the player is told has the bare file name in place of the full path, and no line
        // end, which the substr takes off.
        EXPECT_EQ(settings.takeMistakes(), told);
    }
}

// Colour as seen with a red-green deficiency: the colour's linear light through the simulation
// matrix of Machado, Oliveira and Fernandes (2009) at full severity, then CIE L*a*b*.
std::array<double, 3> seenAs(const zv::ColourValue& colour, const double (&matrix)[3][3])
{
    // Undoes the sRGB curve, since the matrices and XYZ work on linear light. Near black the curve
    // is a straight line: 10 / 255 = 0.0392 is divided by 12.92, giving 0.0030, while 11 / 255 =
    // 0.0431 already takes the power.
    const auto linear = [](uint8_t channel)
    {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double in[3] = {linear(colour.red), linear(colour.green), linear(colour.blue)};
    double rgb[3];
    for (int i = 0; i < 3; ++i)
    {
        // The matrices have entries below 0 and above 1, so a result can leave the range a screen
        // has: full green gives 1.052583 for red in the protanopia matrix and is cut to 1.
        rgb[i] = std::clamp(matrix[i][0] * in[0] + matrix[i][1] * in[1] + matrix[i][2] * in[2], 0.0, 1.0);
    }
    // Dividing by the white point makes white come out near 1 on each axis: the x row adds up to
    // 0.9505, over 0.95047.
    const double x = (0.4124 * rgb[0] + 0.3576 * rgb[1] + 0.1805 * rgb[2]) / 0.95047;
    const double y = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
    const double z = (0.0193 * rgb[0] + 0.1192 * rgb[1] + 0.9505 * rgb[2]) / 1.08883;
    // A cube root except close to zero. Black gives 16 / 116, so its lightness is 116 * 16 / 116 -
    // 16 = 0, and white gives about 1 and so 100.
    const auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
    return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

TEST(ColourBlindPalette, TheGamesColoursStayApartForRedGreenDeficiencies)
{
    constexpr double PROTANOPIA[3][3] = {
        {0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}};
    constexpr double DEUTERANOPIA[3][3] = {
        {0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}};
    // ΔE above 100 is as far apart as black from white; 30 is plainly another colour.
    struct Pair
    {
        zv::Colour a;
        zv::Colour b;
        double apart; // ΔE at least
    };
    using zv::Colour;
    const Pair pairs[] = {
        {Colour::Red, Colour::Magenta, 100.0}, // the cone and the guards
        {Colour::Red, Colour::Yellow, 30.0},   // the cone and the goal
        {Colour::Red, Colour::Cyan, 30.0},     // the cone and the agent
        {Colour::Red, Colour::White, 30.0},    // the cone and the walls
        {Colour::Magenta, Colour::Cyan, 30.0}, // the guards and the agent
        {Colour::Magenta, Colour::White, 30.0}, {Colour::Yellow, Colour::White, 30.0},
        {Colour::Green, Colour::Yellow, 30.0}, // what the standard palette loses
        {Colour::Green, Colour::Red, 30.0},
    };
    const zv::Palette& palette = Settings::getColourBlindPalette();
    for (const auto* matrix : {&PROTANOPIA, &DEUTERANOPIA})
    {
        for (const Pair& pair : pairs)
        {
            SCOPED_TRACE(std::to_string(static_cast<int>(pair.a)) + " against " +
                         std::to_string(static_cast<int>(pair.b)) + (matrix == &PROTANOPIA ? ", protan" : ", deutan"));
            const auto a = seenAs(palette[static_cast<size_t>(pair.a)], *matrix);
            const auto b = seenAs(palette[static_cast<size_t>(pair.b)], *matrix);
            // The straight-line distance between the two L*a*b* points is the ΔE meant above.
            EXPECT_GE(std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]), pair.apart);
        }
    }
}

// An installed game started away from its data: settings live in the config folder, and one
// left in the state folder by an older version is moved there the first time.
class InstalledSettingsTest : public ::testing::Test
{
protected:
    // Builds an installed game, a home and an unrelated working folder under one root, so that the
    // run folder has to be found by the path given to choose and not by where the program starts.
    // names.txt must exist, as choose is asked for it by name.
    void SetUp() override
    {
        m_root = fs::path(zvtest::temporaryPath("installed-settings"));
        fs::remove_all(m_root);
        fs::create_directories(m_root / "installed/levels");
        zvtest::writeFile((m_root / "installed/levels/names.txt").string(), "Dock");
        fs::create_directories(m_root / "home");
        fs::create_directories(m_root / "elsewhere");
        m_previous = fs::current_path();
        fs::current_path(m_root / "elsewhere");
        zvtest::SavedEnvironment::set("HOME", (m_root / "home").c_str());
        // With these unset the XDG defaults under HOME apply, .local/state and .config, which is
        // what state() and config() spell out. Values from the developer's own session would send
        // the files elsewhere.
        for (const char* variable : {"XDG_STATE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
        {
            zvtest::SavedEnvironment::set(variable, nullptr);
        }
        std::string error;
        ASSERT_EQ(
            zv::RunFolder::current().choose("zorvane", (m_root / "installed").string(), "levels/names.txt", error), 0)
            << error;
        // A bare name: it lands in the state folder, where takeLog reads it, so the run folder has
        // to be chosen before the log starts.
        zv::LogManager::instance().setPath("zorvane.log");
        ASSERT_EQ(zv::LogManager::instance().start(), 0);
    }
    void TearDown() override
    {
        SavedGame::instance().unload();
        zv::LogManager::instance().stop();
        zv::RunFolder::current().reset();
        // Leaves the folder before it is removed, and only after the log in it is closed.
        fs::current_path(m_previous);
        fs::remove_all(m_root);
    }
    fs::path state() const { return m_root / "home/.local/state/zorvane"; }
    fs::path config() const { return m_root / "home/.config/zorvane"; }
    std::string takeLog()
    {
        zv::LogManager::instance().stop();
        const std::string text = zvtest::readFile((state() / "zorvane.log").string());
        zv::LogManager::instance().start();
        return text;
    }

    fs::path m_root;

private:
    zvtest::SavedEnvironment m_environment{{"HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}};
    fs::path m_previous;
};

TEST_F(InstalledSettingsTest, OldSettingsMoveOnceAndAreReadFromTheConfigFolder)
{
    struct Case
    {
        const char* name;
        const char* inState;  // settings.txt left in the state folder; nullptr: none
        const char* inConfig; // already in the config folder
        bool configBlocked;   // a file where the config folder should be
        bool muted;           // what the settings read say
        bool fullscreen;
        std::string logged; // the Settings line of the first start, after "Settings: "
        bool loggedAgain;   // the second start says it again
        fs::path savedIn;   // where a changed setting is written
    };
    const fs::path old = state() / SETTINGS_FILE;
    const fs::path own = config() / SETTINGS_FILE;
    // The block in the last case is a plain file with the folder's name. It stops the folder from
    // being made even for root, which withdrawn permissions would not.
    const Case cases[] = {
        {"none anywhere: the config folder waits for a change", nullptr, nullptr, false, false, false, "", false, own},
        {"only the old one", "zorvane settings 1\nsound = off\n", nullptr, false, true, false,
         "moved " + old.string() + " to " + own.string() + ", the folder for settings", false, own},
        {"both: the config folder's wins", "zorvane settings 1\nwindow = fullscreen\n",
         "zorvane settings 1\nsound = off\n", false, true, false,
         old.string() + " is not read: " + own.string() + " is used in its place, so the old one can go", true, own},
        {"no config folder to be had: the old one stays in use", "zorvane settings 1\nsound = off\n", nullptr, true,
         true, false, "cannot move " + old.string() + " to " + own.string() + " (", true, old},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Takes away a folder or the blocking file alike, so that no case sees what the one before
        // left.
        fs::remove_all(config());
        fs::remove(old);
        if (c.inState != nullptr)
        {
            zvtest::writeFile(old.string(), c.inState);
        }
        if (c.inConfig != nullptr)
        {
            fs::create_directories(config());
            zvtest::writeFile(own.string(), c.inConfig);
        }
        if (c.configBlocked)
        {
            zvtest::writeFile(config().string(), "not a folder");
        }
        takeLog();
        SavedGame& saved = SavedGame::instance();
        // Two loads of the same files stand for two starts. A move is logged only by the first,
        // since afterwards just the new file is there; an unread or unmovable old file is still
        // there and is reported each time.
        for (int start = 1; start <= 2; ++start)
        {
            SCOPED_TRACE("start " + std::to_string(start));
            saved.load();
            ASSERT_NE(saved.getSettings(), nullptr);
            EXPECT_EQ(saved.getSettings()->isMuted(), c.muted);
            EXPECT_EQ(saved.getSettings()->isFullscreen(), c.fullscreen);
            const std::string log = takeLog();
            if (c.logged.empty() || (start == 2 && !c.loggedAgain))
            {
                EXPECT_EQ(log, "");
            }
            else
            {
                EXPECT_EQ(log.rfind("Settings: " + c.logged, 0), 0u) << log;
                EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
            }
        }
        const bool hadOld = c.inState != nullptr;
        // The old file remains only if it was there and could not or need not move: the config
        // folder had its own or was blocked. The new one exists if it was there before or the move
        // worked.
        EXPECT_EQ(fs::exists(old), hadOld && (c.inConfig != nullptr || c.configBlocked))
            << "moved or left as it should";
        EXPECT_EQ(fs::exists(own), c.inConfig != nullptr || (hadOld && !c.configBlocked));
        // Progress and best times stay beside the log.
        EXPECT_EQ(saved.getProgress()->getContinueLevel(), -1);
        saved.getProgress()->reach(1);
        EXPECT_TRUE(fs::exists(state() / PROGRESS_FILE));
        fs::remove(state() / PROGRESS_FILE);

        saved.getSettings()->setFullscreen(true);
        // The line ends on both sides show that it is a line of its own in the file that is in
        // use: the old one where the folder is blocked, otherwise the config folder's, made now if
        // there was none.
        EXPECT_THAT(zvtest::readFile(c.savedIn.string()), HasSubstr("\nwindow = fullscreen\n"));
        EXPECT_EQ(takeLog(), "");
        saved.unload();
    }
}

} // namespace
