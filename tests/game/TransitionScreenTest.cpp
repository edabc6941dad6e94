// SPDX-License-Identifier: MIT
#include "TransitionScreen.h"

#include "EventKeyboard.h"
#include "EventMouse.h"
#include "FlowTestSupport.h"
#include "Level.h"
#include "ResourceManager.h"
#include "Tile.h"
#include "WorldManager.h"

#include <SFML/Audio/Sound.hpp>
#include <SFML/Window/Keyboard.hpp>

#include <gtest/gtest.h>

#include <string>

using flowtest::countOf;
using flowtest::step;
using flowtest::tileCharacters;

namespace
{

// Follows the screen shown before a level from its creation to its end: it counts steps down,
// shows the level's name, goes blank near the end, then has its level load and leaves the world.
// Calls to step() are the clock, and tiles in the world are the sign that a load took place.
// Screen and level hold pointers to each other, so some cases cut that link or remove either side
// first. The other fixtures leave making the objects to the case.
class TransitionScreenFlow : public flowtest::RunFolderTest
{
protected:
    void SetUp() override
    {
        flowtest::RunFolderTest::SetUp();
        writeLevels({"Dock"});
        m_level = new Level();
        m_level->startLevel(0);
        m_screen = m_level->getTransition();
        ASSERT_NE(m_screen, nullptr);
    }

