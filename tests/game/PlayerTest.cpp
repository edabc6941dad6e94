// SPDX-License-Identifier: MIT
#include "Player.h"

#include "EventCollision.h"
#include "EventKeyboard.h"
#include "EventStep.h"
#include "GameAudio.h"
#include "Guard.h"
#include "ResourceManager.h"
#include "Sprite.h"
#include "TestSupport.h"
#include "Tile.h"
#include "WorldManager.h"

#include <SFML/Audio/Sound.hpp>
#include <SFML/Window/Keyboard.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

constexpr int32_t KEY_A = sf::Keyboard::A;
constexpr int32_t KEY_D = sf::Keyboard::D;
constexpr int32_t KEY_W = sf::Keyboard::W;
constexpr int32_t KEY_S = sf::Keyboard::S;

using zvtest::step;

// Broadcasting only changes which keys the player holds. No movement happens until the next
// step(), so a test can press several keys and have them all act in one step. A key stays held
// over later steps until release() names it.
void press(int32_t key)
{
    zv::WorldManager::instance().broadcast(zv::EventKeyboard(zv::KeyboardAction::Pressed, key));
}

void release(int32_t key)
{
    zv::WorldManager::instance().broadcast(zv::EventKeyboard(zv::KeyboardAction::Released, key));
}

// The null check lets a missing sprite show up as a readable label mismatch instead of a crash
// inside the assertion.
std::string spriteLabel(const zv::Object& object)
{
    return object.getSprite() != nullptr ? object.getSprite()->getLabel() : "(none)";
}

// The game's player and guard sprites (3 x 2 cells each), so boxes have their real size.
class PlayerTest : public zvtest::WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on to measure
        // boxes or labels without the sprites.
        ASSERT_TRUE(zvtest::loadActorSprites()) << "run from the staged run folder";
    }

    // ASSERT_EQ needs a void function and, on failure, returns from this helper only. Callers
    // therefore wrap the call in ASSERT_NO_FATAL_FAILURE to end the test itself.
    static void loadStepSound()
    {
        const int result = zv::ResourceManager::instance().loadSound(ZV_FIXTURES_DIR "/entities/tone.wav", STEP_SOUND);
        ASSERT_EQ(result, zv::AUDIO_LOADED) << "no audio device: set ALSOFT_CONF to tests/fixtures/alsoft-null.conf";
    }

    // Nothing here adds the player to the world, yet later broadcasts and steps reach it, so
    // construction alone must register it. Tests get rid of it through scheduleRemoval() and
    // update(), not delete.
    static Player* makePlayer(const zv::Vector& position)
    {
        Player* player = new Player();
        player->setPosition(position);
        return player;
    }
};

TEST_F(PlayerTest, HeldKeysGiveOneStepOfMovement)
{
    struct Case
    {
        const char* name;
        std::vector<int32_t> keys;
        // Expected offset from the start after exactly one step. A sideways step is 0.2 and a
        // vertical one 0.1, and a diagonal keeps both in full.
        float dx;
        float dy;
    };
    const Case cases[] = {
        {"no key", {}, 0.0f, 0.0f},
        {"D walks right", {KEY_D}, 0.2f, 0.0f},
        {"A walks left", {KEY_A}, -0.2f, 0.0f},
        {"W walks up", {KEY_W}, 0.0f, -0.1f},
        {"S walks down", {KEY_S}, 0.0f, 0.1f},
        {"D and S walk diagonally", {KEY_D, KEY_S}, 0.2f, 0.1f},
        {"A and W walk diagonally", {KEY_A, KEY_W}, -0.2f, -0.1f},
        {"A and D cancel", {KEY_A, KEY_D}, 0.0f, 0.0f},
        {"W and S cancel, D still walks", {KEY_W, KEY_S, KEY_D}, 0.2f, 0.0f},
        {"other keys are ignored", {sf::Keyboard::Q, sf::Keyboard::Space, sf::Keyboard::P}, 0.0f, 0.0f},
        {"the arrows walk as the letters", {sf::Keyboard::Right, sf::Keyboard::Down}, 0.2f, 0.1f},
        {"left and up arrows", {sf::Keyboard::Left, sf::Keyboard::Up}, -0.2f, -0.1f},
        {"an arrow with its letter moves once", {sf::Keyboard::Right, KEY_D}, 0.2f, 0.0f},
        {"an arrow cancels the opposite letter", {sf::Keyboard::Left, KEY_D, sf::Keyboard::Up, KEY_S}, 0.0f, 0.0f},
    };
    zv::WorldManager& world = zv::WorldManager::instance();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each row needs a new player because the rows never release their keys. One carried over
        // would still hold the keys of the row before.
        Player* player = makePlayer(zv::Vector(40.0f, 12.0f));
        for (int32_t key : c.keys)
        {
            press(key);
        }
        step();
        // The tolerance is needed because 40.2 has no exact float form, and neighbouring floats
        // near 40 lie about 4e-6 apart. EXPECT rather than ASSERT lets the removal below and the
        // remaining rows still run after a mismatch.
        EXPECT_NEAR(player->getPosition().x, 40.0f + c.dx, 1e-5f);
        EXPECT_NEAR(player->getPosition().y, 12.0f + c.dy, 1e-5f);
        world.scheduleRemoval(player);
        // scheduleRemoval() only queues the player; update() carries the removal out before the
        // next row presses its keys.
        world.update();
    }
}

