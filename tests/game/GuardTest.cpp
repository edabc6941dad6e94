// SPDX-License-Identifier: MIT
#include "Guard.h"

#include "Camera.h"
#include "CatchMark.h"
#include "DisplayManager.h"
#include "EventGameover.h"
#include "EventStep.h"
#include "GameAudio.h"
#include "GameManager.h"
#include "Level.h"
#include "Player.h"
#include "ResourceManager.h"
#include "Sprite.h"
#include "TestSupport.h"
#include "Tile.h"
#include "VisionSource.h"
#include "WorldManager.h"

#include <SFML/Audio/Sound.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

using zvtest::step;

bool isLive(const zv::Object* object)
{
    return zv::WorldManager::instance().getObjects().contains(object);
}

// Guards with the game's 3 x 2 sprite. Unless a test gives a level, the vision source has none,
// so it is inert and only contact can catch.
class GuardTest : public zvtest::WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        ASSERT_TRUE(zvtest::loadActorSprites()) << "run from the staged run folder";
    }

    // As the entity reader makes them: the vision source first, then its guard.
    static Guard* makeGuard(const zv::Vector& position, const std::vector<zv::Vector>& path, Level* level = nullptr)
    {
        VisionSource* source = new VisionSource(level);
        source->setRange(VISION_RANGE);
        source->setSolidity(zv::Solidity::Ghost);
        source->setAltitude(1);
        Guard* guard = new Guard(source);
        guard->setPosition(position);
        for (const zv::Vector& waypoint : path)
        {
            EXPECT_EQ(guard->addWaypoint(waypoint), 0);
        }
        return guard;
    }

    static void loadCaughtSound()
    {
        const int result =
            zv::ResourceManager::instance().loadSound(ZV_FIXTURES_DIR "/entities/tone.wav", CAUGHT_SOUND);
        ASSERT_EQ(result, zv::AUDIO_LOADED) << "no audio device: set ALSOFT_CONF to tests/fixtures/alsoft-null.conf";
    }
};

// A leg of 10 columns at 0.2 a step takes 50 steps, one of 3 rows at 0.1 a step 30; the guard
// notices its arrival in the step after and walks back, and round again.
TEST_F(GuardTest, WalksEachLegInItsTimeAndLoops)
{
    struct Case
    {
        const char* name;
        zv::Vector from;
        zv::Vector to;
        int32_t legSteps;
        float speed;
        float outFacing;
        float backFacing;
    };
    const Case cases[] = {
        {"10 columns right", {10.0f, 10.0f}, {20.0f, 10.0f}, 50, 0.2f, ANGLE_RIGHT, ANGLE_LEFT},
        {"10 columns left", {30.0f, 10.0f}, {20.0f, 10.0f}, 50, 0.2f, ANGLE_LEFT, ANGLE_RIGHT},
        {"3 rows down", {10.0f, 10.0f}, {10.0f, 13.0f}, 30, 0.1f, ANGLE_DOWN, ANGLE_UP},
        {"3 rows up", {10.0f, 13.0f}, {10.0f, 10.0f}, 30, 0.1f, ANGLE_UP, ANGLE_DOWN},
        {"3 rows down elsewhere", {47.0f, 4.0f}, {47.0f, 7.0f}, 30, 0.1f, ANGLE_DOWN, ANGLE_UP},
    };
    zv::WorldManager& world = zv::WorldManager::instance();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Guard* guard = makeGuard(c.from, {c.from, c.to});
        step();
        EXPECT_EQ(guard->getTargetWaypoint(), 1);
        EXPECT_FLOAT_EQ(guard->getSpeed(), c.speed);
        EXPECT_EQ(guard->getTargetFacing(), c.outFacing);

        step(c.legSteps - 1);
        EXPECT_NEAR(guard->getPosition().x, c.to.x, 1e-3f);
        EXPECT_NEAR(guard->getPosition().y, c.to.y, 1e-3f);
        EXPECT_EQ(guard->getTargetWaypoint(), 1);

        step();
        EXPECT_EQ(guard->getTargetWaypoint(), 0);
        EXPECT_EQ(guard->getTargetFacing(), c.backFacing);

        step(c.legSteps - 1);
        EXPECT_NEAR(guard->getPosition().x, c.from.x, 1e-3f);
        EXPECT_NEAR(guard->getPosition().y, c.from.y, 1e-3f);
        step();
        EXPECT_EQ(guard->getTargetWaypoint(), 1);
        EXPECT_EQ(guard->getTargetFacing(), c.outFacing);

        world.scheduleRemoval(guard);
        world.update();
    }
}

