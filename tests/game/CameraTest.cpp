// SPDX-License-Identifier: MIT
#include "Camera.h"

#include "EntityReader.h"
#include "Level.h"
#include "LogManager.h"
#include "Player.h"
#include "SpawnTable.h"
#include "TestSupport.h"
#include "VisionSource.h"
#include "WorldManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

using zvtest::step;

class CameraTest : public zvtest::WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        ASSERT_TRUE(zvtest::loadActorSprites()) << "run from the staged run folder";
    }

    static Camera* makeCamera(Level& level, const zv::Vector& at, float from, float to, int32_t steps)
    {
        auto* camera = static_cast<Camera*>(Camera::spawn(level));
        camera->setPosition(at);
        camera->setSweep(from, to, steps);
        return camera;
    }
};

// The facing at step k: A + d * s / T, s going 0..T..0 over 2T steps, d the short way from A to
// B (half a turn goes with growing angle), brought into [0, 6.283).
TEST_F(CameraTest, FacingAtEachStepSweepsTheShortWayAndBack)
{
    struct Case
    {
        const char* name;
        float from;
        float to;
        int32_t steps;
        int64_t step;
        float facing;
        int32_t period;
    };
    const Case cases[] = {
        {"starts at A", 0.0f, 1.57075f, 10, 0, 0.0f, 20},
        {"half way out", 0.0f, 1.57075f, 10, 5, 0.785375f, 20},
        {"at B after T steps", 0.0f, 1.57075f, 10, 10, 1.57075f, 20},
        {"half way back", 0.0f, 1.57075f, 10, 15, 0.785375f, 20},
        {"back at A after 2T", 0.0f, 1.57075f, 10, 20, 0.0f, 20},
        {"the next round as the first", 0.0f, 1.57075f, 10, 2005, 0.785375f, 20},
        {"across 0 from 5.5 to 0.5 goes up through 6.283", 5.5f, 0.5f, 10, 5, 6.1415f, 20},
        {"and ends at 0.5", 5.5f, 0.5f, 10, 10, 0.5f, 20},
        {"from 1 to 6 turns back through 0", 1.0f, 6.0f, 10, 10, 6.0f, 20},
        {"half a turn from right goes through down", 0.0f, 3.1415f, 2, 1, 1.57075f, 4},
        {"half a turn from left goes through up", 3.1415f, 0.0f, 2, 1, 4.71225f, 4},
        {"A == B never turns", 2.0f, 2.0f, 7, 3, 2.0f, 1},
        {"a facing below 0 is the same facing above it", -1.57075f, -1.57075f, 5, 0, 4.71225f, 1},
        {"one step each way", 0.0f, 1.0f, 1, 1, 1.0f, 2},
    };
    Level* level = zvtest::makeSightLevel();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Camera* camera = makeCamera(*level, zv::Vector(5.0f, 5.0f), c.from, c.to, c.steps);
        EXPECT_NEAR(camera->facingAt(c.step), c.facing, 1e-5);
        EXPECT_EQ(camera->getWatchPeriod(), c.period);
        zv::WorldManager::instance().scheduleRemoval(camera);
        zv::WorldManager::instance().update();
    }
}

