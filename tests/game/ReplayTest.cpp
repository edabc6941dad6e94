// SPDX-License-Identifier: MIT
// A run recorded by the game, played back by its replay: the agent takes the recorded moves, and
// the replay tells a run that ends as recorded from one that parts from the recording.
#include "Replay.h"

#include "Course.h"
#include "EventStep.h"
#include "FlowTestSupport.h"
#include "GameManager.h"
#include "Gamepad.h"
#include "Ghost.h"
#include "GlobalKeys.h"
#include "InputManager.h"
#include "Level.h"
#include "Player.h"
#include "Recording.h"
#include "SavedGame.h"
#include "TitleScreen.h"
#include "TransitionScreen.h"
#include "WinScreen.h"
#include "WorldManager.h"

#include <SFML/Window/Joystick.hpp>
#include <SFML/Window/Keyboard.hpp>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using flowtest::countOf;
using flowtest::key;
using flowtest::only;
using flowtest::step;
using flowtest::theLevel;

namespace
{

using Key = sf::Keyboard;

// A corridor won by walking right for about two seconds, with a guard pacing below the agent's
// way, too far down to see it, so the digests follow a moving guard.
class ReplayTest : public flowtest::RunFolderTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(zvtest::loadActorSprites()) << "run from the staged run folder";
        flowtest::RunFolderTest::SetUp();
        writeLevelFile("names.txt", "The Corridor");
        std::string layout = std::string(40, '=') + "\n";
        for (int row = 1; row < 11; ++row)
        {
            layout += "|" + std::string(38, ' ') + "|\n";
        }
        layout += std::string(40, '=');
        writeLevelFile("level0-layout.txt", layout);
        writeLevelFile("level0-entities.txt", "player\npos 5 5\nend\n\ngoal\npos 30 6\nend\n\n"
                                              "guard\npos 5 9.5\npath 5 9.5\npath 15 9.5\nend\n");
        zv::InputManager::instance().setJoystickState(&m_stick);
    }
    void TearDown() override
    {
        zv::InputManager::instance().setJoystickState(nullptr);
        zv::GameManager::instance().setGameOver(false);
        SavedGame::instance().unload();
        Ghost::setShown(false);
        flowtest::RunFolderTest::TearDown();
    }

    // The level played from the title with the stick held right until it is won.
    Recording playAWin()
    {
        new TitleScreen();
        step();
        key(Key::Space);
        m_stick.axes[sf::Joystick::X] = 80.0f;
        zv::InputManager::instance().pollInput();
        for (int32_t i = 0; i < 500 && !(theLevel() != nullptr && theLevel()->getCountdown() >= 0); ++i)
        {
            step();
        }
        m_stick.axes[sf::Joystick::X] = 0.0f;
        zv::InputManager::instance().pollInput();
        Level* level = theLevel();
        EXPECT_NE(level, nullptr);
        step(); // the step's update ends the attempt
        const Recording run = level != nullptr ? level->getCourse()->getAttempt() : Recording();
        // The win is kept as the pause after it ends; the win screen follows, and Space leaves it.
        step(LEVEL_END_PAUSE_STEPS);
        EXPECT_EQ(countOf(WIN_SCREEN_TYPE), 1);
        key(Key::Space);
        step();
        zv::WorldManager::instance().scheduleRemoval(only(TITLE_SCREEN_TYPE));
        step();
        return run;
    }

    // Plays the recording to its end and the steps after; returns the replay's status.
    int replay(const Recording& recording, std::string* message = nullptr)
    {
        auto* replay = new Replay(recording, 0);
        zv::GameManager& game = zv::GameManager::instance();
        for (int32_t i = 0; i < 2000 && !game.isGameOver(); ++i)
        {
            step();
        }
        EXPECT_TRUE(game.isGameOver()) << "the replay ends the game";
        const int status = replay->getStatus();
        if (message != nullptr)
        {
            *message = replay->getMessage();
        }
        return status;
    }

    flowtest::OnePad m_stick;
};

