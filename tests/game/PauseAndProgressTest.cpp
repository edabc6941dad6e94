// SPDX-License-Identifier: MIT
// What a player expects beyond the design's keys: pause, quick restart, progress kept for the
// title's continue line, best times, mute, and the gamepad, through the game's own objects.
#include "Course.h"
#include "EventGameover.h"
#include "EventWin.h"
#include "FlowTestSupport.h"
#include "GameActions.h"
#include "GameManager.h"
#include "Gamepad.h"
#include "GlobalKeys.h"
#include "InputManager.h"
#include "Level.h"
#include "LevelsScreen.h"
#include "PauseBanner.h"
#include "Player.h"
#include "Recording.h"
#include "ResourceManager.h"
#include "SavedGame.h"
#include "Tile.h"
#include "TitleScreen.h"
#include "TransitionScreen.h"
#include "WinScreen.h"
#include "WorldManager.h"

#include <SFML/Window/Keyboard.hpp>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using flowtest::countOf;
using flowtest::finishTransition;
using flowtest::key;
using flowtest::only;
using flowtest::step;
using flowtest::theLevel;

namespace
{

using Key = sf::Keyboard;
constexpr int32_t PAUSE_STEPS = 10;

using flowtest::OnePad;

class PauseAndProgress : public flowtest::RunFolderTest
{
protected:
    void SetUp() override
    {
        flowtest::RunFolderTest::SetUp();
        writeLevels({"Dock", "Archive", "Vault"});
        for (int32_t n = 0; n < 3; ++n)
        {
            writeLevelFile("level" + std::to_string(n) + "-entities.txt", "player\npos 10 5\nend\n");
        }
    }
    void TearDown() override
    {
        zv::GameManager::instance().setPaused(false);
        Course::setQuickRetry(false);
        SavedGame::instance().unload();
        zv::InputManager::instance().setJoystickState(nullptr);
        flowtest::RunFolderTest::TearDown();
    }

    // The saved files of this test's run folder, read as the program reads them at start.
    void loadSaved()
    {
        startLog();
        SavedGame::instance().load();
    }

    // The title (made when there is none), then the key that leaves it, and the step of that pass.
    Level* startFromTitle(int32_t code = Key::Space)
    {
        if (countOf(TITLE_SCREEN_TYPE) == 0)
        {
            new TitleScreen();
        }
        step();
        key(code);
        step();
        return theLevel();
    }

    // Level 0 in play, its agent walked away from the start to (30, 7) and its clock 4 s on: a
    // level to start again. Null when the level has no agent.
    Level* playLevel0ForFourSeconds()
    {
        m_platform.setNow(1000000);
        Level* level = startFromTitle();
        finishTransition();
        if (player() == nullptr)
        {
            return nullptr;
        }
        player()->setPosition(zv::Vector(30.0f, 7.0f));
        m_platform.advance(4000);
        return level;
    }

    void win()
    {
        zv::WorldManager::instance().broadcast(EventWin());
        step(PAUSE_STEPS + 1);
        finishTransition();
    }

    Player* player() const { return dynamic_cast<Player*>(theLevel()->getPlayer()); }