    Level* m_level = nullptr;
    TransitionScreen* m_screen = nullptr;
};

TEST_F(TransitionScreenFlow, NameShowsFor89StepsAndTheLevelLoadsOnceAtThe100th)
{
    EXPECT_TRUE(m_screen->isVisible());
    // With 100 steps, k = 89 leaves a countdown of 11 and is the last with the name; k = 90 leaves
    // 10 and is blank.
    for (int32_t k = 1; k < TRANSITION_STEPS; ++k)
    {
        step();
        // Fatal on purpose: m_screen is read next and would dangle if the screen had already gone.
        ASSERT_EQ(countOf(TRANSITION_SCREEN_TYPE), 1) << "step " << k;
        EXPECT_EQ(m_screen->getCountdown(), TRANSITION_STEPS - k);
        EXPECT_EQ(m_screen->isVisible(), k <= 89) << "step " << k;
        ASSERT_EQ(countOf(TILE_TYPE), 0) << "step " << k;
    }
    step();
    // From here m_screen points to a removed object, so the checks use counts and the level's own
    // pointer.
    EXPECT_EQ(countOf(TRANSITION_SCREEN_TYPE), 0);
    EXPECT_EQ(tileCharacters(), "=0=|0|");
    EXPECT_EQ(m_level->getTransition(), nullptr);

    // A second load would read the changed file.
    writeLevelFile("level0-layout.txt", "changed");
    // Two more full countdowns give a second load ample time to show.
    step(2 * TRANSITION_STEPS);
    EXPECT_EQ(tileCharacters(), "=0=|0|");
}

TEST_F(TransitionScreenFlow, OnlyStepEventsCount)
{
    const zv::EventKeyboard space(zv::KeyboardAction::Pressed, sf::Keyboard::Space);
    const zv::EventMouse mouse(zv::MouseAction::Moved, -1, zv::Vector(3.0f, 4.0f));
    EXPECT_EQ(m_screen->handleEvent(space), 0);
    EXPECT_EQ(m_screen->handleEvent(mouse), 0);
    EXPECT_EQ(m_screen->handleEvent(zv::Event()), 0);
    EXPECT_EQ(m_screen->getCountdown(), TRANSITION_STEPS);
    EXPECT_TRUE(m_screen->isVisible());
}

TEST_F(TransitionScreenFlow, ADetachedScreenLoadsNothingAndStillGoes)
{
    // The level lives on, but the screen no longer knows it; the countdown runs out all the same.
    m_screen->detach();
    step(TRANSITION_STEPS);
    EXPECT_EQ(countOf(TRANSITION_SCREEN_TYPE), 0);
    EXPECT_EQ(countOf(TILE_TYPE), 0);
}

// A screen made by hand for a Level is linked to it as the Level's own are: whichever of the
// two goes first, the other neither reads it afterwards nor loads into it.
class TransitionScreenLink : public flowtest::RunFolderTest
{
};

TEST_F(TransitionScreenLink, AHandMadeScreenOutlivesOrPrecedesItsLevelSafely)
{
    writeLevels({"Dock"});
    zv::WorldManager& world = zv::WorldManager::instance();
    for (const bool levelFirst : {true, false})
    {
        SCOPED_TRACE(levelFirst ? "level goes first" : "screen goes first");
        Level* level = new Level();
        auto* screen = new TransitionScreen("Dock", level, Level::filePrefix(0));
        if (levelFirst)
        {
            // Scheduling only marks the object; update() carries the removal out.
            world.scheduleRemoval(level);
            world.update();
            EXPECT_EQ(screen->getLevel(), nullptr);
            // The full countdown runs with no level left to load, so it must end without tiles.
            step(TRANSITION_STEPS);
            EXPECT_EQ(countOf(TRANSITION_SCREEN_TYPE), 0);
            EXPECT_EQ(countOf(TILE_TYPE), 0);
        }
        else
        {
            // This branch has no expectation of its own: it passes if the level's removal gets by
            // without touching the screen that went before.
            world.scheduleRemoval(screen);
            world.update();
            world.scheduleRemoval(level);
            world.update();
        }
    }
    // A level's own screen at shut-down, in list order: the level goes first.
    Level* level = new Level();
    level->startLevel(0);
    world.stop();
    EXPECT_EQ(world.getObjects().getCount(), 0);
}

TEST_F(TransitionScreenFlow, NameIsCentredOnTheWindowBetweenRows10And11)
{
    struct Case
    {
        const char* name;
        float column;
    };
    // The start is 40 minus half the length in whole numbers: 7 letters give 40 - 3 = 37, 8 give
    // 36, and one letter or none gives 40.
    const Case cases[] = {{"ABCDEFG", 37.0f}, {"ABCDEFGH", 36.0f}, {"A", 40.0f}, {"", 40.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const TransitionScreen screen(c.name, nullptr, "levels/level0");
        EXPECT_EQ(screen.getNameStart().x, c.column);
        // About 10.43, hence between two rows.
        EXPECT_FLOAT_EQ(screen.getNameStart().y, 24.0f / 2.3f);
        EXPECT_EQ(screen.getPosition(), zv::Vector(40.0f, 12.0f));
    }
}

TEST_F(TransitionScreenFlow, ScrollsTheViewBackAndPlaysTheDoorOnce)
{
    ASSERT_NO_FATAL_FAILURE(loadAudio());
    sf::Sound* door = zv::ResourceManager::instance().findSound("door");
    // Looping is switched on first, so that finding it off below shows the screen did it.
    door->setLoop(true);
    zv::WorldManager& world = zv::WorldManager::instance();
    world.setBoundary(zv::Box(zv::Vector(0.0f, 0.0f), 200.0f, 100.0f));
    world.setViewPosition(zv::Vector(150.0f, 70.0f));

    // An empty name too waits its steps with the sound.
    new TransitionScreen("", nullptr, "levels/level0");
    EXPECT_EQ(world.getView().corner, zv::Vector(0.0f, 0.0f));
    EXPECT_EQ(door->getStatus(), sf::SoundSource::Playing);
    EXPECT_FALSE(door->getLoop());
}

class TransitionScreenDrawing : public flowtest::WindowTest
{
};

TEST_F(TransitionScreenDrawing, DrawsTheNameInCyanOnlyWhileVisible)
{
    TransitionScreen* screen = new TransitionScreen("ABCDEFG", nullptr, "levels/level0");
    const float row = 24.0f / 2.3f;
    const sf::Image shown = capture([&] { screen->draw(); });
    // Seven letters from column 37 end at 43; columns 36 and 44 on either side must stay free of
    // cyan.
    for (int32_t column = 37; column <= 43; ++column)
    {
        EXPECT_GT(colourInCell(shown, static_cast<float>(column), row, sf::Color::Cyan), 0) << column;
    }
    EXPECT_EQ(colourInCell(shown, 36.0f, row, sf::Color::Cyan), 0);
    EXPECT_EQ(colourInCell(shown, 44.0f, row, sf::Color::Cyan), 0);

    // Reaches the first blank step. The countdown has not run out, so the screen still exists and
    // can be asked to draw.
    step(TRANSITION_STEPS - TRANSITION_BLANK_STEPS);
    ASSERT_FALSE(screen->isVisible());
    const sf::Image blank = capture([&] { screen->draw(); });
    for (int32_t column = 37; column <= 43; ++column)
    {
        EXPECT_EQ(colourInCell(blank, static_cast<float>(column), row, sf::Color::Cyan), 0) << column;
    }
}

} // namespace
