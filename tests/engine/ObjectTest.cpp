// SPDX-License-Identifier: MIT
#include "Object.h"

#include "ResourceManager.h"
#include "Sprite.h"
#include "TestSupport.h"
#include "WorldManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

using ObjectTest = zvtest::WorldTest;

// The checks are non-fatal, so one wrong box reports each of its wrong fields at once.
void expectBox(const zv::Box& box, float x, float y, float width, float height)
{
    EXPECT_FLOAT_EQ(box.corner.x, x);
    EXPECT_FLOAT_EQ(box.corner.y, y);
    EXPECT_FLOAT_EQ(box.width, width);
    EXPECT_FLOAT_EQ(box.height, height);
}

TEST_F(ObjectTest, ObjectsJoinTheWorldWithFreshIdsAndLeaveIt)
{
    auto* first = new zv::Object;
    auto* second = new zv::Object;
    EXPECT_EQ(second->getId(), first->getId() + 1);
    // This is a reference to the world's own list, so it follows the delete below without being
    // fetched again.
    const zv::ObjectList& live = zv::WorldManager::instance().getObjects();
    EXPECT_TRUE(live.contains(first));
    delete first;
    EXPECT_FALSE(live.contains(first));
    auto* third = new zv::Object;
    EXPECT_EQ(third->getId(), second->getId() + 1) << "ids are never reused";
}

TEST_F(ObjectTest, DefaultsAreTheDesignsOnes)
{
    zv::Object* object = new zv::Object;
    EXPECT_EQ(object->getAltitude(), 2);
    EXPECT_EQ(object->getSolidity(), zv::Solidity::Blocking);
    EXPECT_EQ(object->getTypeName(), "");
    EXPECT_EQ(object->getSprite(), nullptr);
    expectBox(object->getBox(), 1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(object->draw(), 0);
}

TEST_F(ObjectTest, VelocitySplitsIntoUnitDirectionAndSpeed)
{
    struct Case
    {
        zv::Vector velocity;
        zv::Vector direction;
        float speed;
    };
    // For (3, 4) the length is 5 and the direction (3/5, 4/5). A zero velocity has no direction
    // and must give (0, 0), not the result of a division by zero.
    const Case cases[] = {
        {{0.0f, 0.0f}, {0.0f, 0.0f}, 0.0f},
        {{3.0f, 4.0f}, {0.6f, 0.8f}, 5.0f},
        {{-0.2f, 0.0f}, {-1.0f, 0.0f}, 0.2f},
    };
    zv::Object* object = new zv::Object;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.velocity.x << "," << c.velocity.y);
        object->setVelocity(c.velocity);
        EXPECT_FLOAT_EQ(object->getDirection().x, c.direction.x);
        EXPECT_FLOAT_EQ(object->getDirection().y, c.direction.y);
        EXPECT_FLOAT_EQ(object->getSpeed(), c.speed);
    }
    object->setSpeed(2.0f);
    // A direction of any length is scaled to a unit one, here (0, -7) to (0, -1), and the speed
    // set before it stays 2.
    object->setDirection(zv::Vector(0.0f, -7.0f));
    EXPECT_FLOAT_EQ(object->getDirection().y, -1.0f);
    EXPECT_FLOAT_EQ(object->getSpeed(), 2.0f);
}

TEST_F(ObjectTest, SetSpriteCentresTheBoxOrFallsBackToOneCell)
{
    const std::string path = zvtest::temporaryPath("box-spr.txt");
    // The header reads one frame, width 3, height 2, slowdown 1 and the colour; the two rows
    // follow. Centring puts the corner at minus half the size: (-1.5, -1).
    zvtest::writeFile(path, "1\n3\n2\n1\nred\nabc\ndef\n");
    ASSERT_EQ(zv::ResourceManager::instance().loadSprite(path, "box"), 0);
    zv::Object* object = new zv::Object;
    // A non-zero index makes the reset to frame 0 by setSprite() visible.
    object->setFrameIndex(5);
    EXPECT_EQ(object->setSprite("box"), 0);
    expectBox(object->getBox(), -1.5f, -1.0f, 3.0f, 2.0f);
    EXPECT_EQ(object->getFrameIndex(), 0);
    // A failed lookup does not keep the earlier sprite: it is cleared, and the box becomes one
    // cell centred on the origin, unlike a new object's box, whose corner is at (1, 1).
    EXPECT_EQ(object->setSprite("Box"), -1) << "labels are case-sensitive";
    EXPECT_EQ(object->getSprite(), nullptr);
    expectBox(object->getBox(), -0.5f, -0.5f, 1.0f, 1.0f);
    std::remove(path.c_str());
}

TEST_F(ObjectTest, AFullWorldRefusesNewObjectsUntilASlotFrees)
{
    std::vector<std::unique_ptr<zv::Object>> objects;
    objects.reserve(zv::MAX_OBJECTS + 1);
    for (int32_t i = 0; i < zv::MAX_OBJECTS; ++i)
    {
        objects.push_back(std::make_unique<zv::Object>());
    }
    const zv::ObjectList& live = zv::WorldManager::instance().getObjects();
    objects.push_back(std::make_unique<zv::Object>());
    // Construction itself still succeeds in a full world; the only sign of the refusal is that the
    // object is missing from the list.
    EXPECT_FALSE(live.contains(objects.back().get()));
    EXPECT_EQ(live.getCount(), zv::MAX_OBJECTS);
    objects.front().reset();
    objects.push_back(std::make_unique<zv::Object>());
    EXPECT_TRUE(live.contains(objects.back().get()));
}

} // namespace