    zvtest::FakePlatform m_platform;
};

TEST_F(PauseAndProgress, PausePausesTheGameUnderABannerAndTheSameKeyResumes)
{
    zv::GameManager& game = zv::GameManager::instance();
    for (const int32_t pauseKey : {Key::P, Key::Escape})
    {
        SCOPED_TRACE(pauseKey);
        Level* level = startFromTitle();
        // In the name screen and in the level alike.
        for (int32_t phase = 0; phase < 2; ++phase)
        {
            key(pauseKey);
            EXPECT_TRUE(game.isPaused());
            EXPECT_TRUE(level->getCourse()->isPaused());
            const auto* banner = dynamic_cast<PauseBanner*>(only(PAUSE_BANNER_TYPE));
            ASSERT_NE(banner, nullptr);
            EXPECT_EQ(banner->getKeysLine(), "P resume, R restart level, Q give up");
            key(pauseKey, false);
            key(pauseKey);
            EXPECT_FALSE(game.isPaused());
            step();
            EXPECT_EQ(countOf(PAUSE_BANNER_TYPE), 0);
            finishTransition();
        }
        ASSERT_NE(player(), nullptr);
        key(Key::Q);
        step();
    }
}

TEST_F(PauseAndProgress, WhilePausedQGivesUpAndRRestartsAndEitherResumes)
{
    zv::GameManager& game = zv::GameManager::instance();
    Level* level = startFromTitle();
    finishTransition();
    key(Key::P);
    key(Key::R);
    EXPECT_FALSE(game.isPaused());
    EXPECT_TRUE(level->isRestarting());
    step(2);
    EXPECT_EQ(countOf(PAUSE_BANNER_TYPE), 0);
    ASSERT_NE(player(), nullptr);

    key(Key::P);
    key(Key::Q);
    EXPECT_FALSE(game.isPaused());
    step();
    EXPECT_EQ(countOf(LEVEL_TYPE), 0);
    EXPECT_EQ(countOf(PAUSE_BANNER_TYPE), 0);
    EXPECT_EQ(countOf(TITLE_SCREEN_TYPE), 1);
}

TEST_F(PauseAndProgress, TheBannerNamesTheKeysAsTheyAreBound)
{
    writeLevelFile("../settings.txt", "zorvane settings 1\npreset = zqsd\nrestart = Backspace\npause = F1\n");
    loadSaved();
    SavedGame::instance().applySettings();
    startFromTitle();
    key(Key::F1);
    const auto* banner = dynamic_cast<PauseBanner*>(only(PAUSE_BANNER_TYPE));
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->getKeysLine(), "F1 resume, Backspace restart level, A give up");
    key(Key::P);
    EXPECT_TRUE(zv::GameManager::instance().isPaused()) << "P is the pause's second key, not a resume of its own";
}

TEST_F(PauseAndProgress, RestartLoadsTheLevelAgainAtOnceWithoutItsNameScreen)
{
    Level* level = playLevel0ForFourSeconds();
    ASSERT_NE(level, nullptr) << "level 0 has no agent";

    key(Key::R);
    EXPECT_EQ(level->getPlayer(), nullptr) << "the level is cleared at once";
    // A guard's call still on its way belongs to the old level.
    zv::WorldManager::instance().broadcast(EventGameover());
    for (int32_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(countOf(TRANSITION_SCREEN_TYPE), 0);
        step();
    }
    EXPECT_EQ(countOf(TRANSITION_SCREEN_TYPE), 0);
    ASSERT_NE(player(), nullptr);
    EXPECT_EQ(player()->getPosition(), zv::Vector(10.0f, 5.0f));
    EXPECT_EQ(level->getCurrentLevel(), 0);
    EXPECT_EQ(level->getCountdown(), -1);
    EXPECT_FALSE(level->isRestarting());
    EXPECT_EQ(level->getCourse()->getLevelClock().elapsed(), 4000) << "a restart is a replay: the level's time goes on";
    EXPECT_EQ(zv::WorldManager::instance().objectsOfType(TILE_TYPE).getCount(), 6);
}