TEST_F(GuardTest, LegSetsDirectionSpeedAndFacingFromWaypointToWaypoint)
{
    struct Case
    {
        const char* name;
        std::vector<zv::Vector> path;
        zv::Vector direction;
        float speed;
        float targetFacing;
    };
    const float wide = 1.0f / std::sqrt(10.0f); // (3, 1) scaled to unit length
    const float square = 1.0f / std::sqrt(2.0f);
    const Case cases[] = {
        {"wider than tall walks across", {{10, 10}, {16, 12}}, {3 * wide, wide}, 0.2f, ANGLE_RIGHT},
        {"wider than tall to the left", {{10, 10}, {4, 12}}, {-3 * wide, wide}, 0.2f, ANGLE_LEFT},
        {"taller than wide walks vertically", {{10, 10}, {12, 4}}, {wide, -3 * wide}, 0.1f, ANGLE_UP},
        {"a tie counts as vertical", {{10, 10}, {13, 13}}, {square, square}, 0.1f, ANGLE_DOWN},
        {"one waypoint: no leg, facing up", {{10, 10}}, {0, 0}, 0.1f, ANGLE_UP},
    };
    zv::WorldManager& world = zv::WorldManager::instance();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Placed 0.05 off the first waypoint: still within reach, and the leg is taken from the
        // waypoints, not from where the guard stands.
        Guard* guard = makeGuard(zv::Vector(10.05f, 9.95f), c.path);
        step();
        EXPECT_NEAR(guard->getDirection().x, c.direction.x, 1e-5f);
        EXPECT_NEAR(guard->getDirection().y, c.direction.y, 1e-5f);
        EXPECT_FLOAT_EQ(guard->getSpeed(), c.speed);
        EXPECT_EQ(guard->getTargetFacing(), c.targetFacing);
        world.scheduleRemoval(guard);
        world.update();
    }
}

TEST_F(GuardTest, StaysWhereItIsUntilItStandsOnItsFirstWaypoint)
{
    struct Case
    {
        const char* name;
        zv::Vector at;
        std::vector<zv::Vector> path;
    };
    const Case cases[] = {
        {"first waypoint 0.2 away", {10.0f, 10.0f}, {{10.2f, 10.0f}, {20.0f, 10.0f}}},
        {"no waypoints", {10.0f, 10.0f}, {}},
        // Within reach of the unused first slot (0, 0): still nowhere to walk.
        {"no waypoints, standing on (0, 0)", {0.0f, 0.0f}, {}},
    };
    zv::WorldManager& world = zv::WorldManager::instance();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Guard* guard = makeGuard(c.at, c.path);
        step(20);
        EXPECT_EQ(guard->getPosition(), c.at);
        EXPECT_EQ(guard->getSpeed(), 0.0f);
        EXPECT_EQ(guard->getTargetWaypoint(), 0);
        // The source still follows, one row above.
        EXPECT_EQ(guard->getVisionSource()->getPosition(), zv::Vector(c.at.x, c.at.y - 1.0f));
        world.scheduleRemoval(guard);
        world.update();
    }
}

