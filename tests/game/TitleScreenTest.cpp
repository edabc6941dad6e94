// SPDX-License-Identifier: MIT
#include "TitleScreen.h"

#include "EventKeyboard.h"
#include "EventMouse.h"
#include "FlowTestSupport.h"
#include "GameManager.h"
#include "Level.h"
#include "ResourceManager.h"
#include "Sprite.h"
#include "TransitionScreen.h"
#include "WorldManager.h"

#include <SFML/Audio/Music.hpp>
#include <SFML/Window/Keyboard.hpp>

#include <gtest/gtest.h>

#include <string>

using flowtest::countOf;
using flowtest::key;
using flowtest::step;

namespace
{

// Drives the title screen with key presses and steps, and checks what becomes of the world, the
// game-over flag and the music. Space makes a Level, which brings up its transition screen, and Q
// sets the flag. Either key works only once the screen has lived through a step, so most cases
// begin with showTitle(). The screen itself leaves the world at the next step, not during the key
// press.
class TitleScreenFlow : public flowtest::RunFolderTest
{
protected:
    void SetUp() override
    {
        flowtest::RunFolderTest::SetUp();
        // The flag lives in a singleton and outlasts a case; left set by a Q, it would spoil the
        // cases that expect it clear.
        zv::GameManager::instance().setGameOver(false);
        // The order gives the numbers: "Dock" is level 0, the name expected after Space.
        writeLevels({"Dock", "Archive"});
    }

    // A title screen as the player meets it: a step has passed since it appeared.
    static TitleScreen* showTitle()
    {
        TitleScreen* title = new TitleScreen();
        step();
        return title;
    }

    // Not the opposite of isStopped(): music that is paused or was not loaded makes both false.
    static bool isPlayingLooped(const char* label)
    {
        const sf::Music* music = zv::ResourceManager::instance().findMusic(label);
        return music != nullptr && music->getStatus() == sf::SoundSource::Playing && music->getLoop();
    }
    static bool isStopped(const char* label)
    {
        const sf::Music* music = zv::ResourceManager::instance().findMusic(label);
        return music != nullptr && music->getStatus() == sf::SoundSource::Stopped;
    }
};

TEST_F(TitleScreenFlow, SpaceStartsOneGameAtLevelZeroEvenWhenPressedTwiceInAPass)
{
    TitleScreen* title = showTitle();
    key(sf::Keyboard::Space);
    // The screen is still in the world here, since it goes at the next step. The press reaches a
    // screen that has already acted, and must not make a second Level.
    key(sf::Keyboard::Space);
    EXPECT_TRUE(title->hasActed());
    // The Level exists before any step, so it is made while the key is handled.
    EXPECT_EQ(countOf(LEVEL_TYPE), 1);
    step();
    EXPECT_EQ(countOf(TITLE_SCREEN_TYPE), 0);
    ASSERT_EQ(countOf(TRANSITION_SCREEN_TYPE), 1);
    const Level* level = flowtest::theLevel();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->getCurrentLevel(), 0);
    EXPECT_EQ(level->getTransition()->getLevelName(), "Dock");
    EXPECT_EQ(level->getTransition()->getFilePrefix(), "levels/level0");
    EXPECT_FALSE(zv::GameManager::instance().isGameOver());
}

TEST_F(TitleScreenFlow, QSetsGameOverAndTheScreenStays)
{
    TitleScreen* title = showTitle();
    key(sf::Keyboard::Q);
    EXPECT_TRUE(zv::GameManager::instance().isGameOver());
    // A Space in the same pass no longer starts a game.
    key(sf::Keyboard::Space);
    step();
    EXPECT_EQ(countOf(LEVEL_TYPE), 0);
    // Compares the object itself, so a new title screen in place of the old one would fail.
    EXPECT_EQ(flowtest::only(TITLE_SCREEN_TYPE), title);
}

TEST_F(TitleScreenFlow, KeysBeforeTheFirstStepAreIgnored)
{
    // The pass in which the screen appeared may still hold the press that made it.
    TitleScreen* title = new TitleScreen();
    key(sf::Keyboard::Space);
    key(sf::Keyboard::Q);
    EXPECT_FALSE(title->hasActed());
    step();
    EXPECT_EQ(countOf(LEVEL_TYPE), 0);
    EXPECT_FALSE(zv::GameManager::instance().isGameOver());
    // The same screen answers now: the early presses were dropped, not stored, and did not use up
    // its one action.
    key(sf::Keyboard::Space);
    step();
    EXPECT_EQ(countOf(LEVEL_TYPE), 1);
}