// With quick retry on, a catch starts the level again as the restart key does, in the same steps:
// no pause, no name screen, the level's time going on; the caught attempt is kept as caught.
TEST_F(PauseAndProgress, QuickRetryMakesACatchARestart)
{
    struct Case
    {
        const char* what;
        bool quickRetry;
        bool caught; // else the restart key
    };
    const Case cases[] = {
        {"the restart key", false, false},
        {"a catch with quick retry", true, true},
        {"the restart key with quick retry", true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Course::setQuickRetry(c.quickRetry);
        Level* level = playLevel0ForFourSeconds();
        ASSERT_NE(level, nullptr) << "level 0 has no agent";
        if (c.caught)
        {
            zv::WorldManager::instance().broadcast(EventGameover());
        }
        else
        {
            key(Key::R);
        }
        EXPECT_EQ(level->getPlayer(), nullptr) << "the level is cleared at once";
        EXPECT_EQ(level->getCourse()->restartLevel(), -1) << "already starting again";
        step();
        EXPECT_EQ(level->getCourse()->getAttempt().getEnd(), c.caught ? RunEnd::Caught : RunEnd::Restarted);
        EXPECT_EQ(level->getPlayer(), nullptr);
        step();
        EXPECT_EQ(countOf(TRANSITION_SCREEN_TYPE), 0) << "no name screen";
        ASSERT_NE(player(), nullptr) << "control is back two steps on";
        EXPECT_EQ(player()->getPosition(), zv::Vector(10.0f, 5.0f));
        EXPECT_EQ(level->getCurrentLevel(), 0);
        EXPECT_EQ(level->getCountdown(), -1);
        EXPECT_EQ(level->getCourse()->getLevelClock().elapsed(), 4000) << "the level's time goes on";
        key(Key::Q);
        step();
    }
}

TEST_F(PauseAndProgress, RestartSkipsTheNameScreenAndTheCapturesPauseButNotAWin)
{
    struct Case
    {
        const char* when;
        bool capture; // else a win
        int32_t stepsBefore;
        bool restarts;
    };
    const Case cases[] = {
        {"during the name screen", false, -1, true},
        {"in the pause after a capture", true, 3, true},
        {"in the pause after a win", false, 3, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.when);
        Level* level = startFromTitle();
        if (c.stepsBefore >= 0)
        {
            finishTransition();
            zv::WorldManager& world = zv::WorldManager::instance();
            c.capture ? world.broadcast(EventGameover()) : world.broadcast(EventWin());
            step(c.stepsBefore);
        }
        EXPECT_EQ(level->getCourse()->restartLevel(), c.restarts ? 0 : -1);
        step(2);
        EXPECT_EQ(countOf(TRANSITION_SCREEN_TYPE), 0);
        if (c.restarts)
        {
            EXPECT_NE(level->getPlayer(), nullptr);
            EXPECT_EQ(level->getCurrentLevel(), 0);
        }
        else
        {
            step(PAUSE_STEPS);
            EXPECT_EQ(level->getCurrentLevel(), 1) << "the win goes on to the next level";
        }
        key(Key::Q);
        step();
    }
}

TEST_F(PauseAndProgress, WinsKeepTheNextLevelUntilTheLastClearsIt)
{
    loadSaved();
    startFromTitle();
    finishTransition();
    win();
    EXPECT_EQ(zvtest::readFile("progress.txt"), "zorvane progress 1\nlevel = 1\n");
    win();
    EXPECT_EQ(zvtest::readFile("progress.txt"), "zorvane progress 1\nlevel = 2\n");
    key(Key::Q);
    step();
    // A new game from level 0 does not move the point back.
    startFromTitle();
    finishTransition();
    win();
    EXPECT_EQ(zvtest::readFile("progress.txt"), "zorvane progress 1\nlevel = 2\n");
    win();
    win();
    EXPECT_EQ(countOf(WIN_SCREEN_TYPE), 1);
    EXPECT_EQ(zvtest::readFile("progress.txt"), "zorvane progress 1\n");
    EXPECT_EQ(SavedGame::instance().getProgress()->getContinueLevel(), -1);
}

// A course of levels kept elsewhere names its own files; the game's stay as they were.
TEST_F(PauseAndProgress, ACourseGivenItsOwnPathsKeepsWinsAndReadsParsThereAlone)
{
    std::filesystem::create_directories("other");
    zvtest::writeFile("other/par.txt", "level0 7\n");
    writeLevelFile("par.txt", "level0 9\n");
    const CoursePaths paths{"other/par.txt", "other/progress.txt", "other/best-times.txt", "other/runs"};
    EXPECT_EQ(Course(paths).getPar(0), 7);
    EXPECT_EQ(Course().getPar(0), 9) << "the game's own pars";

    startLog();
    SavedGame::instance().load(paths);
    startFromTitle();
    finishTransition();
    step(3);
    win();
    EXPECT_EQ(zvtest::readFile("other/progress.txt"), "zorvane progress 1\nlevel = 1\n");
    EXPECT_NE(zvtest::readFile("other/best-times.txt").find("\nlevel 0 = "), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists("other/runs/level0.zvrec"));
    for (const char* game : {"progress.txt", "best-times.txt", "runs"})
    {
        EXPECT_FALSE(std::filesystem::exists(game)) << game;
    }
}

TEST_F(PauseAndProgress, TheTitleOffersToContinueAtTheKeptLevelAndCStartsThere)
{
    struct Case
    {
        const char* progress; // the file's content; nullptr for none
        std::string line;
    };
    const Case cases[] = {
        {nullptr, ""},
        {"zorvane progress 1\nlevel = 1\n", "C: continue at Archive"},
        {"zorvane progress 1\nlevel = 2\n", "C: continue at Vault"},
        {"zorvane progress 1\nlevel = 3\n", ""}, // the list has fewer levels now
        {"zorvane progress 1\n", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.progress != nullptr ? c.progress : "no file");
        std::remove("progress.txt");
        if (c.progress != nullptr)
        {
            zvtest::writeFile("progress.txt", c.progress);
        }
        loadSaved();
        auto* title = new TitleScreen();
        EXPECT_EQ(title->getContinueLine(), c.line);
        const int32_t offered = title->getContinueLevel();
        step();
        key(Key::C);
        step(); // the title is gone after this step when C acted
        if (c.line.empty())
        {
            EXPECT_EQ(countOf(LEVEL_TYPE), 0) << "C does nothing without the line";
            EXPECT_FALSE(title->hasActed());
            zv::WorldManager::instance().scheduleRemoval(title);
            step();
            continue;
        }
        Level* level = theLevel();
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->getCurrentLevel(), offered);
        EXPECT_EQ(level->getCourse()->getFirstLevel(), offered);
        const auto* screen = dynamic_cast<TransitionScreen*>(only(TRANSITION_SCREEN_TYPE));
        ASSERT_NE(screen, nullptr) << "the level's name screen comes first";
        EXPECT_EQ(c.line, "C: continue at " + screen->getLevelName());
        key(Key::Q);
        step();
        zv::WorldManager::instance().scheduleRemoval(only(TITLE_SCREEN_TYPE));
        step();
    }
}

