// SPDX-License-Identifier: MIT
// The screens that explain the game: the levels reached (L on the title), the help with the keys
// bound (F1 anywhere but the editor), and the texts that follow a rebinding.
#include "BestRuns.h"
#include "BestTimes.h"
#include "Course.h"
#include "EventWin.h"
#include "FlowTestSupport.h"
#include "GameActions.h"
#include "GameManager.h"
#include "Gamepad.h"
#include "Ghost.h"
#include "GlobalKeys.h"
#include "HelpScreen.h"
#include "InputManager.h"
#include "KeyHint.h"
#include "Level.h"
#include "LevelsScreen.h"
#include "PauseBanner.h"
#include "Recording.h"
#include "Replay.h"
#include "ResourceManager.h"
#include "SavedFile.h"
#include "SavedGame.h"
#include "TitleScreen.h"
#include "TransitionScreen.h"
#include "WinScreen.h"
#include "WorldManager.h"

#include <SFML/Window/Keyboard.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using flowtest::countOf;
using flowtest::finishTransition;
using flowtest::fromTitle;
using flowtest::key;
using flowtest::only;
using flowtest::step;
using flowtest::theLevel;

namespace
{

using Key = sf::Keyboard;
// Steps given to the wait between a win and what follows it. The tests step one more than this, 11
// steps, so the wait is over when they look for the next screen.
constexpr int32_t PAUSE_STEPS = 10;
constexpr int32_t MOVE_STEPS = 5; // steps the agent stands before a test's win

// Gives each test three levels on disk and a loaded saved game. The tests then act as a player
// would, with key presses and steps, and judge by the objects found in the world.
class LevelsAndHelp : public flowtest::RunFolderTest
{
protected:
    // The level list, the entities and the pars are all written before the saved game is loaded at
    // the end, and before a test makes its first title.
    void SetUp() override
    {
        // The agent and the goal need their sprites for a walked win.
        ASSERT_TRUE(zvtest::loadActorSprites()) << "run from the staged run folder";
        flowtest::RunFolderTest::SetUp();
        // The manager is a singleton, so a game over left by an earlier test would still stand
        // here, and two tests below check that flag.
        zv::GameManager::instance().setGameOver(false);
        writeLevels({"Dock", "Archive", "Vault"});
        for (int32_t n = 0; n < 3; ++n)
        {
            // Each level has a player and no goal, so win() has to send the win as an event. A
            // test that needs a walked win writes its own file for level 0.
            writeLevelFile("level" + std::to_string(n) + "-entities.txt", "player\npos 10 5\nend\n");
        }
        // Level 0's par is far, level 1's one step: only level 0's best can be under it.
        writeLevelFile("par.txt", "level0 1000\nlevel1 1\n");
        startLog();
        SavedGame::instance().load();
    }
    // The key table, the mute, the ghosts and the pause live in singletons and statics that
    // outlast the fixture, so each is put back here before the next test.
    void TearDown() override
    {
        // EXPECT and not ASSERT: a failed ASSERT would return at once and skip the resets below.
        EXPECT_EQ(gameActions().setTable(defaultGameActions(), defaultGameActionCount()), 0);
        zv::ResourceManager::instance().setMuted(false);
        Ghost::setShown(false);
        zv::GameManager::instance().setPaused(false);
        SavedGame::instance().unload();
        flowtest::RunFolderTest::TearDown();
    }