// Each step the gaze closes a tenth of the gap, with no wrap-around: from right to up it sweeps
// through down and left. The source gets the guard's facing before the turn, so it lags a step.
TEST_F(GuardTest, TurnsSmoothlyThroughTheAnglesBetween)
{
    Guard* guard = makeGuard(zv::Vector(10.0f, 10.0f), {{10.0f, 10.0f}});
    float previous = guard->getFacing();
    bool passedLeft = false;
    for (int32_t k = 1; k <= 40; ++k)
    {
        step();
        const float expected = ANGLE_UP * (1.0f - static_cast<float>(std::pow(0.9, k)));
        EXPECT_NEAR(guard->getFacing(), expected, 1e-4f) << "step " << k;
        EXPECT_GT(guard->getFacing(), previous);
        EXPECT_LE(guard->getFacing(), ANGLE_UP);
        EXPECT_EQ(guard->getVisionSource()->getFacing(), previous);
        passedLeft = passedLeft || std::fabs(guard->getFacing() - ANGLE_LEFT) < 0.2f;
        previous = guard->getFacing();
    }
    EXPECT_TRUE(passedLeft);
}

// Ten still steps after the catch, the game over on the eleventh, and again on every later step.
TEST_F(GuardTest, CaughtGuardStandsTenStepsThenBroadcastsGameOverEveryStep)
{
    auto* recorder = new zvtest::RecordingObject(zv::Vector(70.0f, 20.0f));
    recorder->setSolidity(zv::Solidity::Ghost);
    Guard* guard = makeGuard(zv::Vector(10.0f, 10.0f), {{10.0f, 10.0f}, {20.0f, 10.0f}});
    step(5);
    const zv::Vector caughtAt = guard->getPosition();
    const zv::Vector sourceAt = guard->getVisionSource()->getPosition();
    const float sourceFacing = guard->getVisionSource()->getFacing();

    guard->catchPlayer();
    EXPECT_EQ(guard->getCaughtCountdown(), CATCH_STEPS);
    for (int32_t k = 1; k <= 10; ++k)
    {
        step();
        EXPECT_EQ(guard->getCaughtCountdown(), CATCH_STEPS - k);
        EXPECT_EQ(guard->getPosition(), caughtAt) << "step " << k;
    }
    EXPECT_EQ(guard->getVisionSource()->getPosition(), sourceAt);
    EXPECT_EQ(guard->getVisionSource()->getFacing(), sourceFacing);
    EXPECT_EQ(recorder->eventCount(GAMEOVER_EVENT), 0);

    step();
    EXPECT_EQ(recorder->eventCount(GAMEOVER_EVENT), 1);
    step(2);
    EXPECT_EQ(recorder->eventCount(GAMEOVER_EVENT), 3);
    EXPECT_EQ(guard->getPosition(), caughtAt);
}

TEST_F(GuardTest, ContactWithThePlayerCatchesWhicheverWayItFaces)
{
    enum class Mover
    {
        Guard,
        Player,
    };
    struct Case
    {
        const char* name;
        Mover mover;
        zv::Vector playerAt;
    };
    // The guard walks right from (10, 10); its sight is off, so only contact catches.
    const Case cases[] = {
        {"guard walks into the player ahead", Mover::Guard, {15.0f, 10.0f}},
        {"player moves into the guard from behind", Mover::Player, {7.5f, 10.0f}},
    };
    zv::WorldManager& world = zv::WorldManager::instance();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Guard* guard = makeGuard(zv::Vector(10.0f, 10.0f), {{10.0f, 10.0f}, {30.0f, 10.0f}});
        Player* player = new Player();
        player->setPosition(c.playerAt);
        if (c.mover == Mover::Guard)
        {
            step(20);
            // Refused by the player's box: the guard stopped where they met.
            EXPECT_LT(guard->getPosition().x, c.playerAt.x - 2.9f);
        }
        else
        {
            world.moveObject(player, guard->getPosition());
        }
        EXPECT_GE(guard->getCaughtCountdown(), 0);
        world.scheduleRemoval(guard);
        world.scheduleRemoval(player);
        world.update();
    }
}

