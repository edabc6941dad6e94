// SPDX-License-Identifier: MIT
#include "Camera.h"
#include "CatchMark.h"
#include "Course.h"
#include "EventGameover.h"
#include "EventKeyboard.h"
#include "EventMouse.h"
#include "EventStep.h"
#include "EventWin.h"
#include "FlowTestSupport.h"
#include "GameManager.h"
#include "Goal.h"
#include "Guard.h"
#include "Level.h"
#include "PauseBanner.h"
#include "Player.h"
#include "ResourceManager.h"
#include "Tile.h"
#include "TitleScreen.h"
#include "TransitionScreen.h"
#include "WinScreen.h"
#include "WorldManager.h"

#include <SFML/Window/Keyboard.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using flowtest::countOf;
using flowtest::finishTransition;
using flowtest::key;
using flowtest::only;
using flowtest::step;
using flowtest::theLevel;
using flowtest::tileCharacters;

namespace
{

// The pause between a win or a capture and what follows: ten steps count down, the eleventh acts.
constexpr int32_t PAUSE_STEPS = 10;

// Which of the game's states the world is in, as a short text: the objects present, and for a
// transition its name, for play the loaded level's tiles.
std::string state()
{
    // Each part ends in a space and the parts come in a fixed order, so a whole world compares as
    // one string: a level whose first transition is up reads "level*1 transition(Dock)". A world
    // with none of these objects gives an empty text. Types not looked for here, such as the pause
    // banner, leave no trace and need a check of their own.
    std::string text;
    if (countOf(TITLE_SCREEN_TYPE) > 0)
    {
        text += "title*" + std::to_string(countOf(TITLE_SCREEN_TYPE)) + " ";
    }
    if (countOf(LEVEL_TYPE) > 0)
    {
        text += "level*" + std::to_string(countOf(LEVEL_TYPE)) + " ";
    }
    for (zv::Object* object : zv::WorldManager::instance().objectsOfType(TRANSITION_SCREEN_TYPE))
    {
        text += "transition(" + static_cast<TransitionScreen*>(object)->getLevelName() + ") ";
    }
    for (zv::Object* object : zv::WorldManager::instance().objectsOfType(WIN_SCREEN_TYPE))
    {
        text += "win(" + std::to_string(static_cast<WinScreen*>(object)->getSeconds()) + ") ";
    }
    // Without tiles the part is left out, so a level just cleared and a level whose layout file is
    // missing both read "level*1".
    if (countOf(TILE_TYPE) > 0)
    {
        text += "tiles(" + tileCharacters() + ") ";
    }
    // pop_back() on an empty string is undefined behaviour, so the trailing space is dropped only
    // when some part was added.
    if (!text.empty())
    {
        text.pop_back();
    }
    return text;
}

// The tests drive the game from outside: they write level files, press keys or broadcast events,
// run steps and compare state(). A key press or an event starts something, and the steps after it
// carry it out, so the exact number of steps between two checks is part of what is tested.
class LevelFlow : public flowtest::RunFolderTest
{
protected:
    // Space on the title screen (made first if there is none) and the step of that pass: the
    // transition screen of level 0 has then counted one step.
    Level* startGame()
    {
        // After Q the title screen is already there and is used again, which is how a second game
        // in the same world starts. After WorldManager::stop() there is none, so loops over cases
        // get a new one here.
        if (countOf(TITLE_SCREEN_TYPE) == 0)
        {
            new TitleScreen();
            step();
        }
        key(sf::Keyboard::Space);
        step();
        return theLevel();
    }

    // Steps until the transition screen has loaded its level (its timing has tests of its own).
    // Q takes the game to one title screen, and nothing comes after it (a level loading late, a
    // second title); then the world is cleared for the next case.
    void expectQLeavesForOneTitle()
    {
        key(sf::Keyboard::Q);
        step();
        EXPECT_EQ(state(), "title*1");
        // Two transition lengths outlast the rest of a pause and a whole transition after it, so a
        // countdown or screen that survived Q would show up in the second check.
        step(2 * TRANSITION_STEPS);
        EXPECT_EQ(state(), "title*1");
        zv::WorldManager::instance().stop();
    }

    // Stops one step short of the act: ten steps bring the countdown from 10 to 0, and the caller
    // runs the eleventh. In between, the caller can move the clock, press Q or check that nothing
    // has happened yet.
    void winAndPause()
    {
        zv::WorldManager::instance().broadcast(EventWin());
        step(PAUSE_STEPS);
    }