// A level's best time is the steps of its winning attempt (a capture before it does not count),
// the whole run's the win screen's seconds since the title. A win told between steps, as here,
// ends its attempt with the next step.
TEST_F(PauseAndProgress, BestTimesAreTheWinningStepsAndOnlyARunFromLevelZeroIsARecord)
{
    loadSaved();
    m_platform.setNow(1000000);
    startFromTitle();
    finishTransition();
    step(100);
    m_platform.advance(3000);
    zv::WorldManager::instance().broadcast(EventGameover());
    step(PAUSE_STEPS + 1);
    finishTransition();
    step(49);
    m_platform.advance(2500);
    win(); // level 0: 50 steps, 1 s; the attempt before it is no part of that
    step(24);
    m_platform.advance(1000);
    win();
    step(99);
    m_platform.advance(2000);
    win();
    BestTimes* times = SavedGame::instance().getBestTimes();
    EXPECT_EQ(times->getLevelBest(0), 1000);
    EXPECT_EQ(times->getLevelBest(1), 500);
    EXPECT_EQ(times->getLevelBest(2), 2000);
    EXPECT_EQ(times->getRunBest(), 8);
    auto* screen = dynamic_cast<WinScreen*>(only(WIN_SCREEN_TYPE));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getSeconds(), 8);
    EXPECT_EQ(screen->getBestLine().text, "") << "a first run has no best to tell";
    key(Key::Space);
    step(2);

    // A faster whole run is a new best; each level keeps its fewest steps.
    startFromTitle();
    finishTransition();
    m_platform.advance(6000);
    step(9);
    win();
    step(99);
    win();
    win();
    screen = dynamic_cast<WinScreen*>(only(WIN_SCREEN_TYPE));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getBestLine().text, "A new best run! The best before took 8 seconds");
    EXPECT_EQ(times->getRunBest(), 6);
    EXPECT_EQ(times->getLevelBest(0), 200);
    EXPECT_EQ(times->getLevelBest(1), 500);
    EXPECT_EQ(times->getLevelBest(2), 20);
    key(Key::Space);
    step(2);

    // A continued run is timed but no record, however fast.
    zv::WorldManager::instance().scheduleRemoval(only(TITLE_SCREEN_TYPE));
    step();
    zvtest::writeFile("progress.txt", "zorvane progress 1\nlevel = 2\n");
    SavedGame::instance().getProgress()->load();
    startFromTitle(Key::C);
    finishTransition();
    win();
    screen = dynamic_cast<WinScreen*>(only(WIN_SCREEN_TYPE));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getSeconds(), 0);
    EXPECT_EQ(screen->getBestLine().text, "Best run: 6 seconds; a continued run is no record");
    EXPECT_EQ(times->getRunBest(), 6);
    BestTimes reread;
    reread.load();
    EXPECT_EQ(reread.getRunBest(), 6);
    EXPECT_EQ(reread.getLevelBest(0), 200);
}