    // The level in play won after a few steps, and the next one's name screen waited out.
    static void win()
    {
        // With the step that takes the win, these make a win of 6 steps, which is the best time
        // the list's rows are checked against.
        step(MOVE_STEPS);
        zv::WorldManager::instance().broadcast(EventWin());
        // One step past the pause, so that the next level's name screen is up when
        // finishTransition() waits it out. After the last level there is the win screen instead.
        step(PAUSE_STEPS + 1);
        finishTransition();
    }
    // Presses L on the title and gives back the list, or null when the cast finds none. The step
    // after it lets the title go, so callers find the list alone.
    static LevelsScreen* levelsScreen()
    {
        fromTitle(Key::L);
        auto* screen = dynamic_cast<LevelsScreen*>(only(LEVELS_SCREEN_TYPE));
        step();
        return screen;
    }
    // Plays levels 0 to last - 1 from the title, winning each, then gives up.
    static void winUpTo(int32_t last)
    {
        fromTitle(Key::Space);
        finishTransition();
        for (int32_t n = 0; n < last; ++n)
        {
            win();
        }
        // After winUpTo(2) Vault is in play, and Q gives it up. After winUpTo(3) no level is left,
        // only the win screen, so Q stays unpressed and the caller deals with that screen.
        if (countOf(LEVEL_TYPE) == 1)
        {
            key(Key::Q);
            step();
        }
    }