    // The clock moves when a test calls setNow() or advance(), not with the steps. A test that
    // leaves it alone therefore sees a play time of 0 seconds, as in "win(0)".
    zvtest::FakePlatform m_platform;
};

// Walks through a whole game of three levels. Pass n wins level n and expects afterPause[n]: the
// names of levels 1 and 2, then the win screen, since no fourth name follows.
TEST_F(LevelFlow, WinningEveryLevelShowsTheNextNamesThenTheWinScreen)
{
    writeLevels({"Dock", "Archive", "Vault"});
    Level* level = startGame();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(state(), "level*1 transition(Dock)");
    finishTransition();
    EXPECT_EQ(state(), "level*1 tiles(=0=|0|)");

    const char* const afterPause[] = {"level*1 transition(Archive)", "level*1 transition(Vault)", "win(0)"};
    for (int32_t n = 0; n < 3; ++n)
    {
        SCOPED_TRACE("level " + std::to_string(n));
        zv::WorldManager::instance().broadcast(EventWin());
        // The countdown is set while the event is handled, before a step has run.
        EXPECT_EQ(level->getCountdown(), PAUSE_STEPS);
        // This first step already belongs to the pause: 1 here and PAUSE_STEPS - 1 = 9 below make
        // the ten counting steps, and the one after them acts.
        step();
        EXPECT_EQ(state(), "level*1") << "the level is cleared at once";
        step(PAUSE_STEPS - 1);
        EXPECT_EQ(state(), "level*1") << "nothing happens during the pause";
        step();
        EXPECT_EQ(state(), afterPause[n]) << "the eleventh step acts";
        // After the third win the level is gone from the world, so the pointer may be used only
        // while a next level follows.
        if (n < 2)
        {
            EXPECT_EQ(level->getCurrentLevel(), n + 1);
            EXPECT_EQ(level->getCountdown(), -1);
            finishTransition();
            // The layouts carry their level's number, which shows that the right file was loaded:
            // after the win of level 0, n is 0, the digit is '1' and the tiles read "=1=|1|".
            const char digit = static_cast<char>('1' + n);
            EXPECT_EQ(state(), std::string("level*1 tiles(=") + digit + "=|" + digit + "|)");
        }
    }
    // The win screen must stay by itself, with no late transition or title beside it.
    step(2 * TRANSITION_STEPS);
    EXPECT_EQ(state(), "win(0)");
}

// Level 1 is reached by a win first. A capture in level 0 could not tell a replay of the same
// level from a game started over.
TEST_F(LevelFlow, CaptureReplaysTheSameLevelReadAgainFromItsFiles)
{
    writeLevels({"Dock", "Archive", "Vault"});
    Level* level = startGame();
    finishTransition();
    winAndPause();
    step();
    finishTransition();
    ASSERT_EQ(state(), "level*1 tiles(=1=|1|)");

    // The file changes while its level is being played. The tiles "|x|" after the replay prove
    // that the layout is read from disk again and not kept from the first load.
    writeLevelFile("level1-layout.txt", "|x|");
    zv::WorldManager::instance().broadcast(EventGameover());
    EXPECT_TRUE(level->isCaught());
    step(PAUSE_STEPS);
    EXPECT_EQ(state(), "level*1");
    step();
    EXPECT_EQ(state(), "level*1 transition(Archive)");
    EXPECT_EQ(level->getCurrentLevel(), 1);
    finishTransition();
    EXPECT_EQ(state(), "level*1 tiles(|x|)");
    EXPECT_EQ(level->getCurrentLevel(), 1);
}

// With a single name, the level after the win lies past the end of the list, so the eleventh step
// brings the win screen with no transition before it.
TEST_F(LevelFlow, WinningTheOnlyLevelLeadsStraightToTheWinScreen)
{
    writeLevels({"Solo"});
    startGame();
    finishTransition();
    winAndPause();
    EXPECT_EQ(state(), "level*1");
    step();
    EXPECT_EQ(state(), "win(0)");
}

// The cases sit on both sides of a full second: 999 ms gives 0 and 1000 ms gives 1, and 59900 ms
// gives 59, so the rest is cut off and not rounded.
TEST_F(LevelFlow, PlayTimeIsWholeSecondsSinceTheGameStarted)
{
    struct Case
    {
        int64_t milliseconds;
        int32_t seconds;
    };
    const Case cases[] = {{0, 0}, {999, 0}, {1000, 1}, {59900, 59}, {125000, 125}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.milliseconds);
        writeLevels({"Solo"});
        // The start is set to a moment other than zero, so a win screen showing the clock's own
        // reading instead of the time since the start would fail, even in the case of 0 ms.
        m_platform.setNow(1000000);
        startGame();
        finishTransition();
        winAndPause();
        // Only the moment the last level is won counts: steps take no wall time here.
        m_platform.advance(c.milliseconds);
        step();
        const auto* win = dynamic_cast<WinScreen*>(only(WIN_SCREEN_TYPE));
        ASSERT_NE(win, nullptr);
        EXPECT_EQ(win->getSeconds(), c.seconds);
        // Takes the win screen away. The next case then starts from a new title screen, and only()
        // finds a single win screen.
        zv::WorldManager::instance().stop();
    }
}