// A game that ran below full speed for any step keeps its progress, but neither its levels'
// times and runs nor its whole run are records, and the win screen marks its seconds.
TEST_F(PauseAndProgress, AWinBelowFullSpeedKeepsTheProgressButIsNoRecord)
{
    loadSaved();
    zv::GameManager& game = zv::GameManager::instance();
    startFromTitle();
    finishTransition();
    win(); // level 0 at full speed: a record
    ASSERT_EQ(game.setSpeed(60), 0);
    step(3);
    ASSERT_EQ(game.setSpeed(zv::FULL_SPEED_PERCENT), 0); // back before the win: the level was still slowed
    win();
    ASSERT_EQ(game.setSpeed(80), 0);
    win();
    ASSERT_EQ(game.setSpeed(zv::FULL_SPEED_PERCENT), 0);
    BestTimes* times = SavedGame::instance().getBestTimes();
    EXPECT_NE(times->getLevelBest(0), NO_BEST_TIME);
    EXPECT_EQ(times->getLevelBest(1), NO_BEST_TIME);
    EXPECT_EQ(times->getLevelBest(2), NO_BEST_TIME);
    EXPECT_EQ(times->getRunBest(), NO_BEST_TIME);
    EXPECT_EQ(SavedGame::instance().getBestRuns()->find(
                  1, Recording::levelSha256("levels/level1-layout.txt", "levels/level1-entities.txt")),
              nullptr);
    EXPECT_EQ(SavedGame::instance().getProgress()->getContinueLevel(), -1) << "the last level's win clears it";
    auto* screen = dynamic_cast<WinScreen*>(only(WIN_SCREEN_TYPE));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getLines()[2].text, "Seconds played: 0 (slowed)");
    EXPECT_EQ(screen->getBestLine().text, "Best run: none yet; a slowed run is no record");

    // The slowed wins are kept apart, for the levels screen to show with a mark.
    BestTimes reread;
    reread.load();
    EXPECT_EQ(reread.getLevelBest(1), NO_BEST_TIME);
    EXPECT_EQ(reread.getSlowedBest(1), 4 * zv::FRAME_TIME_MS) << "the steps of the slowed win";
    EXPECT_NE(reread.getSlowedBest(2), NO_BEST_TIME);
    EXPECT_EQ(reread.getSlowedBest(0), NO_BEST_TIME);
    key(Key::Space);
    step();
    key(Key::L);
    step();
    auto* levels = dynamic_cast<LevelsScreen*>(only(LEVELS_SCREEN_TYPE));
    ASSERT_NE(levels, nullptr);
    ASSERT_EQ(levels->getEntries().size(), 3u);
    EXPECT_EQ(levels->rowText(0).find('*'), std::string::npos);
    EXPECT_NE(levels->rowText(1).find("Best 0.1 s*"), std::string::npos) << levels->rowText(1);
    EXPECT_EQ(levels->getLegend(), LEVELS_SLOWED_LEGEND);
}

