// SPDX-License-Identifier: MIT
// The arrow toward a briefcase out of sight: where on the view's edge it stands and which way it
// points, when it shows at all, and that it is drawn in the real window.
#include "BriefcaseArrow.h"

#include "DisplayManager.h"
#include "EventStep.h"
#include "FlowTestSupport.h"
#include "Goal.h"
#include "Level.h"
#include "ResourceManager.h"
#include "Sprite.h"
#include "StateDigest.h"
#include "TestSupport.h"
#include "WorldManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// The view of these tests: 80 x 24 cells from (20, 10), so its middle is (60, 22).
const zv::Box VIEW(zv::Vector(20.0f, 10.0f), 80.0f, 24.0f);

// A level with an agent and the briefcases given, in a world larger than the view.
Level* makeLevel(const std::vector<zv::Vector>& goals)
{
    std::string entities = "player\npos 60 22\nend\n";
    for (const zv::Vector& goal : goals)
    {
        entities += "goal\npos " + std::to_string(goal.x) + " " + std::to_string(goal.y) + "\nend\n";
    }
    const std::string path = zvtest::temporaryPath("arrow-entities.txt");
    zvtest::writeFile(path, entities);
    zv::WorldManager& world = zv::WorldManager::instance();
    world.setBoundary(zv::Box(zv::Vector(-100.0f, -100.0f), 400.0f, 300.0f));
    auto* level = new Level();
    level->loadEntities(path);
    world.setView(VIEW);
    return level;
}

class BriefcaseArrowTest : public zvtest::WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        ASSERT_TRUE(zvtest::loadActorSprites()) << "run from the staged run folder";
        BriefcaseArrow::setShown(true);
    }
    void TearDown() override
    {
        BriefcaseArrow::setShown(false);
        WorldTest::TearDown();
    }
};

TEST_F(BriefcaseArrowTest, StandsOnTheEdgeWhereTheLineToTheNearestBriefcaseLeavesTheView)
{
    const zv::Sprite* sprite = zv::ResourceManager::instance().findSprite(GOAL_SPRITE);
    ASSERT_NE(sprite, nullptr);
    // Just out of sight on the right: its picture's left column is the view's right edge.
    const float touching = 100.0f + static_cast<float>(sprite->getWidth()) * 0.5f;
    struct Case
    {
        const char* where;
        std::vector<zv::Vector> goals;
        bool shown;
        zv::Vector cell;
        char glyph;
    };
    const Case cases[] = {
        {"right", {{200.0f, 22.0f}}, true, {99.0f, 22.0f}, '>'},
        {"left", {{-50.0f, 22.0f}}, true, {20.0f, 22.0f}, '<'},
        {"below", {{60.0f, 100.0f}}, true, {60.0f, 33.0f}, 'v'},
        {"above", {{60.0f, -40.0f}}, true, {60.0f, 10.0f}, '^'},
        // The line to (160, -28) leaves through the top edge, 23 columns right of the middle.
        {"up and right, nearer the top", {{160.0f, -28.0f}}, true, {83.0f, 10.0f}, '^'},
        {"the nearer of two", {{200.0f, 22.0f}, {60.0f, 100.0f}}, true, {60.0f, 33.0f}, 'v'},
        {"just past the edge", {{touching, 22.0f}}, true, {99.0f, 22.0f}, '>'},
        {"one cell into the view", {{touching - 1.0f, 22.0f}}, false, {}, ' '},
        {"one in view, one not", {{200.0f, 22.0f}, {50.0f, 20.0f}}, false, {}, ' '},
        {"no briefcase", {}, false, {}, ' '},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.where);
        Level* level = makeLevel(c.goals);
        const auto* arrow = new BriefcaseArrow(*level); // owned by the world
        ArrowAim aim;
        ASSERT_EQ(arrow->aim(aim), c.shown);
        if (c.shown)
        {
            EXPECT_EQ(aim.cell, c.cell);
            EXPECT_EQ(aim.glyph, c.glyph);
        }
        zv::WorldManager::instance().stop();
        zv::WorldManager::instance().start();
    }
}

// Off, or once its level has gone, it points nowhere; the level's state, which recordings check,
// is the same with it or without.
TEST_F(BriefcaseArrowTest, OffOrWithoutItsLevelItPointsNowhereAndTheStateIsTheSame)
{
    Level* level = makeLevel({{200.0f, 22.0f}});
    const uint64_t without = stateDigest(*level);
    const auto* arrow = new BriefcaseArrow(*level); // owned by the world
    ArrowAim aim;
    EXPECT_TRUE(arrow->aim(aim));
    EXPECT_EQ(stateDigest(*level), without);
    BriefcaseArrow::setShown(false);
    EXPECT_FALSE(arrow->aim(aim));
    BriefcaseArrow::setShown(true);
    zv::WorldManager::instance().scheduleRemoval(level);
    zv::WorldManager::instance().update();
    EXPECT_FALSE(arrow->aim(aim));
}

// The arrow's drawing is tracked: a standing level keeps its frame. Turning arrows on or off is
// the one change the world cannot see, so the arrow tells it at the next step, and only then.
TEST_F(BriefcaseArrowTest, TellsTheWorldAtTheNextStepWhenItShowsOrGoes)
{
    Level* level = makeLevel({{200.0f, 22.0f}});
    auto* arrow = new BriefcaseArrow(*level); // owned by the world
    EXPECT_TRUE(arrow->isDrawingTracked());
    zv::WorldManager& world = zv::WorldManager::instance();
    const auto stepTells = [&]
    {
        const uint64_t before = world.getDrawingVersion();
        arrow->handleEvent(zv::EventStep());
        return world.getDrawingVersion() != before;
    };
    EXPECT_TRUE(stepTells()) << "not drawn yet, and shown";
    arrow->draw();
    EXPECT_FALSE(stepTells()) << "as drawn";
    BriefcaseArrow::setShown(false);
    EXPECT_TRUE(stepTells()) << "turned off";
    arrow->draw();
    EXPECT_FALSE(stepTells()) << "off, as drawn";
    BriefcaseArrow::setShown(true);
    EXPECT_TRUE(stepTells()) << "turned on again";
}

class BriefcaseArrowDrawing : public flowtest::WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(zvtest::loadActorSprites()) << "run from the staged run folder";
    }
    void TearDown() override
    {
        BriefcaseArrow::setShown(false);
        WindowTest::TearDown();
    }
};

// A yellow glyph in its cell of the window (the view's corner is the window's), nothing when off.
TEST_F(BriefcaseArrowDrawing, DrawsAYellowArrowInItsCellOnlyWhileShown)
{
    Level* level = makeLevel({{200.0f, 22.0f}});
    auto* arrow = new BriefcaseArrow(*level); // owned by the world
    const sf::Color yellow = zv::DisplayManager::instance().getColourValue(zv::Colour::Yellow);
    for (const bool shown : {true, false})
    {
        SCOPED_TRACE(shown ? "shown" : "off");
        BriefcaseArrow::setShown(shown);
        const sf::Image image = capture([arrow] { arrow->draw(); });
        // Column 99 and row 22 of the world are the window's 79 and 12.
        EXPECT_EQ(colourInCell(image, 79.0f, 12.0f, yellow) > 0, shown);
        EXPECT_EQ(colourInCell(image, 78.0f, 12.0f, yellow), 0);
    }
}

} // namespace