TEST_F(GuardTest, WallsAndOtherGuardsDoNotCatch)
{
    Guard* guard = makeGuard(zv::Vector(10.0f, 10.0f), {{10.0f, 10.0f}, {30.0f, 10.0f}});
    Tile* wall = new Tile('|');
    wall->setPosition(zv::Vector(14.0f, 10.0f));
    Guard* other = makeGuard(zv::Vector(10.0f, 14.0f), {{10.0f, 14.0f}, {10.0f, 10.0f}});
    step(40);
    EXPECT_LT(guard->getPosition().x, 12.6f);
    EXPECT_EQ(guard->getCaughtCountdown(), -1);
    EXPECT_EQ(other->getCaughtCountdown(), -1);
}

TEST_F(GuardTest, ContactDuringTheCountdownRestartsItAndPlaysCaughtAgain)
{
    ASSERT_NO_FATAL_FAILURE(loadCaughtSound());
    sf::Sound* sound = zv::ResourceManager::instance().findSound(CAUGHT_SOUND);
    ASSERT_NE(sound, nullptr);
    Guard* guard = makeGuard(zv::Vector(10.0f, 10.0f), {});
    Player* player = new Player();
    player->setPosition(zv::Vector(13.5f, 10.0f));

    guard->catchPlayer();
    EXPECT_EQ(sound->getStatus(), sf::SoundSource::Playing);
    EXPECT_FALSE(sound->getLoop());
    step(4);
    EXPECT_EQ(guard->getCaughtCountdown(), 6);

    sound->stop();
    zv::WorldManager::instance().moveObject(player, zv::Vector(12.0f, 10.0f));
    EXPECT_EQ(guard->getCaughtCountdown(), CATCH_STEPS);
    EXPECT_EQ(sound->getStatus(), sf::SoundSource::Playing);
}

// A layout of spaces with one wall column, and a player the test places.
class GuardSightTest : public GuardTest
{
protected:
    void SetUp() override
    {
        GuardTest::SetUp();
        m_level = zvtest::makeSightLevel();
        ASSERT_NE(m_level->getPlayer(), nullptr);
    }

    void TearDown() override
    {
        CatchMark::setBlinking(true);
        GuardTest::TearDown();
    }

    // Ten caught steps of the threat, drawn with blinking on and off.
    static void expectBlinks(const Threat& threat);

    // The window open on the level's 80 x 24 cells, the agent out of the way at (3, 3).
    void openView()
    {
        ASSERT_EQ(zv::DisplayManager::instance().start(), 0)
            << "needs a display (xvfb-run) and zv-font.ttf in the working directory";
        zv::WorldManager& world = zv::WorldManager::instance();
        world.setBoundary(zv::Box(zv::Vector(0.0f, 0.0f), 80.0f, 24.0f));
        world.setView(zv::Box(zv::Vector(0.0f, 0.0f), 80.0f, 24.0f));
        m_level->getPlayer()->setPosition(zv::Vector(3.0f, 3.0f));
    }

    Level* m_level = nullptr;
};

// What the window shows after every object in view has drawn itself, altitude by altitude, in
// list order, as the main loop draws a frame.
sf::Image drawnFrame()
{
    zv::DisplayManager& display = zv::DisplayManager::instance();
    sf::RenderWindow& window = *display.getWindow();
    window.clear(sf::Color::Black);
    const zv::ObjectList objects = zv::WorldManager::instance().getObjects();
    for (int32_t altitude = 0; altitude <= zv::MAX_ALTITUDE; ++altitude)
    {
        for (zv::Object* object : objects)
        {
            if (object->getAltitude() == altitude)
            {
                object->draw();
            }
        }
    }
    display.flush();
    sf::Texture texture;
    EXPECT_TRUE(texture.create(window.getSize().x, window.getSize().y));
    texture.update(window);
    return texture.copyToImage();
}