    // A member and not a local, so it is there before SetUp runs and until TearDown is done.
    zvtest::FakePlatform m_platform;
};

// The cases share one saved game and build on each other. The case without wins must come first,
// before a win gives Dock a best time and brings Archive into the list.
TEST_F(LevelsAndHelp, TheListHoldsTheLevelsReachedWithBestParAndMark)
{
    struct Case
    {
        int32_t won; // levels won from the start before L
        // Compared as a whole with the list, so a level too many or in the wrong place fails as
        // surely as a wrong text.
        std::vector<std::string> rows;
    };
    // Each row's best: the steps of the win, at 20 ms a step.
    const std::string best = "Best " + Course::tenthsUp((MOVE_STEPS + 1) * zv::FRAME_TIME_MS) + " s";
    // Builds a row from fixed columns: the best starts at 36, the par at 50 and the mark at 64. "0
    // Dock" has 8 characters, so 28 spaces follow it. A part longer than its column would be cut
    // by resize().
    const auto row =
        [](const std::string& start, const std::string& bestText, const std::string& par, const std::string& mark = "")
    {
        std::string text = start;
        text.resize(36, ' ');
        text += bestText;
        text.resize(50, ' ');
        text += par;
        text.resize(64, ' ');
        text += mark;
        // Takes off the padding after the last part there is: Vault has neither par nor mark, so
        // its row ends with the best. The start is never empty, so the loop meets a character that
        // is no space.
        while (text.back() == ' ')
        {
            text.pop_back();
        }
        return text;
    };
    // Dock's par is 1000 steps of 20 ms, 20.0 s. Archive's is one step, 20 ms, shown rounded up as
    // 0.1 s. A win of 6 steps takes 120 ms, which is under the first and over the second, so Dock
    // alone has the mark. Vault has no line in par.txt and shows no par.
    const Case cases[] = {
        {0, {row("0   Dock", "Best -", "Par 20.0 s")}},
        {1, {row("0   Dock", best, "Par 20.0 s", "under par"), row("1   Archive", "Best -", "Par 0.1 s")}},
        // The last level's win clears the title's continue offer; the list keeps every level.
        {3,
         {row("0   Dock", best, "Par 20.0 s", "under par"), row("1   Archive", best, "Par 0.1 s"),
          row("2   Vault", best, "")}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.won);
        if (c.won > 0)
        {
            winUpTo(c.won);
        }
        // Only the case with three wins ends here. Space leaves the win screen, and a continue
        // level of -1 means that the title has nothing to continue.
        if (countOf(WIN_SCREEN_TYPE) == 1)
        {
            key(Key::Space);
            step();
            EXPECT_EQ(SavedGame::instance().getProgress()->getContinueLevel(), -1);
        }
        LevelsScreen* screen = levelsScreen();
        ASSERT_NE(screen, nullptr);
        // The list takes the title's place and does not lie over it, so leaving it with Q has to
        // bring a title back.
        EXPECT_EQ(countOf(TITLE_SCREEN_TYPE), 0);
        std::vector<std::string> rows;
        for (int32_t i = 0; i < static_cast<int32_t>(screen->getEntries().size()); ++i)
        {
            rows.push_back(screen->rowText(i));
        }
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(screen->getKeysLine(), "Space play, V view best run, Q back");
        key(Key::Q);
        step();
        EXPECT_EQ(countOf(LEVELS_SCREEN_TYPE), 0);
        EXPECT_EQ(countOf(TITLE_SCREEN_TYPE), 1);
    }
}

// winUpTo(2) reaches Vault without winning it. That gives three rows to choose from, with no whole
// run won from the title and no best time for Vault yet.
TEST_F(LevelsAndHelp, TheChosenLevelIsPlayedAndItsBestCountsButTheRunIsNoRecord)
{
    winUpTo(2);
    // Down to Archive and back up to Dock, by the keyboard and the pad's D-pad; each choose key.
    struct Case
    {
        const char* what;
        std::vector<int32_t> keys;
        int32_t level;
    };
    // The list opens on the first row, so one Down gives level 1. Three presses of S on three rows
    // end on level 2, because the selection stops at the last row; if it wrapped, the level would
    // be 0.
    const Case cases[] = {
        {"Down, Space", {Key::Down, Key::Space}, 1},
        {"past the end, Enter", {Key::S, Key::S, Key::S, Key::Enter}, 2},
        {"pad: down, up, A",
         {zv::padKey(zv::PadControl::Down), zv::padKey(zv::PadControl::Up), zv::padKey(zv::PadControl::Start)},
         0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        levelsScreen();
        for (const int32_t code : c.keys)
        {
            key(code);
        }
        // The level is looked for only after a step, since the choice takes effect in the world's
        // next update.
        step();
        Level* level = theLevel();
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->getCurrentLevel(), c.level);
        EXPECT_TRUE(level->getCourse()->isChosen());
        finishTransition();
        // Plays on from the chosen level to the end: two wins from Archive, one from Vault, three
        // from Dock. The last case wins the same levels as a whole run does, and still must not
        // set the run's best.
        for (int32_t n = c.level; n < 3; ++n)
        {
            win();
        }
        auto* screen = dynamic_cast<WinScreen*>(only(WIN_SCREEN_TYPE));
        ASSERT_NE(screen, nullptr);
        const BestTimes* times = SavedGame::instance().getBestTimes();
        EXPECT_EQ(times->getRunBest(), NO_BEST_TIME) << "a game from the list is never a whole-run record";
        // winUpTo(2) gave up Vault, so a best time here can only come from a game started from the
        // list.
        EXPECT_NE(times->getLevelBest(2), NO_BEST_TIME);
        // Leaves the win screen, so the next case can open the list from a title.
        key(Key::Space);
        step();
    }
}

// A real walk is needed here, because the replay must end as the recording did. The test walks
// level 0 to its goal, watches the kept run, and checks that the watching left the saved files
// alone.
TEST_F(LevelsAndHelp, ViewPlaysTheKeptBestRunAndReturnsToTheTitle)
{
    // Replaces the file from SetUp with one that has a goal six columns to the right of the
    // player, in the same row.
    writeLevelFile("level0-entities.txt", "player\npos 10 5\nend\n\ngoal\npos 16 5\nend\n");
    flowtest::OnePad stick;
    zv::InputManager::instance().setJoystickState(&stick);
    fromTitle(Key::Space);
    finishTransition();
    // SFML gives an axis from -100 to 100, so this is a strong push to the right. The input
    // manager sees the change at the next pollInput(), here and again when the stick is let go.
    stick.axes[sf::Joystick::X] = 80.0f;
    zv::InputManager::instance().pollInput();
    // The countdown stays below zero until the level is won. The limit of 500 steps makes a walk
    // that misses the goal fail in the checks below and not run for ever.
    for (int32_t i = 0; i < 500 && theLevel()->getCountdown() < 0; ++i)
    {
        step();
    }
    stick.axes[sf::Joystick::X] = 0.0f;
    zv::InputManager::instance().pollInput();
    step();
    const int32_t runSteps = theLevel()->getCourse()->getAttempt().getSteps();
    ASSERT_EQ(theLevel()->getCourse()->getAttempt().getEnd(), RunEnd::Won);
    // Waits out the win, so that Archive is reached, and then gives it up. That leaves one level
    // with a kept run and one without.
    step(PAUSE_STEPS + 1);
    key(Key::Q);
    step();
    // The manager was given the address of a local object, so it must let go of it before the test
    // ends.
    zv::InputManager::instance().setJoystickState(nullptr);

    // Both files are read as text before the replay, to be compared with what is there after it.
    const std::string kept = zvtest::readFile(SavedGame::instance().getBestRuns()->pathOf(0));
    const std::string last = zvtest::readFile(SavedGame::instance().getBestRuns()->getFolder() + "/" + LAST_RUN_FILE);
    ASSERT_FALSE(kept.empty());
    LevelsScreen* screen = levelsScreen();
    // Archive is in the list because Dock was won, but it has no win of its own. V there gives a
    // notice and starts nothing.
    key(Key::Down);
    key(Key::V);
    EXPECT_EQ(screen->getNotice(), LEVELS_NO_RUN) << "Archive has no kept run";
    EXPECT_EQ(countOf(REPLAY_TYPE), 0);
    key(Key::Up);
    key(Key::V);
    step();
    auto* replay = dynamic_cast<Replay*>(only(REPLAY_TYPE));
    ASSERT_NE(replay, nullptr);
    ASSERT_NE(theLevel(), nullptr);
    EXPECT_EQ(theLevel()->getCurrentLevel(), 0);
    int32_t steps = 0;
    std::string message;
    // Counts the steps until the replay has gone back to the title by itself. The limit of 1000
    // ends the loop if it never does.
    for (; steps < 1000 && countOf(TITLE_SCREEN_TYPE) == 0; ++steps)
    {
        // The message is copied before each step, since the replay goes in one of them and its
        // pointer must not be used after that. The last copy is the one checked.
        if (only(REPLAY_TYPE) != nullptr)
        {
            message = replay->getMessage();
        }
        step();
    }
    // rfind() from position 0 equal to 0 means that the message starts with this text. More may
    // follow it.
    EXPECT_EQ(message.rfind("replay of \"Dock\": won at step " + std::to_string(runSteps) + ", as recorded", 0), 0u)
        << message;
    EXPECT_EQ(countOf(TITLE_SCREEN_TYPE), 1);
    EXPECT_EQ(countOf(REPLAY_TYPE), 0);
    EXPECT_EQ(countOf(LEVEL_TYPE), 0);
    EXPECT_FALSE(zv::GameManager::instance().isGameOver());
    // Won as recorded, then what follows shown for the replay's after-steps; the name screen's
    // and the removals' few steps aside.
    EXPECT_NEAR(steps, TRANSITION_STEPS + runSteps + REPLAY_AFTER_STEPS, 3);
    // Watching keeps nothing: the best, the last attempt and the progress are as they were.
    EXPECT_EQ(zvtest::readFile(SavedGame::instance().getBestRuns()->pathOf(0)), kept);
    EXPECT_EQ(zvtest::readFile(SavedGame::instance().getBestRuns()->getFolder() + "/" + LAST_RUN_FILE), last);
    // Dock was won and Archive given up, so level 1 is still the one to continue.
    EXPECT_EQ(SavedGame::instance().getProgress()->getContinueLevel(), 1);

    // The back key leaves a replay at once, for the title too.
    levelsScreen();
    key(Key::V);
    // Three steps only, so that the replay is still running when Q is pressed.
    step(3);
    key(Key::Q);
    step(2);
    EXPECT_EQ(countOf(TITLE_SCREEN_TYPE), 1);
    EXPECT_EQ(countOf(REPLAY_TYPE), 0);
    EXPECT_EQ(countOf(LEVEL_TYPE), 0);
    EXPECT_FALSE(zv::GameManager::instance().isGameOver());
}

// Each case opens the list with the key bound to it and leaves it with another, and must end on
// the title each time.
TEST_F(LevelsAndHelp, EscapeAndTheRebindableKeysLeaveTheList)
{
    struct Case
    {
        const char* what;
        int32_t levelsKey; // the key bound to the levels action, then pressed on the title
        int32_t leaveKey;
    };
    const Case cases[] = {
        {"defaults, Escape", Key::L, Key::Escape},
        {"defaults, pad Back", Key::L, zv::padKey(zv::PadControl::Back)},
        {"levels on K", Key::K, Key::Q},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // setKeys() replaces the action's keys and does not add to them, which is why L must stop
        // working once K is bound.
        ASSERT_EQ(gameActions().setKeys(static_cast<zv::ActionId>(GameAction::Levels), &c.levelsKey, 1), 0);
        if (c.levelsKey != Key::L)
        {
            fromTitle(Key::L);
            EXPECT_EQ(countOf(LEVELS_SCREEN_TYPE), 0) << "L is no longer the levels key";
        }
        fromTitle(c.levelsKey);
        ASSERT_EQ(countOf(LEVELS_SCREEN_TYPE), 1);
        step();
        key(c.leaveKey);
        step();
        EXPECT_EQ(countOf(LEVELS_SCREEN_TYPE), 0);
        EXPECT_EQ(countOf(TITLE_SCREEN_TYPE), 1);
    }
}

// The level has its own pause in its course, apart from the game's paused flag. The help sets only
// the flag, and the test follows both through the help, a pause and the title.
TEST_F(LevelsAndHelp, F1HoldsTheLevelStillAndTheSameKeyGoesOn)
{
    zv::GameManager& game = zv::GameManager::instance();
    // Constructing it is enough: it joins the world's objects by itself and hears the keys from
    // there.
    new GlobalKeys();
    fromTitle(Key::Space);
    finishTransition();
    Level* level = theLevel();
    ASSERT_NE(level, nullptr);

    key(Key::F1);
    EXPECT_TRUE(HelpScreen::isShown());
    EXPECT_TRUE(game.isPaused()) << "the loop sends no steps to a level under the help";
    // The level's keys wait under the help.
    key(Key::P);
    key(Key::R);
    // The game's flag is set by the help either way, so only the course's own flag tells whether P
    // got through to the level.
    EXPECT_FALSE(level->getCourse()->isPaused());
    EXPECT_FALSE(level->isRestarting());
    key(Key::F1);
    EXPECT_FALSE(HelpScreen::isShown());
    EXPECT_FALSE(game.isPaused());

    // Over a pause the help leaves the game paused, its banner still up.
    key(Key::P);
    ASSERT_TRUE(level->getCourse()->isPaused());
    key(Key::F1);
    // The second press closes the help again. It must put back the pause it found; if it just
    // cleared the flag, a paused level would start to move under its banner.
    key(Key::F1);
    EXPECT_TRUE(game.isPaused());
    EXPECT_EQ(countOf(PAUSE_BANNER_TYPE), 1);
    key(Key::P);
    EXPECT_FALSE(game.isPaused());

    // On the title the help holds the keys too: Space starts nothing under it.
    key(Key::Q);
    step();
    key(Key::F1);
    key(Key::Space);
    EXPECT_EQ(countOf(LEVEL_TYPE), 0);
    key(Key::F1);
    step();
    EXPECT_EQ(countOf(HELP_SCREEN_TYPE), 0) << "a hidden help goes at the next step";
}

// Three ways to bind are set up: two keys for the pause, another key for the help, and none for
// the view. The texts must follow the key table and not the defaults.
TEST_F(LevelsAndHelp, HelpAndHintsShowTheKeysBound)
{
    new GlobalKeys();
    const int32_t pause[] = {Key::K, Key::Numpad5};
    ASSERT_EQ(gameActions().setKeys(static_cast<zv::ActionId>(GameAction::Pause), pause, 2), 0);
    const int32_t help = Key::H;
    ASSERT_EQ(gameActions().setKeys(static_cast<zv::ActionId>(GameAction::Help), &help, 1), 0);
    // NO_KEY given as the one key leaves the action without any, which the help shows as "(no
    // key)".
    const int32_t none = zv::NO_KEY;
    ASSERT_EQ(gameActions().setKeys(static_cast<zv::ActionId>(GameAction::View), &none, 1), 0);

    key(Key::F1);
    EXPECT_FALSE(HelpScreen::isShown()) << "F1 is no longer the help key";
    key(Key::H);
    auto* screen = dynamic_cast<HelpScreen*>(only(HELP_SCREEN_TYPE));
    ASSERT_NE(screen, nullptr);
    const std::vector<std::string>& lines = screen->getLines();
    // The action's name is padded to 12 columns and its keys follow, parted by commas: "pause" and
    // 7 spaces, then "K, Numpad5". The lines are searched for one by one, so their order does not
    // matter.
    for (const char* expected : {"pause       K, Numpad5", "view        (no key)", "help        H", "H hides this",
                                 "up          W, Up, PadUp", "levels      L"})
    {
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
    }
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(), [](const std::string& line) { return line.rfind("editor", 0) == 0; }),
        0)
        << "the editor's fixed keys are its own help's";
    key(Key::H);
    // The help lists both of the pause's keys, but the banner's short line names only the first.
    EXPECT_EQ(PauseBanner().getKeysLine(), "K resume, R restart level, Q give up");
}