// The game manager's pauses are not play time: the win screen leaves them out.
TEST_F(LevelFlow, PlayTimeLeavesOutThePauses)
{
    writeLevels({"Solo"});
    m_platform.setNow(1000000);
    startGame();
    // The transition screen is still up here, and its time counts as play time.
    m_platform.advance(1500);
    zv::GameManager& game = zv::GameManager::instance();
    game.setPaused(true);
    m_platform.advance(40000);
    game.setPaused(false);
    finishTransition();
    winAndPause();
    m_platform.advance(1000);
    // The second pause falls into the level's own countdown, just before the step that ends the
    // game, so a stop at that point must be left out too.
    game.setPaused(true);
    m_platform.advance(90000);
    game.setPaused(false);
    step();
    const auto* win = dynamic_cast<WinScreen*>(only(WIN_SCREEN_TYPE));
    ASSERT_NE(win, nullptr);
    // 1500 ms before the first pause and 1000 ms after it make 2500 ms, shown as 2. With the
    // pauses of 40000 and 90000 ms counted in, it would be 132.
    EXPECT_EQ(win->getSeconds(), 2);
}

TEST_F(LevelFlow, QDuringThePauseReturnsToTheTitleAndNothingFollows)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> names;
        bool caught;
        // Steps run between the ending and the Q press. With 0, Q comes before the level has been
        // cleared; with PAUSE_STEPS the countdown stands at 0, and the step that handles Q is the
        // one that would otherwise start the next level, replay this one or show the win screen.
        int32_t stepsIntoPause;
    };
    const Case cases[] = {
        {"win, first step of the pause", {"A", "B"}, false, 0},
        {"capture, middle of the pause", {"A", "B"}, true, 5},
        // Q then the step that would act, in one pass of the loop.
        {"win, countdown at 0", {"A", "B"}, false, PAUSE_STEPS},
        {"capture, countdown at 0", {"A", "B"}, true, PAUSE_STEPS},
        {"last level won, countdown at 0", {"A"}, false, PAUSE_STEPS},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        writeLevels(c.names);
        startGame();
        finishTransition();
        if (c.caught)
        {
            zv::WorldManager::instance().broadcast(EventGameover());
        }
        else
        {
            zv::WorldManager::instance().broadcast(EventWin());
        }
        step(c.stepsIntoPause);
        expectQLeavesForOneTitle();
    }
}

TEST_F(LevelFlow, QDuringATransitionTakesTheScreenAlongAndNoLevelAppears)
{
    writeLevels({"Dock"});
    // Q right away, in the middle, and when the next step would load the level (the step of the
    // Space press has already been counted).
    for (int32_t steps : {0, 50, TRANSITION_STEPS - 2})
    {
        SCOPED_TRACE(steps);
        startGame();
        step(steps);
        // Makes sure the screen is still counting. Had the level loaded already, Q would be tested
        // during play, which is a different case.
        ASSERT_EQ(state(), "level*1 transition(Dock)");
        expectQLeavesForOneTitle();
    }
}

TEST_F(LevelFlow, QWhilePlayingClearsTheLevelAndShowsOneTitle)
{
    writeLevels({"Dock", "Archive"});
    startGame();
    finishTransition();
    // Two presses handled in one pass.
    key(sf::Keyboard::Q);
    key(sf::Keyboard::Q);
    step();
    // The first Q already makes the level leave; the second, handled in the same pass, must not
    // bring a second title screen, which would read "title*2".
    EXPECT_EQ(state(), "title*1");
}