TEST_F(PlayerTest, ReleasingAKeyStopsInTheSameStep)
{
    Player* player = makePlayer(zv::Vector(40.0f, 12.0f));
    press(KEY_D);
    step();
    step();
    release(KEY_D);
    step();
    // Two steps with D held give 40 + 0.2 + 0.2 = 40.4. The third step comes after the release and
    // adds nothing; if the release took effect one step late, x would be 40.6.
    EXPECT_NEAR(player->getPosition().x, 40.4f, 1e-5f);
    EXPECT_FALSE(player->isKeyHeld(KEY_D));
}

// Each axis is tested on its own from the current place: a blocked axis drops out, the other
// stays. The player's box is 3 x 2 centred on it, so at (10.4, 9.95) it spans x 8.9 to 11.9 and
// y 8.95 to 10.95.
TEST_F(PlayerTest, BlockedAxisDropsOutSoTheAgentSlides)
{
    enum class Obstacle
    {
        Wall,
        TouchingObject,
        Guard,
    };
    struct Case
    {
        const char* name;
        Obstacle obstacle;
        zv::Vector at; // a wall tile's cell, or the object's position
        std::vector<int32_t> keys;
        float dx;
        float dy;
    };
    // A step right moves the player's right edge from 11.9 to 12.1, into a tile cell starting at x
    // 12. A step down moves its bottom from 10.95 to 11.05, into a cell starting at y 11. For the
    // corner cell (12, 11), either move alone still misses it on the other axis, and only both
    // together overlap. The guard, 3 wide and centred on 13.5, starts at x 12 and so blocks the
    // same step right.
    const Case cases[] = {
        {"wall on the right, D and S slide down", Obstacle::Wall, {12.0f, 10.0f}, {KEY_D, KEY_S}, 0.0f, 0.1f},
        {"wall on the right, D alone stays", Obstacle::Wall, {12.0f, 10.0f}, {KEY_D}, 0.0f, 0.0f},
        {"wall below, D and S slide right", Obstacle::Wall, {10.0f, 11.0f}, {KEY_D, KEY_S}, 0.2f, 0.0f},
        // Alone each axis is clear, together they reach the corner: the world refuses the move.
        {"wall at the corner only", Obstacle::Wall, {12.0f, 11.0f}, {KEY_D, KEY_S}, 0.0f, 0.0f},
        {"a touching object does not stop it", Obstacle::TouchingObject, {11.0f, 9.0f}, {KEY_D}, 0.2f, 0.0f},
        {"a guard stops it", Obstacle::Guard, {13.5f, 10.0f}, {KEY_D}, 0.0f, 0.0f},
    };
    zv::WorldManager& world = zv::WorldManager::instance();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        zv::Object* obstacle = nullptr;
        // Every kind needs a case that assigns obstacle, since it starts as null and is
        // dereferenced right after the switch.
        switch (c.obstacle)
        {
        case Obstacle::Wall:
            obstacle = new Tile('=');
            break;
        case Obstacle::TouchingObject:
            obstacle = new zvtest::RecordingObject();
            obstacle->setSolidity(zv::Solidity::Touching);
            break;
        case Obstacle::Guard:
            obstacle = new Guard(nullptr);
            break;
        }
        obstacle->setPosition(c.at);
        Player* player = makePlayer(zv::Vector(10.4f, 9.95f));
        for (int32_t key : c.keys)
        {
            press(key);
        }
        step();
        EXPECT_NEAR(player->getPosition().x, 10.4f + c.dx, 1e-5f);
        EXPECT_NEAR(player->getPosition().y, 9.95f + c.dy, 1e-5f);
        world.scheduleRemoval(player);
        // The obstacle has to go along with the player. Left behind, the wall at (12, 10) would
        // block the slide to the right that the third row expects.
        world.scheduleRemoval(obstacle);
        world.update();
    }
}

