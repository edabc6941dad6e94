// SPDX-License-Identifier: MIT
#include "Goal.h"

#include "EventCollision.h"
#include "EventKeyboard.h"
#include "EventStep.h"
#include "EventWin.h"
#include "Guard.h"
#include "Player.h"
#include "ResourceManager.h"
#include "TestSupport.h"
#include "VisionSource.h"
#include "WorldManager.h"

#include <SFML/Window/Keyboard.hpp>

#include <gtest/gtest.h>

#include <vector>

namespace
{

using zvtest::step;

// Goals set up as the entity reader does, reached by players and guards with their real sprites.
// A recorder far away counts the win broadcasts.
class GoalTest : public zvtest::WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        ASSERT_TRUE(zvtest::loadActorSprites()) << "run from the staged run folder";
        m_recorder = new zvtest::RecordingObject(zv::Vector(70.0f, 20.0f));
        m_recorder->setSolidity(zv::Solidity::Ghost);
    }

    static Goal* makeGoal(const zv::Vector& position)
    {
        Goal* goal = new Goal();
        goal->setSprite(GOAL_SPRITE);
        goal->setTypeName(GOAL_TYPE);
        goal->setAltitude(1);
        goal->setBox(zv::Box(zv::Vector(-3.0f, -2.0f), 6.0f, 1.0f));
        goal->setSolidity(zv::Solidity::Touching);
        goal->setPosition(position);
        return goal;
    }

    static Player* makePlayer(const zv::Vector& position, int32_t key)
    {
        Player* player = new Player();
        player->setPosition(position);
        player->handleEvent(zv::EventKeyboard(zv::KeyboardAction::Pressed, key));
        return player;
    }

    int32_t wins() const { return m_recorder->eventCount(WIN_EVENT); }

    zvtest::RecordingObject* m_recorder = nullptr;
};

// The goal at (40, 10) is reached through the strip x 37 to 43, y 8 to 9, above its picture
// (x 37.5 to 42.5, y 9 to 11). The player's box is 3 x 2 around its position.
TEST_F(GoalTest, PlayerWalkingIntoTheStripWinsOnce)
{
    struct Case
    {
        const char* name;
        zv::Vector playerAt;
        int32_t key;
        int32_t wins;
    };
    const Case cases[] = {
        {"from below, through the picture", {40.0f, 11.5f}, sf::Keyboard::W, 1},
        {"from above", {40.0f, 5.5f}, sf::Keyboard::S, 1},
        {"from the left", {33.0f, 8.5f}, sf::Keyboard::D, 1},
        {"from the right", {47.0f, 8.5f}, sf::Keyboard::A, 1},
        // Walking across the picture, under the strip.
        {"over the picture only", {34.0f, 11.5f}, sf::Keyboard::D, 0},
        {"past the strip's end", {45.0f, 5.5f}, sf::Keyboard::S, 0},
    };
    zv::WorldManager& world = zv::WorldManager::instance();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_recorder->onEvent = nullptr;
        const int32_t before = wins();
        Goal* goal = makeGoal(zv::Vector(40.0f, 10.0f));
        Player* player = makePlayer(c.playerAt, c.key);
        bool reachedWhenWon = false;
        m_recorder->onEvent = [&](const zv::Event& event)
        {
            if (event.getTypeName() == WIN_EVENT)
            {
                reachedWhenWon = goal->isReached();
            }
        };
        step(40);
        EXPECT_EQ(wins() - before, c.wins);
        // A reached goal is gone at the end of the step; one never reached stays.
        EXPECT_EQ(world.objectsOfType(GOAL_TYPE).getCount(), 1 - c.wins);
        EXPECT_EQ(reachedWhenWon, c.wins == 1);
        m_recorder->onEvent = nullptr;
        world.scheduleRemoval(player);
        if (c.wins == 0)
        {
            world.scheduleRemoval(goal);
        }
        world.update();
    }
}

// Two players meet the strip in the same step: the first contact wins, the second is ignored.
TEST_F(GoalTest, SecondContactInTheSameStepIsIgnored)
{
    Goal* goal = makeGoal(zv::Vector(40.0f, 10.0f));
    makePlayer(zv::Vector(33.0f, 8.5f), sf::Keyboard::D);
    makePlayer(zv::Vector(47.0f, 8.5f), sf::Keyboard::A);
    int32_t winsSeen = 0;
    m_recorder->onEvent = [&](const zv::Event& event)
    {
        if (event.getTypeName() == WIN_EVENT)
        {
            ++winsSeen;
            EXPECT_TRUE(goal->isReached());
        }
    };
    for (int32_t k = 0; k < 40 && winsSeen == 0; ++k)
    {
        zv::WorldManager::instance().broadcast(zv::EventStep(k));
        // Both players are in the same distance: the move of each meets the strip in this step.
        zv::WorldManager::instance().update();
    }
    EXPECT_EQ(winsSeen, 1);
    EXPECT_EQ(zv::WorldManager::instance().objectsOfType(GOAL_TYPE).getCount(), 0);
}

TEST_F(GoalTest, GuardCrossingTheStripWins)
{
    makeGoal(zv::Vector(40.0f, 10.0f));
    auto* source = new VisionSource(nullptr);
    source->setSolidity(zv::Solidity::Ghost);
    Guard* guard = new Guard(source);
    guard->setPosition(zv::Vector(30.0f, 8.5f));
    guard->addWaypoint(zv::Vector(30.0f, 8.5f));
    guard->addWaypoint(zv::Vector(50.0f, 8.5f));
    step(80);
    EXPECT_EQ(wins(), 1);
    // The strip is touching only: the guard walked on across it.
    EXPECT_GT(guard->getPosition().x, 45.0f);
}

TEST_F(GoalTest, EitherOfTwoGoalsWinsAndTheOtherStays)
{
    makeGoal(zv::Vector(20.0f, 10.0f));
    Goal* other = makeGoal(zv::Vector(60.0f, 10.0f));
    makePlayer(zv::Vector(20.0f, 5.5f), sf::Keyboard::S);
    step(40);
    EXPECT_EQ(wins(), 1);
    const zv::ObjectList goals = zv::WorldManager::instance().objectsOfType(GOAL_TYPE);
    ASSERT_EQ(goals.getCount(), 1);
    EXPECT_EQ(goals[0], other);
    EXPECT_FALSE(other->isReached());
}

TEST_F(GoalTest, AnswersOnlyCollisionsUntilReached)
{
    Goal* goal = makeGoal(zv::Vector(40.0f, 10.0f));
    zvtest::RecordingObject thing;
    EXPECT_EQ(goal->handleEvent(zv::EventStep(0)), 0);
    // The goal as the mover is no win.
    EXPECT_EQ(goal->handleEvent(zv::EventCollision(goal, &thing, zv::Vector())), 1);
    EXPECT_FALSE(goal->isReached());
    EXPECT_EQ(wins(), 0);

    EXPECT_EQ(goal->handleEvent(zv::EventCollision(&thing, goal, zv::Vector())), 1);
    EXPECT_TRUE(goal->isReached());
    EXPECT_EQ(wins(), 1);
    EXPECT_EQ(goal->handleEvent(zv::EventCollision(&thing, goal, zv::Vector())), 0);
    EXPECT_EQ(goal->handleEvent(zv::EventCollision(goal, &thing, zv::Vector())), 0);
    EXPECT_EQ(wins(), 1);
    EXPECT_TRUE(zv::WorldManager::instance().getDeletions().contains(goal));
}

} // namespace