// The first game is left halfway, in the transition to level 1 and with 90 seconds on its clock,
// so that a level number or start time carried over into the second game would be seen.
TEST_F(LevelFlow, AGameStartedAgainBeginsAtLevelZeroWithAFreshClock)
{
    writeLevels({"Dock", "Archive"});
    m_platform.setNow(5000000);
    startGame();
    finishTransition();
    winAndPause();
    step();
    m_platform.advance(90000);
    key(sf::Keyboard::Q);
    step();
    ASSERT_EQ(state(), "title*1");

    // The first name changes between the games. "Pier" in the next transition shows that the list
    // is read again for a new game.
    writeLevels({"Pier", "Archive"});
    Level* level = startGame();
    EXPECT_EQ(state(), "level*1 transition(Pier)");
    EXPECT_EQ(level->getCurrentLevel(), 0);
    finishTransition();
    winAndPause();
    step();
    finishTransition();
    winAndPause();
    m_platform.advance(2500);
    step();
    // Only the 2500 ms of the second game count. With the first game's 90000 ms added, the text
    // would be "win(92)".
    EXPECT_EQ(state(), "win(2)");
}

// The level a tool stages (the editor's preview, the level checker) runs with no course: its own
// files and win/catch flow, and nothing of the game around it.
TEST_F(LevelFlow, ALevelWithNoCourseKeepsItsOwnFlowAndNoneOfTheGames)
{
    // The music is looked up and dereferenced below, so it has to be loaded. A failed ASSERT
    // inside a helper returns from the helper alone; this wrapper makes it end the test as well.
    ASSERT_NO_FATAL_FAILURE(loadAudio());
    writeLevels({"Dock", "Archive"});
    writeLevelFile("level0-entities.txt", "player\npos 10 5\nend\n");
    // The null course is what sets this level apart from one made with Level(), which reads the
    // list of names.
    Level* level = new Level(nullptr);
    EXPECT_EQ(level->getCourse(), nullptr);
    EXPECT_NE(zv::ResourceManager::instance().findMusic("ingame")->getStatus(), sf::SoundSource::Playing);
    EXPECT_EQ(level->getLevelCount(), 0) << "no list is read";
    level->loadLevel(Level::filePrefix(0));
    step();
    const size_t actors = level->getEntities().size();
    ASSERT_EQ(actors, 1u) << "the player, and no ghost or key hint beside it";
    // Neither key may have an effect here: P brings no pause and no banner, and R starts no
    // countdown and leaves the number of entities as it was. Three steps give a delayed effect
    // time to appear.
    for (const int32_t code : {sf::Keyboard::P, sf::Keyboard::R})
    {
        SCOPED_TRACE(code);
        key(code);
        step(3);
        EXPECT_FALSE(zv::GameManager::instance().isPaused());
        EXPECT_EQ(countOf(PAUSE_BANNER_TYPE), 0);
        EXPECT_EQ(level->getCountdown(), -1);
        EXPECT_EQ(level->getEntities().size(), actors);
    }
    // The ending itself belongs to the level and not to the course, so the capture flag, the
    // countdown and the clearing work the same without one.
    zv::WorldManager::instance().broadcast(EventGameover());
    EXPECT_TRUE(level->isCaught());
    EXPECT_EQ(level->getCountdown(), PAUSE_STEPS);
    step();
    EXPECT_EQ(state(), "level*1") << "cleared at once, as in the game";
}