// The catch shows as a red "!" in the cell above the middle of the guard's sprite, drawn over
// the cone's asterisk there, and nothing else of the picture changes; it lasts while the guard
// is caught and goes with the guard.
TEST_F(GuardSightTest, CatchShowsARedMarkAboveTheGuardOverWhateverIsThere)
{
    // The mark's own look; the blink over it has a test of its own.
    CatchMark::setBlinking(false);
    ASSERT_NO_FATAL_FAILURE(openView());
    zv::DisplayManager& display = zv::DisplayManager::instance();
    zv::WorldManager& world = zv::WorldManager::instance();
    // Facing up from (20.5, 10): the sprite covers rows 9 and 10, the cone's first row is row 8.
    Guard* guard = makeGuard(zv::Vector(20.5f, 10.0f), {{20.5f, 10.0f}}, m_level);
    guard->setFacing(ANGLE_UP);
    step(2);
    ASSERT_EQ(guard->getCaughtCountdown(), -1);
    ASSERT_TRUE(guard->getVisionSource()->isShown(0, -1));
    const sf::Image before = drawnFrame();

    guard->catchPlayer();
    ASSERT_NE(guard->getCatchMark(), nullptr);
    EXPECT_EQ(guard->getCatchMark()->getMarkPlace(), zv::Vector(20.0f, 8.0f));
    const sf::Image caught = drawnFrame();

    // The mark alone, drawn where it belongs on an empty window.
    display.getWindow()->clear(sf::Color::Black);
    display.drawCharacter(zv::Vector(20.0f, 8.0f), '!', zv::Colour::Red);
    display.flush();
    sf::Texture texture;
    ASSERT_TRUE(texture.create(display.getWindow()->getSize().x, display.getWindow()->getSize().y));
    texture.update(*display.getWindow());
    const sf::Image alone = texture.copyToImage();

    // A character's cell, as drawn: its background starts a tenth of a cell left and a fifth down.
    const float width = display.getCellWidth();
    const float height = display.getCellHeight();
    const float left = 20.0f * width - width / 10.0f;
    const float top = 8.0f * height + height / 5.0f;
    int32_t red = 0;
    int32_t differentOutside = 0;
    int32_t differentInside = 0;
    for (unsigned y = 0; y < caught.getSize().y; ++y)
    {
        for (unsigned x = 0; x < caught.getSize().x; ++x)
        {
            const bool inside = static_cast<float>(x) >= left + 1.0f && static_cast<float>(x) < left + width - 1.0f &&
                                static_cast<float>(y) >= top + 1.0f && static_cast<float>(y) < top + height - 1.0f;
            const bool onEdge = !inside && static_cast<float>(x) >= left - 1.0f &&
                                static_cast<float>(x) < left + width + 1.0f && static_cast<float>(y) >= top - 1.0f &&
                                static_cast<float>(y) < top + height + 1.0f;
            if (inside)
            {
                differentInside += caught.getPixel(x, y) != alone.getPixel(x, y) ? 1 : 0;
                red += caught.getPixel(x, y) == sf::Color::Red ? 1 : 0;
            }
            else if (!onEdge)
            {
                differentOutside += caught.getPixel(x, y) != before.getPixel(x, y) ? 1 : 0;
            }
        }
    }
    EXPECT_GT(red, 20) << "no red mark above the guard";
    EXPECT_EQ(differentInside, 0) << "the mark's cell shows something besides a lone \"!\"";
    EXPECT_EQ(differentOutside, 0) << "the catch changed the picture beyond the mark's cell";

    // It stays for the caught steps and is gone with the guard.
    CatchMark* mark = guard->getCatchMark();
    EXPECT_EQ(mark->getAltitude(), zv::MAX_ALTITUDE);
    step(CATCH_STEPS);
    EXPECT_EQ(guard->getCatchMark(), mark);
    EXPECT_TRUE(isLive(mark));
    world.scheduleRemoval(guard);
    world.update();
    EXPECT_FALSE(isLive(mark));
    display.stop();
}