TEST_F(ReplayTest, AWinRecordedInTheGameReplaysAsRecorded)
{
    const Recording run = playAWin();
    ASSERT_EQ(run.getEnd(), RunEnd::Won);
    ASSERT_GT(run.getSteps(), 100);
    EXPECT_EQ(Recording::describeStretches(run.getStretches()), "D x" + std::to_string(run.getSteps()))
        << "held through the name screen, the stick steers from the first step to the win";
    ASSERT_EQ(run.getDigests().size(), static_cast<size_t>(run.getSteps() / Recording::DIGEST_EVERY_STEPS));
    EXPECT_NE(run.getDigests()[0].value, run.getDigests()[1].value) << "the guard walks between them";

    // The stick is let go: the recording alone steers, and the win screen follows the pause.
    m_stick.axes[sf::Joystick::X] = 0.0f;
    std::string message;
    int32_t winScreens = 0;
    auto* watcher = new zvtest::RecordingObject();
    watcher->onEvent = [&](const zv::Event& event)
    {
        if (event.getTypeName() == zv::STEP_EVENT && countOf(WIN_SCREEN_TYPE) > 0)
        {
            ++winScreens;
        }
    };
    EXPECT_EQ(replay(run, &message), REPLAY_WON) << message;
    EXPECT_EQ(message, "replay of \"The Corridor\": won at step " + std::to_string(run.getSteps()) + ", as recorded (" +
                           std::to_string(run.getDigests().size()) + " digests equal)");
    EXPECT_EQ(winScreens, REPLAY_AFTER_STEPS - LEVEL_END_PAUSE_STEPS - 1)
        << "the win screen shows for the rest of the steps after the run";
}

TEST_F(ReplayTest, ARunThatPartsFromItsRecordingNamesTheFirstStepThatDiffers)
{
    const Recording run = playAWin();
    ASSERT_EQ(run.getEnd(), RunEnd::Won);
    const int32_t steps = run.getSteps();
    struct Case
    {
        const char* name;
        int expected;
        std::string message; // its start after the level's name
        Recording recording;
    };
    std::vector<Case> cases;
    {
        Recording changed = run;
        std::vector<RecordedDigest> digests = changed.getDigests();
        digests[1].value ^= 1;
        changed.setDigests(digests);
        cases.push_back(
            {"a digest differs", REPLAY_PARTED, "step 100: the replay parts from the recording: the state", changed});
    }
    {
        Recording changed = run;
        std::vector<uint8_t> moves = changed.getMoves();
        moves[9] = MOVE_UP;
        changed.setMoves(moves);
        cases.push_back({"a move differs", REPLAY_PARTED, "step 50: the replay parts", changed});
    }
    {
        Recording changed = run;
        std::vector<uint8_t> moves = changed.getMoves();
        moves.push_back(MOVE_RIGHT);
        changed.setMoves(moves);
        cases.push_back({"the win comes a step early", REPLAY_PARTED,
                         "step " + std::to_string(steps) +
                             ": the replay parts from the recording: the run was won; the recording was won at step " +
                             std::to_string(steps + 1),
                         changed});
    }
    {
        Recording changed = run;
        changed.setEnd(RunEnd::Caught);
        cases.push_back({"the end differs", REPLAY_PARTED,
                         "step " + std::to_string(steps) + ": the replay parts from the recording: the run was won",
                         changed});
    }
    {
        Recording changed = run;
        std::vector<uint8_t> moves = changed.getMoves();
        moves.resize(30);
        changed.setMoves(moves);
        changed.setDigests({});
        changed.setEnd(RunEnd::GaveUp);
        cases.push_back({"given up as recorded", REPLAY_NOT_WON, "given up at step 30, as recorded", changed});
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string message;
        EXPECT_EQ(replay(c.recording, &message), c.expected);
        const std::string start = "replay of \"The Corridor\": " + c.message;
        EXPECT_EQ(message.substr(0, start.size()), start) << message;
        zv::WorldManager::instance().stop();
        zv::GameManager::instance().setGameOver(false);
    }
}