// Every attempt is recorded; a level keeps its fewest-steps win in runs/, and that run's steps
// become its best time. A best from before, with no run behind it, stands until a run beats it;
// a kept run made on other level files is set aside, not deleted.
TEST_F(PauseAndProgress, EachLevelKeepsItsBestWinningRunBesideTheBestTimes)
{
    zvtest::writeFile("best-times.txt", "zorvane best times 1\nlevel 0 = 0.500\n");
    loadSaved();
    OnePad pad;
    zv::InputManager& input = zv::InputManager::instance();
    input.setJoystickState(&pad);
    const auto kept = [](const std::string& path)
    {
        Recording run;
        std::string error;
        EXPECT_EQ(Recording::read(path, run, error), 0) << error;
        return Recording::describeStretches(run.getStretches()) + "; " + std::to_string(run.getSteps()) + " " +
               runEndName(run.getEnd());
    };
    // One attempt at level 0: right for rightSteps, then waits until the win after steps in all;
    // then back to the title from the next level. Returns the latest run as it was after the win.
    const auto winLevelZero = [&](int32_t rightSteps, int32_t steps)
    {
        startFromTitle();
        pad.axes[sf::Joystick::X] = 80.0f;
        input.pollInput();
        finishTransition();
        step(rightSteps);
        pad.axes[sf::Joystick::X] = 0.0f;
        input.pollInput();
        step(steps - rightSteps - 1);
        zv::WorldManager::instance().broadcast(EventWin());
        step(PAUSE_STEPS + 1);
        const std::string last = kept("runs/last.zvrec");
        key(Key::Q);
        step();
        zv::WorldManager::instance().scheduleRemoval(only(TITLE_SCREEN_TYPE));
        step();
        return last;
    };
    BestTimes* times = SavedGame::instance().getBestTimes();

    EXPECT_EQ(winLevelZero(20, 30), "D x20, wait x10; 30 won");
    EXPECT_EQ(kept("runs/level0.zvrec"), "D x20, wait x10; 30 won");
    EXPECT_EQ(times->getLevelBest(0), 500) << "0.6 s of steps does not beat the old best";
    Recording run;
    std::string error;
    ASSERT_EQ(Recording::read("runs/level0.zvrec", run, error), 0) << error;
    EXPECT_EQ(run.getLevelName(), "Dock");
    EXPECT_EQ(run.getLevelSha256(), Recording::levelSha256("levels/level0-layout.txt", "levels/level0-entities.txt"));

    EXPECT_EQ(winLevelZero(5, 30), "D x5, wait x25; 30 won");
    EXPECT_EQ(kept("runs/level0.zvrec"), "D x20, wait x10; 30 won") << "a tie keeps the older run";
    (void)winLevelZero(10, 20);
    EXPECT_EQ(kept("runs/level0.zvrec"), "D x10, wait x10; 20 won");
    EXPECT_EQ(times->getLevelBest(0), 400) << "a recorded run beat it";
    (void)winLevelZero(10, 24);
    EXPECT_EQ(kept("runs/level0.zvrec"), "D x10, wait x10; 20 won");

    // An attempt given up is recorded too, as the latest.
    startFromTitle();
    finishTransition();
    step(7);
    key(Key::Q);
    step();
    EXPECT_EQ(kept("runs/last.zvrec"), "wait x7; 7 gave-up");
    zv::WorldManager::instance().scheduleRemoval(only(TITLE_SCREEN_TYPE));
    step();

    // The level changes: its old run is set aside under its level's digest and a new one kept.
    const std::string oldSha = run.getLevelSha256();
    writeLevelFile("level0-entities.txt", "player\npos 10 6\nend\n");
    (void)winLevelZero(0, 40);
    EXPECT_EQ(kept("runs/level0.zvrec"), "wait x40; 40 won");
    EXPECT_EQ(kept("runs/level0-" + oldSha.substr(0, 12) + ".zvrec"), "D x10, wait x10; 20 won");
    EXPECT_EQ(times->getLevelBest(0), 400) << "the best time is the level's, whatever its files";
}

// A kept run that cannot be used is put aside as the other saved files are, and the next win
// takes its place; a folder that cannot be written is logged once and play goes on.
TEST_F(PauseAndProgress, AKeptRunThatCannotBeUsedIsKeptAsideAndPlayGoesOn)
{
    struct Case
    {
        const char* name;
        std::string content; // of runs/level0.zvrec; empty for a folder in its place
        const char* logged;
    };
    const Case cases[] = {
        {"binary garbage",
         std::string("\x7f"
                     "ELF\0\0",
                     6),
         "cannot be read"},
        {"a run that was not won",
         "zorvane-recording 1\ngame 0\nlevel Dock\nsha256 " + std::string(64, 'a') +
             "\nsteps 1\nend caught\nmoves wait x1\n",
         "is no won run"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all("runs");
        std::filesystem::create_directories("runs");
        zvtest::writeFile("runs/level0.zvrec", c.content);
        loadSaved();
        startFromTitle();
        finishTransition();
        step(9);
        win();
        key(Key::Q);
        step();
        zv::WorldManager::instance().scheduleRemoval(only(TITLE_SCREEN_TYPE));
        step();
        EXPECT_EQ(zvtest::readFile("runs/level0.zvrec.bad"), c.content);
        Recording run;
        std::string error;
        EXPECT_EQ(Recording::read("runs/level0.zvrec", run, error), 0) << error;
        EXPECT_EQ(run.getSteps(), 10);
        EXPECT_NE(stopLog().find(c.logged), std::string::npos);
        SavedGame::instance().unload();
    }
    // A file in the way of the folder: nothing can be saved there, once said.
    std::filesystem::remove_all("runs");
    zvtest::writeFile("runs", "not a folder");
    loadSaved();
    startFromTitle();
    finishTransition();
    step(9);
    win();
    key(Key::Q);
    step();
    const std::string log = stopLog();
    const size_t first = log.find("cannot be saved");
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find("cannot be saved", first + 1), std::string::npos) << "logged once: " << log;
    EXPECT_EQ(SavedGame::instance().getBestTimes()->getLevelBest(0), 200) << "the best time is kept all the same";
}