TEST_F(LevelFlow, EventsThatChangeNothing)
{
    writeLevels({"Dock"});
    Level* level = new Level();
    struct Case
    {
        const char* what;
        // A reference keeps the event's derived type. A plain zv::Event member would slice it, and
        // the level could no longer tell a key press from a step.
        const zv::Event& event;
        int result;
    };
    const zv::EventStep stepEvent;
    const zv::EventMouse mouse(zv::MouseAction::ButtonPressed, 0, zv::Vector(10.0f, 10.0f));
    const zv::EventKeyboard qReleased(zv::KeyboardAction::Released, sf::Keyboard::Q);
    const zv::EventKeyboard spacePressed(zv::KeyboardAction::Pressed, sf::Keyboard::Space);
    const zv::Event bare;
    const Case cases[] = {
        {"step while idle", stepEvent, 1}, {"mouse", mouse, 0},     {"Q released", qReleased, 1},
        {"another key", spacePressed, 1},  {"bare event", bare, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A case that made the level leave has had it deleted: the next must not use it.
        ASSERT_TRUE(zv::WorldManager::instance().objectsOfType(LEVEL_TYPE).contains(level));
        // The handler is called directly to see its result: 1 for the step and the two keyboard
        // events, though they change nothing, and 0 for the mouse and the bare event.
        EXPECT_EQ(level->handleEvent(c.event), c.result);
        EXPECT_EQ(level->getCountdown(), -1);
        EXPECT_FALSE(level->isLeaving());
        EXPECT_EQ(level->getTransition(), nullptr);
        // A change put off to the end of a step would escape the checks above, so the world is
        // looked at once more after one.
        step();
        EXPECT_EQ(state(), "level*1");
    }
}

// Win and capture share one countdown and one flag. An ending that arrives while another is
// pending overwrites both, whichever kind came first.
TEST_F(LevelFlow, TheLastOfSeveralEndingsInOneStepDecidesAndEachRestartsThePause)
{
    writeLevels({"A", "B"});
    Level* level = startGame();
    finishTransition();
    zv::WorldManager& world = zv::WorldManager::instance();

    EXPECT_EQ(world.broadcast(EventWin()), 1);
    EXPECT_EQ(world.broadcast(EventGameover()), 1);
    EXPECT_TRUE(level->isCaught());
    // Seven steps bring the countdown from 10 to 3. Without a restart the level would act on the
    // fourth step after this, well within the ten quiet steps checked below.
    step(7);
    // A second ending while the pause runs starts it again.
    world.broadcast(EventGameover());
    world.broadcast(EventWin());
    EXPECT_FALSE(level->isCaught());
    EXPECT_EQ(level->getCountdown(), PAUSE_STEPS);
    step(PAUSE_STEPS);
    EXPECT_EQ(state(), "level*1");
    step();
    // The win came last, so the next level follows. Had the capture decided, the name would be "A"
    // again.
    EXPECT_EQ(state(), "level*1 transition(B)");
}

TEST_F(LevelFlow, AnEndingDuringATransitionTakesTheScreenAlong)
{
    writeLevels({"A", "B"});
    startGame();
    // With the step counted in startGame() the screen is four steps short of loading. If it
    // outlived the capture, it would load its level in the middle of the ten-step pause.
    step(TRANSITION_STEPS - 5);
    zv::WorldManager::instance().broadcast(EventGameover());
    step();
    EXPECT_EQ(state(), "level*1");
    step(PAUSE_STEPS);
    // This is a new transition, started by the eleventh step after the capture. It names level 0
    // again because a capture does not move on.
    EXPECT_EQ(state(), "level*1 transition(A)");
    finishTransition();
    EXPECT_EQ(state(), "level*1 tiles(=0=|0|)");
}

TEST_F(LevelFlow, ALevelNumberOutsideTheListShowsNoNameAndTheGameStillEnds)
{
    writeLevels({"A", "B"});
    // The list has the numbers 0 and 1, so 2 is just past its end, 7 far past it and -1 before it.
    for (int32_t n : {2, 7, -1})
    {
        SCOPED_TRACE(n);
        Level* level = new Level();
        level->startLevel(n);
        ASSERT_EQ(state(), "level*1 transition()");
        // The file prefix is built from the number alone, so it exists without a name. No such
        // files were written, and after the transition the level has no tiles.
        EXPECT_EQ(level->getTransition()->getFilePrefix(), "levels/level" + std::to_string(n));
        finishTransition();
        EXPECT_EQ(state(), "level*1");
        zv::WorldManager::instance().broadcast(EventWin());
        step(PAUSE_STEPS + 1);
        // Past the end of the list a win ends the game instead of walking on for ever.
        EXPECT_EQ(state(), n < 0 ? "level*1 transition(A)" : "win(0)");
        zv::WorldManager::instance().stop();
    }
}

TEST_F(LevelFlow, StartingALevelReplacesATransitionStillCounting)
{
    writeLevels({"A", "B"});
    Level* level = new Level();
    level->startLevel(0);
    step(30);
    level->startLevel(1);
    // The replaced screen needs a step to leave the world, so this one runs before the state is
    // compared. One transition is left, the one for level 1.
    step();
    EXPECT_EQ(state(), "level*1 transition(B)");
    finishTransition();
    EXPECT_EQ(state(), "level*1 tiles(=1=|1|)");
}

// No level files are written here. The list then counts as one level with an empty name, so the
// title still leads to a transition, to a level without tiles, and back on Q.
TEST_F(LevelFlow, MissingFilesLeaveAGameThatStillRunsAndReturns)
{
    startLog();
    Level* level = startGame();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->getLevelCount(), 1);
    EXPECT_EQ(state(), "level*1 transition()");
    finishTransition();
    EXPECT_EQ(state(), "level*1");
    key(sf::Keyboard::Q);
    step();
    EXPECT_EQ(state(), "title*1");
    const std::string log = stopLog();
    // The order shows when the files are opened: the list at the start of the game, the layout
    // once the transition is over. Only the beginning is compared, so further lines may follow.
    EXPECT_THAT(log, ::testing::StartsWith("Unable to open level file: levels/names.txt\n"
                                           "Unable to open level file: levels/level0-layout.txt\n"));
}

