// SPDX-License-Identifier: MIT
// The world's collision search against a plain scan of its list: the same objects in the same
// order, whatever the objects' places, boxes and classes, and however they change.
#include "Object.h"
#include "TestSupport.h"
#include "WorldManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{

using zv::Box;
using zv::Object;
using zv::Solidity;
using zv::Vector;

// What a search must find: every other blocking or touching object whose world box meets the
// mover's box at that place, in list order.
std::vector<Object*> scan(const Object* mover, const Vector& where)
{
    std::vector<Object*> hits;
    const Box moved = mover->getWorldBoxAt(where);
    for (Object* other : zv::WorldManager::instance().getObjects())
    {
        const bool solid = other->getSolidity() == Solidity::Blocking || other->getSolidity() == Solidity::Touching;
        if (other != mover && solid && zv::boxesOverlap(other->getWorldBox(), moved))
        {
            hits.push_back(other);
        }
    }
    return hits;
}

std::vector<Object*> search(const Object* mover, const Vector& where)
{
    const zv::ObjectList found = zv::WorldManager::instance().collisionsAt(mover, where);
    return std::vector<Object*>(found.begin(), found.end());
}

class CollisionSearchTest : public zvtest::WorldTest
{
};

TEST_F(CollisionSearchTest, FindsWhatAScanOfTheListFindsInTheSameOrder)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    zv::WorldManager& world = zv::WorldManager::instance();
    std::mt19937 random(11);
    std::uniform_real_distribution<float> across(-30.0f, 130.0f);
    std::uniform_real_distribution<float> size(0.0f, 4.0f);
    std::uniform_int_distribution<int> pick(0, 99);
    const auto place = [&]
    {
        // Whole cells most of the time, so that edges touch exactly, as walls do.
        const Vector at(across(random), across(random) * 0.5f);
        return pick(random) < 60 ? Vector(std::floor(at.x), std::floor(at.y)) : at;
    };
    const auto box = [&]
    {
        const int kind = pick(random);
        if (kind < 50)
        {
            return Box(Vector(0.0f, 0.0f), 1.0f, 1.0f);
        }
        if (kind < 90)
        {
            return Box(Vector(-size(random), -size(random)), size(random), size(random));
        }
        // The odd ones: a box over the whole world, a negative size, no size, not a number.
        const Box odd[] = {Box(Vector(-500.0f, -500.0f), 2000.0f, 2000.0f), Box(Vector(0.0f, 0.0f), -2.0f, 1.0f),
                           Box(Vector(0.0f, 0.0f), 0.0f, 0.0f), Box(Vector(nan, 0.0f), 1.0f, 1.0f),
                           Box(Vector(0.0f, 0.0f), infinity, 1.0f)};
        return odd[kind % 5];
    };
    const Solidity classes[] = {Solidity::Blocking, Solidity::Touching, Solidity::Ghost};
    std::vector<Object*> objects;
    for (int i = 0; i < 1500; ++i)
    {
        auto* object = new Object;
        object->setBox(box());
        object->setPosition(place());
        object->setSolidity(classes[pick(random) % 3]);
        objects.push_back(object);
    }
    // The boundary changes under the objects, as each level sets its own.
    const Box boundaries[] = {Box(Vector(0.0f, 0.0f), 80.0f, 24.0f), Box(Vector(0.0f, 0.0f), 100.0f, 50.0f),
                              Box(Vector(-7.5f, 3.0f), 0.0f, 0.0f), Box(Vector(nan, 0.0f), 80.0f, 24.0f)};
    int32_t hitsSeen = 0;
    for (const Box& boundary : boundaries)
    {
        world.setBoundary(boundary);
        for (int round = 0; round < 400; ++round)
        {
            // Something changes: a place, a box, a class, a step across as the actors walk (the
            // left edge may stay in its bucket while the right one enters the next), or an object
            // goes and another comes.
            Object*& changed = objects[static_cast<size_t>(pick(random)) * objects.size() / 100];
            switch (pick(random) % 5)
            {
            case 0:
                changed->setPosition(place());
                break;
            case 1:
                changed->setBox(box());
                break;
            case 2:
                changed->setSolidity(classes[pick(random) % 3]);
                break;
            case 3:
                changed->setPosition(changed->getPosition() + Vector(0.2f, 0.0f));
                break;
            default:
                world.removeObject(changed);
                delete changed;
                changed = new Object;
                changed->setBox(box());
                changed->setPosition(place());
                break;
            }
            const Object* mover = objects[static_cast<size_t>(pick(random)) * objects.size() / 100];
            // Some searches start just inside the right edge of what changed, where a grid that
            // missed the change would miss it.
            const Box reach = changed->getWorldBox();
            const Box moverBox = mover->getBox();
            const int whereKind = pick(random);
            const Vector inside(reach.corner.x + reach.width - 0.1f - moverBox.corner.x,
                                reach.corner.y - moverBox.corner.y);
            const Vector where = whereKind < 5 ? Vector(nan, 1.0f) : whereKind < 40 ? inside : place();
            const std::vector<Object*> expected = scan(mover, where);
            ASSERT_EQ(search(mover, where), expected) << "round " << round;
            hitsSeen += static_cast<int32_t>(expected.size());
        }
    }
    EXPECT_GT(hitsSeen, 1000) << "too few collisions to tell";
}

TEST_F(CollisionSearchTest, MovesAlongAWallMeetItsCellsInListOrder)
{
    // A wall of cells made right to left, so list order differs from the order of places, and
    // cells taken out and made anew, so the list's order changes too.
    zv::WorldManager& world = zv::WorldManager::instance();
    world.setBoundary(Box(Vector(0.0f, 0.0f), 80.0f, 24.0f));
    std::vector<Object*> wall;
    for (int x = 40; x >= 10; --x)
    {
        auto* cell = new Object;
        cell->setBox(Box(Vector(0.0f, 0.0f), 1.0f, 1.0f));
        cell->setPosition(Vector(static_cast<float>(x), 10.0f));
        wall.push_back(cell);
    }
    for (size_t i = 0; i < wall.size(); i += 3)
    {
        const Vector at = wall[i]->getPosition();
        world.removeObject(wall[i]);
        delete wall[i];
        wall[i] = new Object;
        wall[i]->setBox(Box(Vector(0.0f, 0.0f), 1.0f, 1.0f));
        wall[i]->setPosition(at);
    }
    auto* mover = new Object;
    mover->setBox(Box(Vector(-1.5f, -1.0f), 3.0f, 2.0f));
    for (float x = 5.0f; x < 50.0f; x += 0.2f)
    {
        const Vector where(x, 9.0f);
        ASSERT_EQ(search(mover, where), scan(mover, where)) << "at " << x;
    }
    EXPECT_EQ(search(mover, Vector(20.0f, 9.0f)).size(), 4u) << "edges that touch meet: x 18.5 to 21.5, y 8 to 10";
}

} // namespace