TEST_F(PlayerTest, WalkingShowsWalkSpriteAndLoopsTheStepSound)
{
    ASSERT_NO_FATAL_FAILURE(loadStepSound());
    sf::Sound* sound = zv::ResourceManager::instance().findSound(STEP_SOUND);
    // Fatal on purpose, as the pointer is dereferenced throughout the rest of the test.
    ASSERT_NE(sound, nullptr);
    Player* player = makePlayer(zv::Vector(40.0f, 12.0f));
    // A new player already carries the walk sprite although it is not walking, so the sprite alone
    // does not tell the state before the first step.
    EXPECT_EQ(spriteLabel(*player), WALK_SPRITE);
    EXPECT_FALSE(player->isWalking());

    // The first step without movement switches to standing.
    step();
    EXPECT_EQ(spriteLabel(*player), PLAYER_SPRITE);
    EXPECT_FALSE(player->isWalking());
    EXPECT_EQ(sound->getStatus(), sf::SoundSource::Stopped);

    press(KEY_D);
    step();
    EXPECT_TRUE(player->isWalking());
    EXPECT_EQ(spriteLabel(*player), WALK_SPRITE);
    EXPECT_EQ(sound->getStatus(), sf::SoundSource::Playing);
    EXPECT_TRUE(sound->getLoop());

    // Still walking: the sprite is not set again, so its animation runs on.
    step();
    // The 2 matches the two steps taken since D was pressed; the standing step before them is not
    // in the count.
    EXPECT_EQ(player->getFrameCounter(), 2);

    release(KEY_D);
    step();
    EXPECT_FALSE(player->isWalking());
    EXPECT_EQ(spriteLabel(*player), PLAYER_SPRITE);
    EXPECT_EQ(sound->getStatus(), sf::SoundSource::Stopped);

    press(KEY_W);
    step();
    EXPECT_EQ(spriteLabel(*player), WALK_SPRITE);
    EXPECT_EQ(sound->getStatus(), sf::SoundSource::Playing);

    // Going away silences the step sound.
    zv::WorldManager::instance().scheduleRemoval(player);
    // W is still held and no step runs in between, so it is the removal, not a change to standing,
    // that stops the sound.
    zv::WorldManager::instance().update();
    EXPECT_EQ(sound->getStatus(), sf::SoundSource::Stopped);
}

TEST_F(PlayerTest, KeyHeldAgainstAWallStandsStill)
{
    ASSERT_NO_FATAL_FAILURE(loadStepSound());
    sf::Sound* sound = zv::ResourceManager::instance().findSound(STEP_SOUND);
    ASSERT_NE(sound, nullptr);
    Tile* wall = new Tile('|');
    wall->setPosition(zv::Vector(12.0f, 10.0f));
    // At y 10.5 the box spans y 9.5 to 11.5, across the wall's row, and its right edge at 11.9
    // would reach 12.1. The step is refused, so walking follows actual movement, not the held key.
    Player* player = makePlayer(zv::Vector(10.4f, 10.5f));
    press(KEY_D);
    step();
    EXPECT_FALSE(player->isWalking());
    EXPECT_EQ(spriteLabel(*player), PLAYER_SPRITE);
    EXPECT_EQ(sound->getStatus(), sf::SoundSource::Stopped);
}

TEST_F(PlayerTest, AnswersKeyboardAndStepEventsOnly)
{
    Player* player = makePlayer(zv::Vector(40.0f, 12.0f));
    zvtest::RecordingObject other;
    // handleEvent() returns 1 for an event kind the player deals with and 0 for others. Releasing
    // Z, which was never pressed, still gives 1, because the result depends on the kind of event
    // and not on whether anything changed.
    EXPECT_EQ(player->handleEvent(zv::EventKeyboard(zv::KeyboardAction::Pressed, KEY_D)), 1);
    EXPECT_EQ(player->handleEvent(zv::EventKeyboard(zv::KeyboardAction::Released, sf::Keyboard::Z)), 1);
    EXPECT_EQ(player->handleEvent(zv::EventStep(0)), 1);
    EXPECT_EQ(player->handleEvent(zv::EventCollision(&other, player, zv::Vector())), 0);
    EXPECT_EQ(player->handleEvent(zv::Event()), 0);
    EXPECT_TRUE(player->isKeyHeld(KEY_D));
    EXPECT_FALSE(player->isKeyHeld(sf::Keyboard::Z));
}

// Nothing loaded: no sprites, no sounds.
using PlayerWithoutAssetsTest = zvtest::WorldTest;

// Without its sprites and sound the player still walks, with the 1 x 1 box of a missing sprite.
TEST_F(PlayerWithoutAssetsTest, WalksWithoutSpritesOrSound)
{
    // Built by hand because makePlayer() belongs to the other fixture, whose SetUp would load the
    // sprites.
    Player* player = new Player();
    player->setPosition(zv::Vector(40.0f, 12.0f));
    press(KEY_D);
    step();
    EXPECT_TRUE(player->isWalking());
    // The sprite stays null even after the change to walking, while isWalking() and the usual 0.2
    // step work without it.
    EXPECT_EQ(player->getSprite(), nullptr);
    EXPECT_NEAR(player->getPosition().x, 40.2f, 1e-5f);
    release(KEY_D);
    step();
    EXPECT_FALSE(player->isWalking());
}

} // namespace