// Pixels of a block of cells (column, row, columns, rows), as the display lays a cell out: its
// background starts a tenth of a cell left and a fifth down. Within a pixel of the block's edge
// either of two neighbouring cells may reach.
struct CellBlock
{
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    CellBlock(float column, float row, float columns, float rows)
    {
        const zv::DisplayManager& display = zv::DisplayManager::instance();
        const float width = display.getCellWidth();
        const float height = display.getCellHeight();
        left = column * width - width / 10.0f;
        top = row * height + height / 5.0f;
        right = left + columns * width;
        bottom = top + rows * height;
    }
    bool inside(unsigned x, unsigned y) const
    {
        return static_cast<float>(x) >= left + 1.0f && static_cast<float>(x) < right - 1.0f &&
               static_cast<float>(y) >= top + 1.0f && static_cast<float>(y) < bottom - 1.0f;
    }
    bool near(unsigned x, unsigned y) const
    {
        return static_cast<float>(x) >= left - 1.0f && static_cast<float>(x) < right + 1.0f &&
               static_cast<float>(y) >= top - 1.0f && static_cast<float>(y) < bottom + 1.0f;
    }
};

// A caught guard or camera blinks for its caught steps: two steps with its sprite in white and the
// "!" in yellow, two as it was (the red "!"), from the catch on. Only colours change, and only in
// its cells and the mark's: nothing moves, and with blinking off every step shows the plain catch.
TEST_F(GuardSightTest, ACaughtThreatBlinksByStepsInItsOwnCellsOnly)
{
    ASSERT_NO_FATAL_FAILURE(openView());
    zv::DisplayManager& display = zv::DisplayManager::instance();
    zv::WorldManager& world = zv::WorldManager::instance();
    for (const bool camera : {false, true})
    {
        SCOPED_TRACE(camera ? "a camera" : "a guard");
        Threat* threat = nullptr;
        if (camera)
        {
            auto* made = static_cast<Camera*>(Camera::spawn(*m_level));
            made->setPosition(zv::Vector(20.5f, 10.0f));
            made->setSweep(ANGLE_UP, ANGLE_UP, 1);
            threat = made;
        }
        else
        {
            Guard* guard = makeGuard(zv::Vector(20.5f, 10.0f), {{20.5f, 10.0f}}, m_level);
            guard->setFacing(ANGLE_UP);
            threat = guard;
        }
        step(2);
        threat->catchPlayer();
        expectBlinks(*threat);
        world.scheduleRemoval(&threat->getBody());
        world.update();
    }
    display.stop();
}

void GuardSightTest::expectBlinks(const Threat& threat)
{
    const zv::DisplayManager& display = zv::DisplayManager::instance();
    const zv::Object& body = threat.getBody();
    const zv::Vector at = body.getPosition();
    const zv::Sprite* sprite = body.getSprite();
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->getColour(), zv::Colour::White) << "the blink must differ from the threat's own colour";
    const auto width = static_cast<float>(sprite->getWidth());
    const auto height = static_cast<float>(sprite->getHeight());
    const CellBlock cells(at.x - width * 0.5f, at.y - height * 0.5f, width, height);
    const zv::Vector markCell = threat.getCatchMark()->getMarkPlace();
    const CellBlock mark(markCell.x, markCell.y, 1.0f, 1.0f);
    const sf::Color white = display.getColourValue(zv::Colour::White);
    const sf::Color yellow = display.getColourValue(zv::Colour::Yellow);
    const sf::Color red = display.getColourValue(zv::Colour::Red);

    for (int32_t caught = 0; caught < CATCH_STEPS; ++caught)
    {
        SCOPED_TRACE("caught step " + std::to_string(caught));
        const bool lit = caught % 4 < 2;
        CatchMark::setBlinking(false);
        const sf::Image plain = drawnFrame();
        CatchMark::setBlinking(true);
        const sf::Image shown = drawnFrame();
        int32_t differentElsewhere = 0;
        int32_t differentInCells = 0;
        int32_t whiteBody = 0;
        int32_t yellowMark = 0;
        int32_t redMark = 0;
        for (unsigned y = 0; y < shown.getSize().y; ++y)
        {
            for (unsigned x = 0; x < shown.getSize().x; ++x)
            {
                const bool differs = shown.getPixel(x, y) != plain.getPixel(x, y);
                if (!cells.near(x, y) && !mark.near(x, y))
                {
                    differentElsewhere += differs ? 1 : 0;
                    continue;
                }
                differentInCells += differs ? 1 : 0;
                whiteBody += cells.inside(x, y) && shown.getPixel(x, y) == white ? 1 : 0;
                yellowMark += mark.inside(x, y) && shown.getPixel(x, y) == yellow ? 1 : 0;
                redMark += mark.inside(x, y) && shown.getPixel(x, y) == red ? 1 : 0;
            }
        }
        EXPECT_EQ(differentElsewhere, 0) << "the blink reached beyond the threat and its mark";
        EXPECT_EQ(body.getPosition(), at) << "a blinking threat stands still";
        if (lit)
        {
            EXPECT_GT(whiteBody, 20) << "the threat shows white";
            EXPECT_GT(yellowMark, 20) << "the mark shows yellow";
            EXPECT_EQ(redMark, 0);
        }
        else
        {
            EXPECT_EQ(differentInCells, 0) << "between flashes the catch looks as it does unblinking";
            EXPECT_GT(redMark, 20);
        }
        step();
    }
}