// A camera looks where its sweep says at each step of the level, its vision source on its own
// cell; walking into it is a stop, never a catch; a player in its cone is caught.
TEST_F(CameraTest, CatchesBySightOnlyAndStopsTheAgentLikeAWall)
{
    Level* level = zvtest::makeSightLevel();
    zv::Object* player = level->getPlayer();
    ASSERT_NE(player, nullptr);
    zv::WorldManager& world = zv::WorldManager::instance();

    // Facing right from (20, 10): 4 columns right is in sight, beyond the wall is not.
    struct Case
    {
        const char* name;
        zv::Vector playerAt;
        bool caught;
    };
    const Case cases[] = {
        {"4 columns right", {24.0f, 10.0f}, true},
        {"behind it", {14.0f, 10.0f}, false},
        {"beyond the wall", {28.0f, 10.0f}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        player->setPosition(c.playerAt);
        Camera* camera = makeCamera(*level, zv::Vector(20.0f, 10.0f), ANGLE_RIGHT, ANGLE_RIGHT, 1);
        // The source learns its cell in its own step, so the catch comes in the second.
        step(2);
        EXPECT_EQ(camera->getCaughtCountdown() == CATCH_STEPS - 1 || camera->getCaughtCountdown() == CATCH_STEPS,
                  c.caught)
            << camera->getCaughtCountdown();
        EXPECT_EQ(camera->getVisionSource()->getPosition(), camera->getPosition());
        EXPECT_EQ(camera->getPosition(), zv::Vector(20.0f, 10.0f)) << "a camera never moves";
        world.scheduleRemoval(camera);
        world.update();
    }

    // Walking into it from behind: stopped against its box, and not caught.
    Camera* camera = makeCamera(*level, zv::Vector(20.0f, 10.0f), ANGLE_RIGHT, ANGLE_RIGHT, 1);
    player->setPosition(zv::Vector(15.0f, 10.0f));
    for (int32_t k = 0; k < 30; ++k)
    {
        world.moveObject(player, player->getPosition() + zv::Vector(0.2f, 0.0f));
        step();
    }
    EXPECT_LT(player->getPosition().x, 17.0f);
    EXPECT_GT(player->getPosition().x, 16.0f);
    EXPECT_EQ(camera->getCaughtCountdown(), -1);
}

// Straight below a camera that sweeps from right to left through down in 100 steps: unseen while
// it looks right, seen by the time it looks down.
TEST_F(CameraTest, TheSweepBringsTheAgentIntoSightAtItsTime)
{
    Level* level = zvtest::makeSightLevel();
    level->getPlayer()->setPosition(zv::Vector(20.0f, 13.0f));
    Camera* camera = makeCamera(*level, zv::Vector(20.0f, 10.0f), ANGLE_RIGHT, ANGLE_LEFT, 100);
    step(20);
    EXPECT_EQ(camera->getCaughtCountdown(), -1);
    EXPECT_NEAR(camera->getFacing(), camera->facingAt(19), 1e-6);
    step(31);
    EXPECT_GE(camera->getCaughtCountdown(), 0);
}

// "sweep A B T": read as a "pos" line's numbers; a bad one is ignored with its line and logged,
// and the camera keeps the sweep it had.
TEST_F(CameraTest, SweepLinesAreReadOrIgnoredWithTheirLine)
{
    struct Case
    {
        const char* line;
        std::vector<float> setting; // empty: ignored
    };
    const Case cases[] = {
        {"sweep 0 3.1415 150", {0.0f, 3.1415f, 150.0f}},
        {"sweep 1 2 3000", {1.0f, 2.0f, 3000.0f}},
        {"sweep 1 2 3 and a note", {1.0f, 2.0f, 3.0f}},
        {"sweep -1.5 7 1", {-1.5f, 7.0f, 1.0f}},
        {"sweep 1 2", {}},
        {"sweep 1 2 0", {}},
        {"sweep 1 2 -4", {}},
        {"sweep 1 2 2.5", {}},
        {"sweep 1 2 3001", {}},
        {"sweep x 2 3", {}},
        {"sweep 1 1e99 3", {}},
        // As with "pos", each field starts after the next space: a doubled space shifts them.
        {"sweep  1 2 3", {1.0f, 1.0f, 2.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        const EntityModel model = EntityReader::read({"camera", "pos 5 5", c.line, "end"});
        ASSERT_EQ(model.actors.size(), 1u);
        const EntityActor& actor = model.actors[0];
        EXPECT_EQ(actor.setting, c.setting);
        EXPECT_EQ(actor.settingLine, c.setting.empty() ? 0 : 3);
        const bool ignored = std::any_of(model.problems.begin(), model.problems.end(),
                                         [](const EntityProblem& p) { return p.line == 3 && p.isIgnoredLine(); });
        EXPECT_EQ(ignored, c.setting.empty());
    }

    // The last good line wins; lines a camera block does not know say which it does.
    const EntityModel model = EntityReader::read(
        {"camera", "pos 5 5", "sweep 0 1 10", "sweep 0 1 0", "path 1 1", "look left", "end", "bogus"});
    ASSERT_EQ(model.actors.size(), 1u);
    EXPECT_EQ(model.actors[0].setting, (std::vector<float>{0.0f, 1.0f, 10.0f}));
    std::vector<std::string> said;
    for (const EntityProblem& problem : model.problems)
    {
        if (problem.isIgnoredLine())
        {
            said.push_back(std::to_string(problem.line) + ": " + EntityReader::describe(model, problem));
        }
    }
    EXPECT_EQ(said, (std::vector<std::string>{
                        "4: the steps from one facing to the other must be a whole number from 1 to 3000",
                        "5: \"path\" lines belong in guard blocks",
                        "6: a camera block knows only \"pos\", \"sweep\" and \"end\"",
                        "8: outside a block only \"player\", \"goal\", \"guard\" and \"camera\" mean something",
                    }));
}

// The game makes the camera from its block and logs its bad sweep line as it logs bad positions.
TEST_F(CameraTest, TheGameMakesItFromItsBlockAndLogsABadSweep)
{
    const std::string logPath = zvtest::temporaryPath("camera.log");
    zv::LogManager& log = zv::LogManager::instance();
    log.setPath(logPath);
    ASSERT_EQ(log.start(), 0);
    Level* level = zvtest::makeSightLevel();
    const std::string path = zvtest::temporaryPath("camera-block.txt");
    zvtest::writeFile(path, "camera\npos 12 6.5\nsweep 4.71225 0 40\nsweep 1 2 nope\nend\n");
    level->loadEntities(path);
    log.stop();
    Camera* camera = nullptr;
    for (zv::Object* entity : level->getEntities())
    {
        camera = entity->getTypeName() == CAMERA_TYPE ? static_cast<Camera*>(entity) : camera;
    }
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->getPosition(), zv::Vector(12.0f, 6.5f));
    EXPECT_EQ(camera->getSweepSteps(), 40);
    EXPECT_NEAR(camera->facingAt(40), 0.0f, 1e-6);
    EXPECT_NEAR(camera->facingAt(20), 4.71225f + 0.78537f, 1e-4) << "up to right the short way, through 5.5";
    const std::string logged = zvtest::readFile(logPath);
    EXPECT_NE(logged.find(path + ", line 4 ignored: expected \"sweep\", two facings"), std::string::npos) << logged;
}

} // namespace