// Once a level has a best, its name screen tells it under the name beside the level's par (both
// in tenths of seconds, rounded up), and the win screen how many levels have a best under par;
// until then, and for a list without pars, they show what they always did.
TEST_F(PauseAndProgress, NameAndWinScreensTellParAndBestOnceThereIsABest)
{
    struct Case
    {
        const char* name;
        bool pars;
        const char* bestTimes; // lines after the version line
        std::array<const char*, 3> lines;
        const char* winLine; // after this game's slow wins: 8.02 s where there was no best
    };
    const Case cases[] = {
        {"no best yet", true, "", {"", "", ""}, "Under par: 0 of 2 levels"},
        {"a best under par and one just over",
         true,
         "level 0 = 4.900\nlevel 1 = 2.001\n",
         {"Par 5.6 s   Best 4.9 s", "Par 2.0 s   Best 2.1 s", ""},
         "Under par: 1 of 2 levels"},
        {"tenths are rounded up; a level without par shows its best alone",
         true,
         "level 0 = 5.501\nlevel 2 = 0.020\n",
         {"Par 5.6 s   Best 5.6 s", "", "Best 0.1 s"},
         "Under par: 1 of 2 levels"},
        {"a best equal to par is not under it",
         true,
         "level 1 = 2.000\n",
         {"", "Par 2.0 s   Best 2.0 s", ""},
         "Under par: 0 of 2 levels"},
        {"a list without pars", false, "level 0 = 4.900\n", {"Best 4.9 s", "", ""}, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(m_folder + "/levels/par.txt");
        if (c.pars)
        {
            writeLevelFile("par.txt", "level0 278\nlevel1 100\n");
        }
        zvtest::writeFile("best-times.txt", std::string("zorvane best times 1\n") + c.bestTimes);
        SavedGame::instance().load();
        startFromTitle();
        for (size_t n = 0; n < c.lines.size(); ++n)
        {
            const auto* screen = dynamic_cast<TransitionScreen*>(only(TRANSITION_SCREEN_TYPE));
            ASSERT_NE(screen, nullptr);
            EXPECT_EQ(screen->getScoreLine(), c.lines[n]) << "level " << n;
            finishTransition();
            step(400);
            zv::WorldManager::instance().broadcast(EventWin());
            step(PAUSE_STEPS + 1);
        }
        const auto* winScreen = dynamic_cast<WinScreen*>(only(WIN_SCREEN_TYPE));
        ASSERT_NE(winScreen, nullptr);
        EXPECT_EQ(winScreen->getParLine().text, c.winLine);
        key(Key::Space);
        step(2);
        zv::WorldManager::instance().scheduleRemoval(only(TITLE_SCREEN_TYPE));
        step();
        std::filesystem::remove("best-times.txt");
        std::filesystem::remove_all("runs");
    }
}

TEST_F(PauseAndProgress, WithoutTheSavedFilesLoadedNothingIsWritten)
{
    startFromTitle();
    finishTransition();
    win();
    win();
    win();
    EXPECT_EQ(countOf(WIN_SCREEN_TYPE), 1);
    EXPECT_FALSE(std::filesystem::exists("progress.txt"));
    EXPECT_FALSE(std::filesystem::exists("best-times.txt"));
    EXPECT_FALSE(std::filesystem::exists("settings.txt"));
}

TEST_F(PauseAndProgress, MuteWorksOnEveryScreenAndIsRemembered)
{
    loadSaved();
    zv::ResourceManager& resources = zv::ResourceManager::instance();
    new GlobalKeys();
    new TitleScreen();
    step();
    key(Key::M);
    EXPECT_TRUE(resources.isMuted());
    EXPECT_EQ(zvtest::readFile("settings.txt"), "zorvane settings 1\nsound = off\n");
    key(Key::Space);
    step();
    key(Key::P);
    key(Key::M);
    EXPECT_FALSE(resources.isMuted()) << "in a paused level too";
    EXPECT_EQ(zvtest::readFile("settings.txt"), "zorvane settings 1\nsound = on\n");
    key(Key::M);
    SavedGame::instance().load();
    resources.setMuted(false);
    SavedGame::instance().applySettings();
    EXPECT_TRUE(resources.isMuted()) << "the next run starts muted";
    resources.setMuted(false);
}

TEST_F(PauseAndProgress, AGamepadStartsPausesMovesAndGivesUp)
{
    OnePad pad;
    zv::InputManager& input = zv::InputManager::instance();
    input.setJoystickState(&pad);
    const auto press = [&](uint32_t button)
    {
        pad.buttons[button] = true;
        input.pollInput();
        pad.buttons[button] = false;
        input.pollInput();
    };
    new TitleScreen();
    step();
    press(zv::PAD_BUTTON_START);
    step();
    Level* level = theLevel();
    ASSERT_NE(level, nullptr) << "button 0 starts a game";
    finishTransition();
    ASSERT_NE(player(), nullptr);

    pad.axes[sf::Joystick::X] = 80.0f; // the left stick, rightward
    input.pollInput();
    step(5);
    EXPECT_FLOAT_EQ(player()->getPosition().x, 11.0f);
    pad.axes[sf::Joystick::X] = 20.0f;     // back inside the dead zone
    pad.axes[sf::Joystick::PovY] = 100.0f; // the D-pad, up
    input.pollInput();
    step(5);
    EXPECT_FLOAT_EQ(player()->getPosition().x, 11.0f);
    EXPECT_FLOAT_EQ(player()->getPosition().y, 4.5f);
    pad.axes[sf::Joystick::PovY] = 0.0f;
    input.pollInput();

    press(zv::PAD_BUTTON_PAUSE);
    EXPECT_TRUE(level->getCourse()->isPaused()) << "Start pauses";
    press(zv::PAD_BUTTON_PAUSE);
    EXPECT_FALSE(level->getCourse()->isPaused());
    press(zv::PAD_BUTTON_BACK);
    step();
    EXPECT_EQ(countOf(LEVEL_TYPE), 0) << "Back gives up";
    EXPECT_EQ(countOf(TITLE_SCREEN_TYPE), 1);
}

// The agent is made anew when a level starts, starts again or follows a catch; a move the input
// manager still holds then steers it at once, and one let go before does not.
TEST_F(PauseAndProgress, AMoveAlreadyHeldSteersTheNewAgentFromItsFirstStep)
{
    enum class Way
    {
        Start,
        Restart,
        Catch,
    };
    struct Case
    {
        const char* name;
        Way way;
        bool heldOn; // still held when the agent comes, else let go just before
    };
    const Case cases[] = {
        {"held through the name screen", Way::Start, true},
        {"let go during the name screen", Way::Start, false},
        {"held through a restart", Way::Restart, true},
        {"held through a catch and the name screen after it", Way::Catch, true},
        {"let go in the pause after a catch", Way::Catch, false},
    };
    OnePad pad;
    zv::InputManager& input = zv::InputManager::instance();
    input.setJoystickState(&pad);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Level* level = startFromTitle();
        ASSERT_NE(level, nullptr);
        if (c.way != Way::Start)
        {
            finishTransition();
        }
        pad.axes[sf::Joystick::X] = 80.0f; // the left stick, rightward
        input.pollInput();
        if (c.way == Way::Restart)
        {
            key(Key::R);
            step();
        }
        else if (c.way == Way::Catch)
        {
            zv::WorldManager::instance().broadcast(EventGameover());
            step(PAUSE_STEPS + 1);
        }
        if (!c.heldOn)
        {
            pad.axes[sf::Joystick::X] = 0.0f;
            input.pollInput();
        }
        // The new agent comes in the last step of the name screen or of the restart.
        c.way == Way::Restart ? step() : finishTransition();
        ASSERT_NE(player(), nullptr);
        ASSERT_EQ(player()->getPosition(), zv::Vector(10.0f, 5.0f));
        step(5);
        EXPECT_FLOAT_EQ(player()->getPosition().x, c.heldOn ? 11.0f : 10.0f);
        pad.axes[sf::Joystick::X] = 0.0f;
        input.pollInput();
        key(Key::Q);
        step();
        zv::WorldManager::instance().scheduleRemoval(only(TITLE_SCREEN_TYPE));
        step();
    }
}

} // namespace