// The camera's fixture level played through the game's own flow, title screen to level, with the
// keys held as a player holds them: rushing for the goal is seen by the camera and ends in a
// game over; the checker's plan, which waits for the sweep, wins.
TEST_F(LevelFlow, TheCameraLevelCatchesARushAndLetsAPatientAgentThrough)
{
    const std::string fixture = ZV_FIXTURES_DIR "/levelcheck/camera/";
    zv::ResourceManager& resources = zv::ResourceManager::instance();
    const std::pair<const char*, const char*> sprites[] = {{"player-spr.txt", PLAYER_SPRITE},
                                                           {"player-walk-spr.txt", WALK_SPRITE},
                                                           {"goal-spr.txt", GOAL_SPRITE},
                                                           {"guard-sprite.txt", GUARD_SPRITE},
                                                           {"camera-spr.txt", CAMERA_SPRITE}};
    for (const auto& [file, label] : sprites)
    {
        // The test's own run folder gets level files alone, so the sprites are read from the real
        // one by full path. The labels must be those under which the objects look up their
        // sprites.
        ASSERT_EQ(resources.loadSprite(std::string(ZV_RUN_DIR) + "/sprites/" + file, label), 0) << file;
    }
    // Copies a fixture file into the test's levels folder, where the game reads it. A missing
    // fixture would give an empty file; the count of cameras below catches that for the entities.
    const auto copy = [&](const char* name)
    {
        std::ifstream in(fixture + name);
        std::ostringstream text;
        text << in.rdbuf();
        writeLevelFile(name, text.str());
    };
    copy("names.txt");
    copy("level0-layout.txt");
    copy("level0-entities.txt");

    // One part of a plan: these keys are held together for this many steps. An empty key list
    // means standing still.
    struct Stretch
    {
        std::vector<int32_t> keys;
        int32_t steps;
    };
    struct Case
    {
        const char* name;
        std::vector<Stretch> plan;
        bool won;
    };
    const int32_t D = sf::Keyboard::D;
    // The rush holds D from the first step. The plan waits 85 steps first, then moves for up to
    // 138 more, with short stretches of S and W along the way.
    const Case cases[] = {
        {"rushing right", {{{D}, 200}}, false},
        {"the checker's plan",
         {{{}, 85},
          {{D}, 45},
          {{D, sf::Keyboard::S}, 5},
          {{D}, 75},
          {{D, sf::Keyboard::W}, 8},
          {{D, sf::Keyboard::W}, 5}},
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Level* level = startGame();
        ASSERT_NE(level, nullptr);
        finishTransition();
        ASSERT_EQ(countOf(CAMERA_TYPE), 1);
        std::vector<int32_t> held;
        bool ended = false;
        bool markShown = false;
        for (const Stretch& stretch : c.plan)
        {
            // Old keys are released before the new ones go down. A key held in both stretches is
            // let go and pressed again without a step between, so it is down whenever a step runs.
            for (const int32_t code : held)
            {
                key(code, false);
            }
            for (const int32_t code : stretch.keys)
            {
                key(code, true);
            }
            held = stretch.keys;
            for (int32_t k = 0; k < stretch.steps && !ended; ++k)
            {
                step();
                markShown = markShown || countOf(CATCH_MARK_TYPE) > 0;
                // The countdown is -1 while the level is played, so 0 or more means a win or a
                // capture has happened. No further step runs then, as the flag ends this loop and
                // the later ones.
                ended = level->getCountdown() >= 0;
            }
        }
        // Keys still down would carry over into the next case and move its player from the start.
        for (const int32_t code : held)
        {
            key(code, false);
        }
        // Without an ending, isCaught() says nothing about the plan, so the case stops here if the
        // plan ran out first.
        ASSERT_TRUE(ended) << "the level went on";
        EXPECT_EQ(level->isCaught(), !c.won);
        EXPECT_EQ(markShown, !c.won) << "the red \"!\" over the camera";
        zv::WorldManager::instance().stop();
        zv::WorldManager::instance().start();
    }
}

} // namespace