// The guard faces right from the start; without waypoints it still watches. The source learns
// its cell in its own step, so the catch comes in the second step.
TEST_F(GuardSightTest, CatchesAPlayerInSightWithoutWaypoints)
{
    struct Case
    {
        const char* name;
        zv::Vector playerAt;
        bool caught;
    };
    // The source stands at (20, 9), one row above the guard; column 26 is a wall.
    const Case cases[] = {
        {"4 columns right and 1 row down", {24.0f, 10.0f}, true},
        {"behind the guard", {16.0f, 9.0f}, false},
        {"beyond the wall", {28.0f, 9.0f}, false},
    };
    zv::WorldManager& world = zv::WorldManager::instance();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_level->getPlayer()->setPosition(c.playerAt);
        Guard* guard = makeGuard(zv::Vector(20.0f, 10.0f), {}, m_level);
        step(2);
        EXPECT_EQ(guard->getCaughtCountdown() == CATCH_STEPS, c.caught);
        world.scheduleRemoval(guard);
        world.update();
    }
}

TEST_F(GuardTest, GoingAwayTakesItsVisionSourceAlong)
{
    zv::WorldManager& world = zv::WorldManager::instance();
    Guard* guard = makeGuard(zv::Vector(10.0f, 10.0f), {});
    VisionSource* source = guard->getVisionSource();
    const int32_t before = world.getObjects().getCount();
    world.scheduleRemoval(guard);
    world.update();
    EXPECT_EQ(world.getObjects().getCount(), before - 2);
    EXPECT_FALSE(isLive(source));
}

// Shut-down deletes what is still live, in list order: the guard may come before or after its
// source, and neither is deleted twice.
TEST_F(GuardTest, ShutDownDeletesGuardAndSourceOnceInEitherOrder)
{
    zv::WorldManager& world = zv::WorldManager::instance();
    for (const bool guardFirst : {false, true})
    {
        SCOPED_TRACE(guardFirst ? "guard first" : "source first");
        auto* placeholder = new zvtest::RecordingObject();
        Guard* guard = makeGuard(zv::Vector(10.0f, 10.0f), {});
        if (guardFirst)
        {
            // Taking out slot 0 moves the last object, the guard, into it.
            world.scheduleRemoval(placeholder);
            world.update();
            ASSERT_EQ(world.getObjects()[0], guard);
        }
        world.stop();
        EXPECT_EQ(world.getObjects().getCount(), 0);
    }
}

// Something else may delete the source first; the guard then goes on without one.
TEST_F(GuardTest, SourceDeletedFirstIsForgotten)
{
    zv::WorldManager& world = zv::WorldManager::instance();
    Guard* guard = makeGuard(zv::Vector(10.0f, 10.0f), {{10.0f, 10.0f}, {20.0f, 10.0f}});
    world.scheduleRemoval(guard->getVisionSource());
    world.update();
    EXPECT_EQ(guard->getVisionSource(), nullptr);
    step(3);
    EXPECT_GT(guard->getPosition().x, 10.0f);
    world.scheduleRemoval(guard);
    world.update();
    EXPECT_EQ(world.getObjects().getCount(), 0);
}

} // namespace
