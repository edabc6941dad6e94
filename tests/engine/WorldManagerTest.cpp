// SPDX-License-Identifier: MIT
#include "WorldManager.h"

#include "EventCollision.h"
#include "EventOut.h"
#include "EventStep.h"
#include "ResourceManager.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>

namespace
{

using zv::Solidity;
using zv::Vector;
using zvtest::RecordingObject;

// Checks how the world moves, updates, broadcasts to, looks up and deletes its objects, and how
// its view and drawing version follow them. Objects enter the world's list when constructed, so
// many tests drop the pointer from new and leave deletion to update(), stop() or the fixture. A
// typical test places one-cell boxes, hooks an onEvent handler to change the world in
// mid-operation, calls moveObject(), update() or broadcast(), and then reads positions, event
// counts or the shared record of events. The world is a singleton, so state left by one step, such
// as boundary, view and list order, carries into the next within a test, and many expectations
// rest on the order in which objects were made.
class WorldManagerTest : public zvtest::WorldTest
{
protected:
    static zv::WorldManager& world() { return zv::WorldManager::instance(); }

    // A one-cell solid object whose world box is [x, x + 1] × [y, y + 1].
    static RecordingObject* cell(float x, float y, Solidity solidity)
    {
        auto* object = new RecordingObject(Vector(x, y));
        object->setBox(zv::Box(Vector(0.0f, 0.0f), 1.0f, 1.0f));
        object->setSolidity(solidity);
        return object;
    }
};

// Each row moves one box toward another and compares the result, 0 for moved and -1 for refused,
// with the collision events each side got. A refusal needs both sides to be Blocking, while events
// need just that neither is a Ghost.
TEST_F(WorldManagerTest, MovesMeetSolidObjectsByTheirClasses)
{
    struct Case
    {
        const char* name;
        Solidity mover;
        Solidity other;
        int result;
        int moverEvents;
        int otherEvents;
    };
    const Case cases[] = {
        {"blocking into blocking is refused", Solidity::Blocking, Solidity::Blocking, -1, 1, 1},
        {"blocking over touching goes on", Solidity::Blocking, Solidity::Touching, 0, 1, 1},
        {"touching into blocking goes on", Solidity::Touching, Solidity::Blocking, 0, 1, 1},
        {"ghost passes without events", Solidity::Ghost, Solidity::Blocking, 0, 0, 0},
        {"nothing meets a ghost", Solidity::Blocking, Solidity::Ghost, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Deletes the pair of the case before. Left in place, those boxes would stand in the same
        // cells and add collisions of their own to this case.
        world().stop();
        RecordingObject* mover = cell(0.0f, 5.0f, c.mover);
        RecordingObject* other = cell(3.0f, 5.0f, c.other);
        // Moving to x = 2 makes the boxes touch at x = 3: touching edges collide.
        EXPECT_EQ(world().moveObject(mover, Vector(2.0f, 5.0f)), c.result);
        EXPECT_EQ(mover->eventCount(zv::COLLISION_EVENT), c.moverEvents);
        EXPECT_EQ(other->eventCount(zv::COLLISION_EVENT), c.otherEvents);
        // A refused move leaves the mover where it was, at x = 0, even though both sides were told
        // of the collision.
        EXPECT_FLOAT_EQ(mover->getPosition().x, c.result == 0 ? 2.0f : 0.0f);
    }
}

// At x = 1 the mover would cover [1, 2] × [0, 1], which meets both the wall at [1.5, 2.5] × [0, 1]
// and the pad at [1.5, 2.5] × [0.5, 1.5]. The wall was made first, so it is handled first and
// refuses the move, and the pad's event shows that the remaining hits are still worked through.
TEST_F(WorldManagerTest, CollisionEventsGoToMoverThenOtherAndAllHitsGetThem)
{
    RecordingObject* mover = cell(0.0f, 0.0f, Solidity::Blocking);
    RecordingObject* wall = cell(1.5f, 0.0f, Solidity::Blocking);
    RecordingObject* pad = cell(1.5f, 0.5f, Solidity::Touching);
    zv::Object* seenMover = nullptr;
    zv::Object* seenOther = nullptr;
    pad->onEvent = [&](const zv::Event& event)
    {
        // The cast holds because a collision is the one kind of event this test causes once the
        // handler is set.
        const auto& collision = static_cast<const zv::EventCollision&>(event);
        seenMover = collision.getMover();
        seenOther = collision.getOther();
        // The event carries the place asked for, x = 1, although the mover is still at x = 0 and
        // will stay there.
        EXPECT_FLOAT_EQ(collision.getWhere().x, 1.0f);
    };
    // The checks below read records by index, so anything recorded earlier would shift them.
    zvtest::records().clear();
    EXPECT_EQ(world().moveObject(mover, Vector(1.0f, 0.0f)), -1);
    EXPECT_EQ(pad->eventCount(zv::COLLISION_EVENT), 1) << "hits after a refusal still get their event";
    EXPECT_EQ(seenMover, mover);
    EXPECT_EQ(seenOther, pad);
    // Two hits with two receivers each give four records, in pairs: mover and wall, then mover and
    // pad.
    ASSERT_EQ(zvtest::records().size(), 4u);
    EXPECT_EQ(zvtest::records()[0].id, mover->getId());
    EXPECT_EQ(zvtest::records()[1].id, wall->getId());
    EXPECT_EQ(zvtest::records()[2].id, mover->getId());
    EXPECT_EQ(zvtest::records()[3].id, pad->getId());
}

// The door is Blocking when it is hit and turns Touching inside its own handler. The result 0
// shows that the solidities are judged after the events are delivered, so a handler can still let
// the mover through.
TEST_F(WorldManagerTest, ASolidityChangedByAHandlerDecidesTheMove)
{
    RecordingObject* mover = cell(0.0f, 0.0f, Solidity::Blocking);
    RecordingObject* door = cell(1.5f, 0.0f, Solidity::Blocking);
    door->onEvent = [&](const zv::Event&) { door->setSolidity(Solidity::Touching); };
    EXPECT_EQ(world().moveObject(mover, Vector(1.0f, 0.0f)), 0);
}

// Three boxes meet the place asked about: the searcher's own, a ghost's and the solid one's. Just
// the last may be returned, and the searcher being a Ghost must not empty the result, unlike in
// moveObject().
TEST_F(WorldManagerTest, CollisionsAtSkipsTheObjectItselfAndGhosts)
{
    RecordingObject* self = cell(0.0f, 0.0f, Solidity::Ghost);
    cell(0.5f, 0.0f, Solidity::Ghost);
    RecordingObject* solid = cell(0.5f, 0.5f, Solidity::Touching);
    const zv::ObjectList hits = world().collisionsAt(self, Vector(0.0f, 0.0f));
    ASSERT_EQ(hits.getCount(), 1) << "the searcher's own solidity plays no part";
    EXPECT_EQ(hits[0], solid);
}

TEST_F(WorldManagerTest, LeavingTheBoundarySendsOneOutEvent)
{
    RecordingObject* object = cell(79.0f, 5.0f, Solidity::Ghost); // touching the right edge at x = 80
    // The box is now [80, 81], sharing nothing but the line x = 80 with the world, and that still
    // counts as inside.
    world().moveObject(object, Vector(80.0f, 5.0f));
    EXPECT_EQ(object->eventCount(zv::OUT_EVENT), 0) << "still touching the edge";
    // At [80.5, 81.5] the box has no point in common with the boundary, so this move crosses from
    // inside to outside and sends the event.
    world().moveObject(object, Vector(80.5f, 5.0f));
    EXPECT_EQ(object->eventCount(zv::OUT_EVENT), 1);
    // The event belongs to the crossing, not to being outside: this move starts and ends outside,
    // and the next one ends inside.
    world().moveObject(object, Vector(90.0f, 5.0f));
    world().moveObject(object, Vector(40.0f, 5.0f));
    EXPECT_EQ(object->eventCount(zv::OUT_EVENT), 1) << "moving on outside or coming back sends nothing";
}

// The corner is the centre less half the view, (40, 12), held between 0 and the boundary's size
// less the view's. For 100 x 50 at (95, 45) that gives (55, 33), cut back to (20, 26). When the
// world is smaller than the view the two limits cross and the far one wins: 40 x 20 gives (40 -
// 80, 20 - 24) = (-40, -4) whatever the centre.
TEST_F(WorldManagerTest, TheViewCentresOnAPointInsideTheBoundary)
{
    struct Case
    {
        float boundaryWidth, boundaryHeight;
        Vector centre;
        Vector corner;
    };
    const Case cases[] = {
        {100, 50, {10, 10}, {0, 0}},   {100, 50, {95, 45}, {20, 26}}, {100, 50, {50, 20}, {10, 8}},
        {40, 20, {10, 10}, {-40, -4}}, {40, 20, {35, 2}, {-40, -4}},  {80, 24, {79, 23}, {0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.boundaryWidth << "x" << c.boundaryHeight << " at " << c.centre.x << ","
                                        << c.centre.y);
        world().setBoundary(zv::Box(Vector(0, 0), c.boundaryWidth, c.boundaryHeight));
        world().setView(zv::Box(Vector(0, 0), 80, 24));
        world().setViewPosition(c.centre);
        EXPECT_FLOAT_EQ(world().getView().corner.x, c.corner.x);
        EXPECT_FLOAT_EQ(world().getView().corner.y, c.corner.y);
        // Centring may shift the view but must not resize it, even where the world is narrower
        // than the view.
        EXPECT_FLOAT_EQ(world().getView().width, 80.0f);
    }
}

TEST_F(WorldManagerTest, TheViewFollowsItsTargetUntilItLeavesTheWorld)
{
    // A world larger than the view leaves it room to follow. In one of the view's own size the
    // corner would be held at 0 and the checks below could not see it move.
    world().setBoundary(zv::Box(Vector(0, 0), 200, 100));
    RecordingObject* target = cell(100.0f, 50.0f, Solidity::Ghost);
    world().setViewTarget(target);
    // Setting the target centres the view at once, without waiting for a move: 100 - 40 = 60.
    EXPECT_FLOAT_EQ(world().getView().corner.x, 60.0f);
    world().moveObject(target, Vector(120.0f, 60.0f));
    EXPECT_FLOAT_EQ(world().getView().corner.x, 80.0f);
    EXPECT_FLOAT_EQ(world().getView().corner.y, 48.0f);

    zv::Object outsider;
    // Constructing the object put it in the world. Taking it out makes it an outsider and also
    // keeps the world from deleting an object that lives on the stack.
    world().removeObject(&outsider);
    world().setViewTarget(&outsider);
    EXPECT_EQ(world().getViewTarget(), target) << "an object outside the world is not followed";

    world().scheduleRemoval(target);
    // The deletion happens here, and the view must drop its target with it, or it would go on
    // following a deleted object.
    world().update();
    EXPECT_EQ(world().getViewTarget(), nullptr);
}

// The sitter overlaps the wall from the start, so if the update ran a move for objects without
// velocity, both would get collision events. The runner stays far from them, near y = 0, and just
// shows that the update did move something.
TEST_F(WorldManagerTest, UpdateMovesByVelocityAndSkipsStillObjects)
{
    RecordingObject* runner = cell(0.0f, 0.0f, Solidity::Blocking);
    RecordingObject* wall = cell(1.0f, 10.0f, Solidity::Blocking);
    RecordingObject* sitter = cell(1.0f, 10.0f, Solidity::Blocking); // overlaps the wall but never moves
    runner->setVelocity(Vector(0.5f, 0.25f));
    world().update();
    EXPECT_FLOAT_EQ(runner->getPosition().x, 0.5f);
    EXPECT_FLOAT_EQ(runner->getPosition().y, 0.25f);
    EXPECT_EQ(sitter->eventCount(zv::COLLISION_EVENT), 0);
    EXPECT_EQ(wall->eventCount(zv::COLLISION_EVENT), 0);
}

// The update passes over objects at rest without reading them, so every way of setting one
// going must reach it: each setter, a handler during the same update (for an object later in
// the list), and an object moved into the slot of one deleted.
TEST_F(WorldManagerTest, ObjectsAtRestStartWithEveryWayOfSettingThemGoing)
{
    // Two frames with a slowdown of 1 turn the picture at each update, so a single update is
    // enough to see that a sprite woke its object.
    const std::string path = zvtest::temporaryPath("wake-spr.txt");
    zvtest::writeFile(path, "2\n1\n1\n1\nwhite\na\nb\n");
    ASSERT_EQ(zv::ResourceManager::instance().loadSprite(path, "wake"), 0);
    std::remove(path.c_str());
    struct Case
    {
        const char* name;
        std::function<void(RecordingObject&)> start;
        float x;       // after one update, from 10
        int32_t frame; // after one update
    };
    const Case cases[] = {
        {"speed along a direction",
         [](RecordingObject& o)
         {
             o.setDirection(Vector(1.0f, 0.0f));
             o.setSpeed(2.0f);
         },
         12.0f, 0},
        {"velocity", [](RecordingObject& o) { o.setVelocity(Vector(-1.0f, 0.0f)); }, 9.0f, 0},
        {"an endless direction, no speed", [](RecordingObject& o) { o.setDirection(Vector(INFINITY, 0.0f)); }, NAN, 0},
        {"a sprite", [](RecordingObject& o) { o.setSprite("wake"); }, 10.0f, 1},
        {"a frozen sprite thawed",
         [](RecordingObject& o)
         {
             // The update between freezing and thawing lets the world see the object at rest, so
             // setting the counter back to 0 has to wake it by itself.
             o.setSprite("wake");
             o.setFrameCounter(-1);
             world().update();
             o.setFrameCounter(0);
         },
         10.0f, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* object = new RecordingObject(Vector(10.0f, 5.0f));
        object->setSolidity(Solidity::Ghost);
        // Lets the world find the new object at rest first. Without this update the case would
        // show that new objects are updated, not that the setter wakes one.
        world().update();
        c.start(*object);
        world().update();
        // NaN compares unequal to everything, itself included, so a plain comparison could not
        // pass.
        if (std::isnan(c.x))
        {
            EXPECT_TRUE(std::isnan(object->getPosition().x));
        }
        else
        {
            EXPECT_FLOAT_EQ(object->getPosition().x, c.x);
        }
        EXPECT_EQ(object->getFrameIndex(), c.frame);
        // Removes the object before the next case, so that each case again starts with one object
        // made and settled on its own.
        world().scheduleRemoval(object);
        world().update();
    }

    // The order of creation matters here: the mover must come before the later object in the list,
    // and the last one must be at the end to be moved into the freed first slot.
    RecordingObject* gone = cell(30.0f, 5.0f, Solidity::Ghost);
    RecordingObject* mover = cell(0.0f, 5.0f, Solidity::Blocking);
    RecordingObject* pad = cell(1.5f, 5.0f, Solidity::Touching);
    RecordingObject* later = cell(20.0f, 5.0f, Solidity::Ghost);
    RecordingObject* last = cell(40.0f, 5.0f, Solidity::Ghost);
    mover->setVelocity(Vector(1.0f, 0.0f));
    last->setVelocity(Vector(0.0f, 1.0f));
    // The mover reaches the pad at x = 1, so this runs in the middle of the update. The later
    // object was at rest when the update began and still has its turn ahead, going from y = 5 to
    // 7.
    pad->onEvent = [&](const zv::Event&) { later->setVelocity(Vector(0.0f, 2.0f)); };
    delete gone; // the last object takes its slot, the first
    world().update();
    EXPECT_FLOAT_EQ(later->getPosition().y, 7.0f) << "set going by a handler earlier in the same update";
    EXPECT_FLOAT_EQ(last->getPosition().y, 6.0f) << "moved into a slot of an object at rest";
}

// Going to x = 1 would make the box [1, 2] and run into the wall at 1.5. The refusal leaves the
// velocity alone, so the second update tries again and the wall gets a second event.
TEST_F(WorldManagerTest, ABlockedObjectKeepsTryingEachStep)
{
    RecordingObject* runner = cell(0.0f, 0.0f, Solidity::Blocking);
    RecordingObject* wall = cell(1.5f, 0.0f, Solidity::Blocking);
    runner->setVelocity(Vector(1.0f, 0.0f));
    world().update();
    world().update();
    EXPECT_FLOAT_EQ(runner->getPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(runner->getSpeed(), 1.0f);
    EXPECT_EQ(wall->eventCount(zv::COLLISION_EVENT), 2);
}

// Scheduling the same object twice must lead to one deletion. The counter lives outside the
// object, so it can still be read once the object is gone, and a second deletion would show as 2.
TEST_F(WorldManagerTest, RemovalWaitsForTheEndOfTheStepAndHappensOnce)
{
    int destroyed = 0;
    struct Counted : RecordingObject
    {
        explicit Counted(int& counter) : m_counter(counter) {}
        ~Counted() override { ++m_counter; }
        int& m_counter;
    };
    auto* doomed = new Counted(destroyed);
    world().scheduleRemoval(doomed);
    world().scheduleRemoval(doomed);
    world().broadcast(zv::EventStep(0));
    EXPECT_EQ(doomed->eventCount(zv::STEP_EVENT), 1) << "a scheduled object stays live until update()";
    world().update();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(world().getObjects().getCount(), 0);
    // The list of deletions must be emptied too, or the next update would delete the same object
    // again.
    EXPECT_EQ(world().getDeletions().getCount(), 0);
    world().update();
    EXPECT_EQ(destroyed, 1);
}

// Each object here answers an event with 1, so the sum is the number of objects reached: 2 while
// the third is being made, then 3.
TEST_F(WorldManagerTest, BroadcastReachesASnapshotAndSumsTheResults)
{
    RecordingObject* first = new RecordingObject;
    RecordingObject* born = nullptr;
    first->onEvent = [&](const zv::Event&)
    {
        // Makes one object in all. Without this test the second broadcast would make another.
        if (born == nullptr)
        {
            born = new RecordingObject;
        }
    };
    new RecordingObject;
    EXPECT_EQ(world().broadcast(zv::EventStep(0)), 2) << "objects made during a broadcast miss it";
    ASSERT_NE(born, nullptr);
    EXPECT_EQ(born->eventCount(zv::STEP_EVENT), 0);
    EXPECT_EQ(world().broadcast(zv::EventStep(1)), 3);
}

// The list changing under a broadcast: an object made, one deleted outright after it had the
// event (the last object moves into its slot, behind the broadcast), and a broadcast inside the
// broadcast, itself making an object. Each broadcast reaches the objects live when it began, in
// their order then, each once.
TEST_F(WorldManagerTest, ABroadcastKeepsItsObjectsWhileTheListChanges)
{
    auto* a = new RecordingObject;
    auto* b = new RecordingObject;
    auto* c = new RecordingObject;
    auto* d = new RecordingObject;
    RecordingObject* born = nullptr;
    RecordingObject* bornInside = nullptr;
    // Kept now because the object is deleted during the broadcast, before the expected list is
    // built.
    const int32_t aId = a->getId();
    b->onEvent = [&](const zv::Event& event)
    {
        // Checking for the first newcomer keeps the last broadcast of the test from deleting the
        // same object twice.
        if (event.getTypeName() == zv::STEP_EVENT && born == nullptr)
        {
            // The list goes from a, b, c, d to d, b, c, and then the newcomer joins the end. A
            // broadcast walking the live slots would now miss d, which has moved behind it.
            delete a;
            born = new RecordingObject;
        }
    };
    bool nested = false;
    c->onEvent = [&](const zv::Event& event)
    {
        if (event.getTypeName() == zv::STEP_EVENT && !nested)
        {
            // Set once so that the broadcast at the end of the test does not start another inside
            // it, where the count of 4 would no longer hold.
            nested = true;
            EXPECT_EQ(world().broadcast(zv::EventOut()), 4) << "d, b, c and the object b made";
        }
    };
    d->onEvent = [&](const zv::Event& event)
    {
        if (event.getTypeName() == zv::OUT_EVENT && bornInside == nullptr)
        {
            bornInside = new RecordingObject;
        }
    };
    // Reaches a, b, c and d, the objects live at its start. The events of the inner broadcast are
    // not added to this sum.
    EXPECT_EQ(world().broadcast(zv::EventStep(0)), 4);
    ASSERT_NE(born, nullptr);
    ASSERT_NE(bornInside, nullptr);
    // The inner broadcast runs whole within c's handling of the outer one, so its four events
    // stand between c's step and d's. It follows the changed order d, b, c, newcomer, while the
    // outer one keeps the order it began with.
    const std::vector<std::pair<int32_t, std::string>> expected = {
        {aId, zv::STEP_EVENT},          {b->getId(), zv::STEP_EVENT}, {c->getId(), zv::STEP_EVENT},
        {d->getId(), zv::OUT_EVENT},    {b->getId(), zv::OUT_EVENT},  {c->getId(), zv::OUT_EVENT},
        {born->getId(), zv::OUT_EVENT}, {d->getId(), zv::STEP_EVENT},
    };
    std::vector<std::pair<int32_t, std::string>> got;
    for (const zvtest::Record& record : zvtest::records())
    {
        got.emplace_back(record.id, record.what);
    }
    EXPECT_EQ(got, expected);
    // Made while both broadcasts were under way, it belongs to neither of their snapshots.
    EXPECT_EQ(bornInside->eventCount(zv::OUT_EVENT) + bornInside->eventCount(zv::STEP_EVENT), 0);
    // Afterwards broadcasts read the list as it now is: d, b, c and the two made.
    EXPECT_EQ(world().broadcast(zv::EventStep(1)), 5);
}

// Broadcasts pass over objects that ignore events, read from the live list's slots (also a slot
// refilled by a removal) or from a copy made when a handler changed the list; an event sent to
// one directly still reaches it.
TEST_F(WorldManagerTest, ObjectsIgnoringEventsAreLeftOutOfBroadcastsOnly)
{
    RecordingObject* gone = cell(0.0f, 0.0f, Solidity::Ghost);
    RecordingObject* hearing = cell(0.0f, 0.0f, Solidity::Ghost);
    RecordingObject* wall = cell(4.0f, 0.0f, Solidity::Blocking);
    wall->setIgnoringEvents(true);
    RecordingObject* hearingLast = cell(0.0f, 0.0f, Solidity::Ghost);
    // Made last on purpose: it is the one moved into the first slot, so the mark for ignoring
    // events has to move along with it.
    RecordingObject* deaf = cell(0.0f, 0.0f, Solidity::Ghost);
    deaf->setIgnoringEvents(true);
    // The last object moves into the first slot.
    world().scheduleRemoval(gone);
    world().update();
    const auto heard = [](const RecordingObject* object) { return object->eventCount(zv::STEP_EVENT); };
    EXPECT_EQ(world().broadcast(zv::EventStep(0)), 2);
    // Counts are given in list order after the removal: the deaf object in the first slot, then
    // hearing, wall and hearingLast.
    EXPECT_EQ(std::vector<int32_t>({heard(deaf), heard(hearing), heard(wall), heard(hearingLast)}),
              std::vector<int32_t>({0, 1, 0, 1}));

    // A handler makes an object: the rest of the broadcast reads a copy of the list.
    hearing->onEvent = [&](const zv::Event&)
    {
        // The count passes 2 once, so one object is made, although this handler runs again in the
        // third broadcast.
        if (heard(hearing) == 2)
        {
            new RecordingObject;
        }
    };
    // Still 2: the object just made misses this broadcast, and the copy must leave out the two
    // that ignore events just as the live list does.
    EXPECT_EQ(world().broadcast(zv::EventStep(1)), 2);
    EXPECT_EQ(std::vector<int32_t>({heard(deaf), heard(hearing), heard(wall), heard(hearingLast)}),
              std::vector<int32_t>({0, 2, 0, 2}));

    deaf->setIgnoringEvents(false);
    world().broadcast(zv::EventStep(2));
    EXPECT_EQ(heard(deaf), 1) << "it listens again";

    RecordingObject* mover = cell(2.0f, 0.0f, Solidity::Blocking);
    // At 3.5 the mover would cover [3.5, 4.5] and meet the wall at [4, 5]. The wall still ignores
    // broadcasts here, yet it refuses the move and gets its event.
    EXPECT_EQ(world().moveObject(mover, Vector(3.5f, 0.0f)), -1);
    EXPECT_EQ(wall->eventCount(zv::COLLISION_EVENT), 1) << "a collision is sent, not broadcast";
}

// The mover reaches the pad at x = 1, whose handler makes a moving child at the end of the list.
// The update goes on to that new end, so the child already moves from y = 10 to 11, unlike in a
// broadcast, which leaves newcomers out.
TEST_F(WorldManagerTest, ObjectsMadeDuringAnUpdateAreUpdatedInIt)
{
    RecordingObject* child = nullptr;
    RecordingObject* mover = cell(0.0f, 5.0f, Solidity::Blocking);
    RecordingObject* pad = cell(1.5f, 5.0f, Solidity::Touching);
    mover->setVelocity(Vector(1.0f, 0.0f));
    pad->onEvent = [&](const zv::Event&)
    {
        if (child == nullptr)
        {
            child = cell(10.0f, 10.0f, Solidity::Ghost);
            child->setVelocity(Vector(0.0f, 1.0f));
        }
    };
    world().update();
    ASSERT_NE(child, nullptr);
    EXPECT_FLOAT_EQ(child->getPosition().y, 11.0f);
}

// The near misses are a longer name that begins the same way and a name differing in case. Matches
// come back in list order.
TEST_F(WorldManagerTest, ObjectsOfTypeMatchesTheWholeNameExactly)
{
    auto* a = new RecordingObject;
    a->setTypeName("guard");
    auto* b = new RecordingObject;
    b->setTypeName("guards");
    auto* c = new RecordingObject;
    c->setTypeName("guard");
    new RecordingObject;
    const zv::ObjectList guards = world().objectsOfType("guard");
    ASSERT_EQ(guards.getCount(), 2);
    EXPECT_EQ(guards[0], a);
    EXPECT_EQ(guards[1], c);
    EXPECT_EQ(world().objectsOfType("Guard").getCount(), 0);
}

TEST_F(WorldManagerTest, AnimationAdvancesEverySlowdownStepsAndCanBeFrozen)
{
    const std::string path = zvtest::temporaryPath("anim-spr.txt");
    zvtest::writeFile(path, "3\n1\n1\n2\nwhite\na\nb\nc\n");
    ASSERT_EQ(zv::ResourceManager::instance().loadSprite(path, "anim"), 0);
    // The file can be written over because the first sprite has already been loaded from it.
    zvtest::writeFile(path, "2\n1\n1\n0\nwhite\na\nb\n");
    ASSERT_EQ(zv::ResourceManager::instance().loadSprite(path, "stuck"), 0);
    std::remove(path.c_str());

    auto* animated = new RecordingObject;
    animated->setSprite("anim");
    auto* frozen = new RecordingObject;
    frozen->setSprite("anim");
    // A counter of -1 stops the animation, so this object keeps frame 0 while its twin with the
    // same sprite runs on.
    frozen->setFrameCounter(-1);
    auto* stuck = new RecordingObject;
    stuck->setSprite("stuck");
    std::vector<int32_t> frames;
    for (int i = 0; i < 6; ++i)
    {
        world().update();
        frames.push_back(animated->getFrameIndex());
    }
    // With a slowdown of 2 the frame turns at the second, fourth and sixth update, and after the
    // last of three frames it wraps to 0.
    EXPECT_EQ(frames, (std::vector<int32_t>{0, 1, 1, 2, 2, 0}));
    EXPECT_EQ(frozen->getFrameIndex(), 0);
    EXPECT_EQ(stuck->getFrameIndex(), 0) << "a slowdown of 0 leaves the frame as it is";
}

// The drawing version is what lets the game's loop keep a frame without drawing it: every change
// the world hears of that can change a picture must move it, and what cannot should not.
TEST_F(WorldManagerTest, TheDrawingVersionMovesWithWhatObjectsDrawAndOnlyWithThat)
{
    const std::string path = zvtest::temporaryPath("drawn-spr.txt");
    zvtest::writeFile(path, "2\n1\n1\n2\nwhite\na\nb\n");
    ASSERT_EQ(zv::ResourceManager::instance().loadSprite(path, "twoFrames"), 0);
    std::remove(path.c_str());
    auto* object = new RecordingObject(Vector(5.0f, 5.0f));
    object->setDrawingTracked(true);
    auto* other = new RecordingObject(Vector(9.0f, 9.0f));
    other->setDrawingTracked(true);
    RecordingObject* made = nullptr;
    struct Change
    {
        const char* what;
        std::function<void()> make;
        bool moves;
    };
    // The rows run in order on the same objects and build on one another: the sprite set in the
    // third is at its first step in the fourth and turns to frame 1 in the fifth, which makes
    // setting frame 0 a real change in the sixth.
    const Change changes[] = {
        {"a place", [&] { object->setPosition(Vector(6.0f, 5.0f)); }, true},
        {"a box", [&] { object->setBox(zv::Box(Vector(0.0f, 0.0f), 2.0f, 1.0f)); }, true},
        {"a sprite", [&] { object->setSprite("twoFrames"); }, true},
        {"the first step of a slowdown of 2", [&] { world().update(); }, false},
        {"the frame the animation turns to", [&] { world().update(); }, true},
        {"a frame set", [&] { object->setFrameIndex(0); }, true},
        {"an altitude", [&] { object->setAltitude(3); }, true},
        {"a speed", [&] { other->setSpeed(0.0f); }, false},
        {"an update where nothing moves or turns",
         [&]
         {
             // Freezes the animation first, as otherwise this update might be the one that turns
             // the frame.
             object->setFrameCounter(-1);
             world().update();
         },
         false},
        {"an object made", [&] { made = new RecordingObject(Vector(1.0f, 1.0f)); }, true},
        {"an object gone",
         [&]
         {
             world().scheduleRemoval(made);
             world().update();
         },
         true},
        {"the view set", [&] { world().setView(zv::Box(Vector(1.0f, 0.0f), 80.0f, 24.0f)); }, true},
        {"the view centred where it is", [&] { world().setViewPosition(Vector(41.0f, 12.0f)); }, false},
        {"the view centred elsewhere", [&] { world().setViewPosition(Vector(10.0f, 12.0f)); }, true},
    };
    // Set before the loop so that its own effect on the version is not measured, and wide enough
    // to let the view move.
    world().setBoundary(zv::Box(Vector(0.0f, 0.0f), 200.0f, 100.0f));
    for (const Change& change : changes)
    {
        SCOPED_TRACE(change.what);
        const uint64_t before = world().getDrawingVersion();
        change.make();
        // Compares for a difference alone: how far one change moves the version is left open.
        EXPECT_EQ(world().getDrawingVersion() != before, change.moves);
    }
}

// Whether an object whose drawing the world cannot follow is alive, counted through every way
// one comes, goes or changes its mind; an object in the list twice stops the count.
TEST_F(WorldManagerTest, UntrackedDrawingIsCountedWhileSuchAnObjectLives)
{
    auto* tracked = new RecordingObject;
    EXPECT_TRUE(world().hasUntrackedDrawing()) << "drawing is untracked unless said otherwise";
    tracked->setDrawingTracked(true);
    EXPECT_FALSE(world().hasUntrackedDrawing());
    auto* untracked = new RecordingObject;
    EXPECT_TRUE(world().hasUntrackedDrawing());
    // The untracked object leaves by deletion, so the count has to fall without anyone calling its
    // setter.
    world().scheduleRemoval(untracked);
    world().update();
    EXPECT_FALSE(world().hasUntrackedDrawing()) << "the untracked object is gone";
    tracked->setDrawingTracked(false);
    EXPECT_TRUE(world().hasUntrackedDrawing());
    tracked->setDrawingTracked(true);
    auto* later = new RecordingObject;
    later->setDrawingTracked(true);
    EXPECT_FALSE(world().hasUntrackedDrawing());
    world().addObject(tracked);
    EXPECT_TRUE(world().hasUntrackedDrawing()) << "an object in the list twice is not followed";
    world().removeObject(tracked);
}

TEST_F(WorldManagerTest, StopDeletesEveryObjectOnceEvenWhenDestructorsDeleteOthers)
{
    struct Owner : RecordingObject
    {
        // The base class is built before this member, so the owner stands ahead of the owned
        // object in the list, and stop() reaches it first.
        RecordingObject* owned = new RecordingObject;
        ~Owner() override
        {
            // Shrinks the list while stop() is working through it. If stop() went on from a copy
            // or an old count, it would delete the owned object a second time.
            zv::WorldManager::instance().removeObject(owned);
            delete owned;
        }
    };
    new Owner;
    new RecordingObject;
    world().stop();
    EXPECT_EQ(world().getObjects().getCount(), 0);
}

// A handle finds its object for exactly as long as the object exists: not after its removal,
// not through a later object that took its slot, and also while the full list left it out.
TEST_F(WorldManagerTest, HandlesFindTheirObjectOnlyWhileItExists)
{
    EXPECT_EQ(world().find(zv::ObjectHandle()), nullptr);
    EXPECT_EQ(world().find(zv::ObjectHandle{12345, 0}), nullptr);

    auto* first = new RecordingObject;
    auto* second = new RecordingObject;
    // Copied while the object lives, since a deleted object cannot be asked for its handle.
    const zv::ObjectHandle firstHandle = first->getHandle();
    EXPECT_NE(firstHandle, second->getHandle());
    EXPECT_EQ(world().find(firstHandle), first);
    EXPECT_EQ(world().find(second->getHandle()), second);

    world().scheduleRemoval(first);
    EXPECT_EQ(world().find(firstHandle), first) << "gone only when deleted, at the end of the update";
    world().update();
    EXPECT_EQ(world().find(firstHandle), nullptr);

    auto* newcomer = new RecordingObject;
    // Reusing the slot is what gives the next check its point: the two handles agree in their slot
    // and must still differ as a whole.
    EXPECT_EQ(newcomer->getHandle().slot, firstHandle.slot) << "a freed slot is taken again";
    EXPECT_EQ(world().find(firstHandle), nullptr) << "an old handle must not name the newcomer";
    EXPECT_EQ(world().find(newcomer->getHandle()), newcomer);

    while (!world().getObjects().isFull())
    {
        new RecordingObject;
    }
    // With the list full, the object is constructed but gets no place in it. Its handle must work
    // all the same, so finding cannot depend on a search of the list.
    auto* leftOut = new RecordingObject;
    ASSERT_FALSE(world().getObjects().contains(leftOut));
    EXPECT_EQ(world().find(leftOut->getHandle()), leftOut);
    const zv::ObjectHandle leftOutHandle = leftOut->getHandle();
    // Deleted directly: the handle has to end with the object itself, as there is no list entry
    // whose removal could end it.
    delete leftOut;
    EXPECT_EQ(world().find(leftOutHandle), nullptr);

    const zv::ObjectHandle secondHandle = second->getHandle();
    world().stop();
    EXPECT_EQ(world().find(secondHandle), nullptr);
}

// During the shut-down a destructor can ask about an object deleted before it.
TEST_F(WorldManagerTest, ADestructorLearnsThroughAHandleThatAnotherWentFirst)
{
    struct Watcher : RecordingObject
    {
        zv::ObjectHandle watched;
        bool* sawIt = nullptr;
        // Writes through the pointer without checking it, so each Watcher must be given one before
        // it is destroyed, and the flag must outlive it.
        ~Watcher() override { *sawIt = zv::WorldManager::instance().find(watched) != nullptr; }
    };
    for (const bool watcherFirst : {true, false})
    {
        SCOPED_TRACE(watcherFirst ? "watcher deleted first" : "watched deleted first");
        bool sawIt = false;
        // stop() deletes in list order, which here is the order of creation, so making the watched
        // object before or after the watcher decides which goes first.
        RecordingObject* watched = watcherFirst ? nullptr : new RecordingObject;
        auto* watcher = new Watcher;
        watched = watched != nullptr ? watched : new RecordingObject;
        watcher->watched = watched->getHandle();
        watcher->sawIt = &sawIt;
        world().stop();
        // With the watcher deleted first the other object still exists and is found. The other way
        // round the handle gives null, where a plain pointer would dangle.
        EXPECT_EQ(sawIt, watcherFirst);
    }
}

} // namespace