TEST_F(ReplayTest, RestartIsIgnoredAndTheBackKeyEndsTheReplayUnwon)
{
    const Recording run = playAWin();
    auto* replay = new Replay(run, 0);
    step(TRANSITION_STEPS + 20);
    Level* level = theLevel();
    ASSERT_NE(level, nullptr);
    const zv::Object* agent = level->getPlayer();
    ASSERT_NE(agent, nullptr);
    key(Key::R);
    step(3);
    EXPECT_EQ(level->getPlayer(), agent) << "R starts nothing again in a replay";
    EXPECT_FALSE(replay->isOver());
    key(Key::Q);
    EXPECT_TRUE(replay->isOver());
    EXPECT_EQ(replay->getStatus(), REPLAY_NOT_WON);
    EXPECT_EQ(replay->getMessage(), "replay of \"The Corridor\": left with the back key");
    EXPECT_TRUE(zv::GameManager::instance().isGameOver());
}

// With a best run kept, the level's next attempts bring its ghost: it walks the run step for step
// exactly as the agent did, goes through the agent and is drawn only while ghosts are shown.
TEST_F(ReplayTest, TheGhostWalksTheKeptRunInStepWithTheLevel)
{
    startLog();
    SavedGame::instance().load();
    new GlobalKeys();
    const Recording best = playAWin();
    ASSERT_EQ(best.getEnd(), RunEnd::Won);
    EXPECT_EQ(countOf(GHOST_TYPE), 0);

    // The same run again: the ghost stays on the agent at every step.
    new TitleScreen();
    step();
    key(Key::Space);
    m_stick.axes[sf::Joystick::X] = 80.0f;
    zv::InputManager::instance().pollInput();
    step(TRANSITION_STEPS);
    const auto* ghost = dynamic_cast<const Ghost*>(only(GHOST_TYPE));
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->getSolidity(), zv::Solidity::Ghost);
    EXPECT_EQ(ghost->getAltitude(), GHOST_ALTITUDE);
    Level* level = theLevel();
    int32_t apart = 0;
    for (int32_t i = 0; i < best.getSteps() - 1; ++i)
    {
        step();
        apart += level->getPlayer()->getPosition() == ghost->getPosition() ? 0 : 1;
    }
    EXPECT_EQ(apart, 0) << "steps on which the ghost was not where the agent was";

    // Another attempt, standing still: the ghost walks on alone, through where the agent stands.
    m_stick.axes[sf::Joystick::X] = 0.0f;
    zv::InputManager::instance().pollInput();
    key(Key::R);
    step(2);
    ghost = dynamic_cast<const Ghost*>(only(GHOST_TYPE));
    ASSERT_NE(ghost, nullptr);
    const zv::Vector start = level->getPlayer()->getPosition();
    step(50);
    EXPECT_EQ(level->getPlayer()->getPosition(), start);
    EXPECT_NEAR(ghost->getPosition().x, start.x + 10.0f, 1e-4f);
    EXPECT_EQ(level->getCountdown(), -1) << "the ghost wins nothing";

    // G shows and hides ghosts, and the settings remember it.
    EXPECT_FALSE(Ghost::isShown()) << "ghosts are off until asked for";
    key(Key::G);
    EXPECT_TRUE(Ghost::isShown());
    EXPECT_EQ(zvtest::readFile("settings.txt"), "zorvane settings 1\nghost = on\n");
    key(Key::G);
    EXPECT_FALSE(Ghost::isShown());
    EXPECT_EQ(zvtest::readFile("settings.txt"), "zorvane settings 1\nghost = off\n");
}

} // namespace