// The title has two hint lines, and an empty string means that the picture's own text stands. One
// changed key makes its whole line be written anew, with the unchanged keys in it, and leaves the
// other line empty.
TEST_F(LevelsAndHelp, TheTitlesHintsAreWrittenOverThePictureOnlyForKeysRebound)
{
    struct Case
    {
        const char* what;
        GameAction action;
        int32_t key;
        std::vector<std::string> hints;
    };
    const Case cases[] = {
        {"defaults", GameAction::Start, Key::Space, {"", ""}},
        {"a key the hints do not name", GameAction::Restart, Key::T, {"", ""}},
        {"start on Enter", GameAction::Start, Key::Enter, {"Enter to start     W A S D to sneak     Q to quit", ""}},
        {"left on J", GameAction::MoveLeft, Key::J, {"Space to start     W J S D to sneak     Q to quit", ""}},
        {"help on H", GameAction::Help, Key::H, {"", "O options     L levels     H help"}},
        {"options on F2", GameAction::Options, Key::F2, {"", "F2 options     L levels     F1 help"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts from the default table, or the key bound by the case before would show
        // in its hints too.
        ASSERT_EQ(gameActions().setTable(defaultGameActions(), defaultGameActionCount()), 0);
        ASSERT_EQ(gameActions().setKeys(static_cast<zv::ActionId>(c.action), &c.key, 1), 0);
        auto* title = new TitleScreen();
        EXPECT_EQ(title->getKeyHints(), c.hints);
        zv::WorldManager::instance().scheduleRemoval(title);
        step();
    }
}

TEST_F(LevelsAndHelp, ALayoutNamingTheDefaultMoveKeysGetsTheBoundOnesOverThem)
{
    // The keys stand twice in one row, to show that each place gets a hint of its own.
    writeLevelFile("level0-layout.txt", "=====\n|   W A S D to sneak   W A S D|\n");
    struct Case
    {
        const char* what;
        std::vector<int32_t> up; // the up action's keys
        std::vector<std::string> hints;
    };
    const Case cases[] = {
        {"defaults: the layout as it is", {Key::W, Key::Up}, {}},
        {"up on I", {Key::I}, {"I A S D", "I A S D"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(gameActions().setKeys(static_cast<zv::ActionId>(GameAction::MoveUp), c.up.data(),
                                        static_cast<int32_t>(c.up.size())),
                  0);
        fromTitle(Key::Space);
        finishTransition();
        std::vector<std::string> hints;
        std::vector<zv::Vector> places;
        for (zv::Object* object : zv::WorldManager::instance().getObjects())
        {
            // The hints are found among all the world's objects, since the level does not list
            // them as entities.
            if (const auto* hint = dynamic_cast<const KeyHint*>(object))
            {
                hints.push_back(hint->getText());
                places.push_back(hint->getPosition());
            }
        }
        EXPECT_EQ(hints, c.hints);
        // The case with the default keys has no hints, so the places are looked at only when there
        // are two to index.
        if (places.size() == 2)
        {
            // In the layout's second row the border is column 0 and three spaces follow, so the
            // first W is at 4. "W A S D to sneak" takes 16 columns, to 19, and after three more
            // spaces the second W is at 23.
            EXPECT_EQ(places[0], zv::Vector(4.0f, 1.0f));
            EXPECT_EQ(places[1], zv::Vector(23.0f, 1.0f));
        }
        // Not among the level's actors, so recorded runs' digests stay as they were.
        EXPECT_TRUE(std::none_of(theLevel()->getEntities().begin(), theLevel()->getEntities().end(),
                                 [](const zv::Object* e) { return dynamic_cast<const KeyHint*>(e) != nullptr; }));
        key(Key::Q);
        step(2);
        EXPECT_EQ(countOf(KEY_HINT_TYPE), 0) << "the hints go with the level";
    }
}

TEST_F(LevelsAndHelp, TheSettingsFilesMistakesShowOnTheFirstTitleForAFewSeconds)
{
    std::string text = "zorvane settings 1\njump = J\nup = I\nup = NoSuchKey\n";
    for (int32_t i = 0; i < 6; ++i)
    {
        text += "bad line\n";
    }
    zvtest::writeFile(zv::SavedFile::configPathFor(SETTINGS_FILE), text);
    // SetUp loaded the saved game before this file was written, so it has to be loaded again to
    // read it.
    SavedGame::instance().unload();
    SavedGame::instance().load();
    auto* title = new TitleScreen();
    const std::vector<std::string> expected = {
        "settings.txt line 2: unknown action or setting \"jump\"; line skipped",
        "settings.txt line 4: unknown key \"NoSuchKey\" for up; its default kept",
        "settings.txt line 5: expected \"name = value\"; line skipped",
        "settings.txt line 6: expected \"name = value\"; line skipped",
        "... and 4 more in the log", // 8 mistakes, 4 shown
    };
    EXPECT_EQ(title->getMistakeRows(), expected);
    // Checks the time on both sides of its end: the rows still stand one step before
    // TITLE_MISTAKE_STEPS and are gone at it.
    step(TITLE_MISTAKE_STEPS - 1);
    EXPECT_EQ(title->getMistakeRows().size(), expected.size());
    step();
    EXPECT_TRUE(title->getMistakeRows().empty());
    // Going to the list and back makes a new title, which must not show the mistakes again
    // although the settings are still loaded.
    key(Key::L);
    step();
    key(Key::Q);
    step();
    auto* again = dynamic_cast<TitleScreen*>(only(TITLE_SCREEN_TYPE));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->getMistakeRows().empty()) << "told once";
}

TEST_F(LevelsAndHelp, MuteAndGhostsShowAShortNotice)
{
    auto* keys = new GlobalKeys();
    // The order matters, as each press flips what the one before it left. Both pairs end where
    // they began, with the sound on and the ghosts hidden.
    const struct
    {
        int32_t key;
        const char* notice;
    } presses[] = {{Key::M, "Sound off"}, {Key::M, "Sound on"}, {Key::G, "Ghosts shown"}, {Key::G, "Ghosts hidden"}};
    for (const auto& press : presses)
    {
        SCOPED_TRACE(press.notice);
        key(press.key);
        EXPECT_EQ(keys->getNotice(), press.notice);
        // The notice stands for NOTICE_STEPS steps from the press: it is still there one step
        // before that, and empty at it.
        step(NOTICE_STEPS - 1);
        EXPECT_EQ(keys->getNotice(), press.notice);
        step();
        EXPECT_EQ(keys->getNotice(), "");
    }
}

TEST_F(LevelsAndHelp, TheEditorsGlobalKeysLeaveF1ToTheEditor)
{
    // With false the object leaves the help key alone, so F1 neither shows the game's help nor
    // pauses anything.
    new GlobalKeys(false);
    key(Key::F1);
    EXPECT_FALSE(HelpScreen::isShown());
    EXPECT_FALSE(zv::GameManager::instance().isPaused());
}

} // namespace