TEST_F(TitleScreenFlow, ReleasesOtherKeysAndTheMouseChangeNothing)
{
    TitleScreen* title = showTitle();
    zv::WorldManager& world = zv::WorldManager::instance();
    struct Case
    {
        const char* what;
        zv::KeyboardAction action;
        int32_t code;
    };
    const Case keys[] = {
        {"Space released", zv::KeyboardAction::Released, sf::Keyboard::Space},
        {"Q released", zv::KeyboardAction::Released, sf::Keyboard::Q},
        {"W pressed", zv::KeyboardAction::Pressed, sf::Keyboard::W},
        {"Escape pressed", zv::KeyboardAction::Pressed, sf::Keyboard::Escape},
        {"unknown key pressed", zv::KeyboardAction::Pressed, sf::Keyboard::Unknown},
    };
    for (const Case& c : keys)
    {
        SCOPED_TRACE(c.what);
        // A keyboard event returns 1 even when its key does nothing, whereas the mouse event below
        // returns 0.
        EXPECT_EQ(title->handleEvent(zv::EventKeyboard(c.action, c.code)), 1);
        EXPECT_EQ(world.getDeletions().getCount(), 0);
    }
    EXPECT_EQ(title->handleEvent(zv::EventMouse(zv::MouseAction::ButtonPressed, 0, zv::Vector(5.0f, 5.0f))), 0);
    // Lets a delayed effect come through before the state is checked.
    step();
    EXPECT_FALSE(title->hasActed());
    EXPECT_FALSE(zv::GameManager::instance().isGameOver());
    EXPECT_EQ(countOf(LEVEL_TYPE), 0);
    EXPECT_EQ(flowtest::only(TITLE_SCREEN_TYPE), title);
}

TEST_F(TitleScreenFlow, PictureIsCentredOnTheWindowAfterAScrolledLevel)
{
    ASSERT_EQ(zv::ResourceManager::instance().loadSprite(ZV_RUN_DIR "/sprites/title-splash-spr.txt", "titleSplash"),
              zv::SPRITE_LOADED);
    zv::WorldManager& world = zv::WorldManager::instance();
    world.setBoundary(zv::Box(zv::Vector(0.0f, 0.0f), 200.0f, 100.0f));
    world.setViewPosition(zv::Vector(150.0f, 70.0f));
    // Without a view that has really moved, the check for the scroll back to (0, 0) would prove
    // nothing.
    ASSERT_NE(world.getView().corner, zv::Vector(0.0f, 0.0f));

    const TitleScreen* title = new TitleScreen();
    EXPECT_EQ(world.getView().corner, zv::Vector(0.0f, 0.0f));
    // Half of an 80 by 24 window.
    EXPECT_EQ(title->getPosition(), zv::Vector(40.0f, 12.0f));
    ASSERT_NE(title->getSprite(), nullptr);
    EXPECT_EQ(title->getSprite()->getLabel(), "titleSplash");
    // The 70 x 14 picture, centred on its position.
    EXPECT_EQ(title->getBox().corner, zv::Vector(-35.0f, -7.0f));
    EXPECT_EQ(title->getBox().width, 70.0f);
}

TEST_F(TitleScreenFlow, MusicFollowsTheRoadOfAGame)
{
    // A fatal failure inside a helper ends only the helper; the macro ends the case as well.
    ASSERT_NO_FATAL_FAILURE(loadAudio());
    showTitle();
    EXPECT_TRUE(isPlayingLooped("title"));
    EXPECT_TRUE(isStopped("ingame"));

    key(sf::Keyboard::Space);
    step();
    EXPECT_TRUE(isStopped("title"));
    EXPECT_TRUE(isPlayingLooped("ingame"));

    // This Q falls into the running game and leads back to the title. The step also gives the new
    // title screen the one it needs before it takes the next Q.
    key(sf::Keyboard::Q);
    step();
    EXPECT_TRUE(isStopped("ingame"));
    EXPECT_TRUE(isPlayingLooped("title"));

    // No step follows: the music stops and the flag is set while the key is handled.
    key(sf::Keyboard::Q);
    EXPECT_TRUE(isStopped("title"));
    EXPECT_TRUE(zv::GameManager::instance().isGameOver());
}

} // namespace
