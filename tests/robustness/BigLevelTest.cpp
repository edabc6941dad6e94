// SPDX-License-Identifier: MIT
// Levels bigger than the world: 20000 objects at most, and as many removals per step. Tiles
// beyond the room are left out without a crash, the level still plays, and nothing of it
// outlives it: no tile leaks, and none stays in the world when the removal list is full.
#include "EventStep.h"
#include "GlobalKeys.h"
#include "Level.h"
#include "LevelGrid.h"
#include "ObjectList.h"
#include "RobustnessSupport.h"
#include "SpawnTable.h"
#include "Tile.h"
#include "TransitionScreen.h"
#include "WorldManager.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using zvtest::RobustnessTest;

// A layout of rows x columns cells, walls around and floor inside.
std::string walledLayout(int32_t columns, int32_t rows)
{
    std::string text;
    for (int32_t r = 0; r < rows; ++r)
    {
        const bool edge = r == 0 || r == rows - 1;
        text += edge ? std::string(static_cast<size_t>(columns), '=')
                     : "|" + std::string(static_cast<size_t>(columns - 2), ' ') + "|";
        text += r + 1 < rows ? "\n" : "";
    }
    return text;
}

int32_t tilesInGrid(const Level& level)
{
    int32_t tiles = 0;
    for (const Tile* tile : level.getGrid())
    {
        tiles += tile != nullptr ? 1 : 0;
    }
    return tiles;
}

TEST_F(RobustnessTest, OversizedLayoutLeavesTilesOutButPlaysAndClearsCompletely)
{
    const int32_t columns = 250;
    const int32_t rows = 100; // 25000 cells, more than the world holds
    const std::string prefix = zvtest::temporaryPath("oversized");
    zvtest::writeFile(prefix + LAYOUT_SUFFIX, walledLayout(columns, rows));
    // Far from one another: nobody is caught and nothing is reached in the steps played.
    zvtest::writeFile(prefix + ENTITIES_SUFFIX,
                      "player\npos 5 5\nend\ngoal\npos 60 5\nend\nguard\npos 40 3\npath 40 3\npath 50 3\nend\n");
    zv::WorldManager& world = zv::WorldManager::instance();
    Level* level = new Level();
    const int32_t room = zv::MAX_OBJECTS - LEVEL_SPARE_OBJECTS - world.getObjects().getCount();
    takeLog();

    for (int32_t attempt = 0; attempt < 2; ++attempt)
    {
        SCOPED_TRACE(attempt == 0 ? "first load" : "loaded again");
        level->loadLevel(prefix);
        world.update();
        ASSERT_EQ(level->getGridWidth(), columns);
        ASSERT_EQ(level->getGridHeight(), rows);
        EXPECT_EQ(tilesInGrid(*level), room);
        EXPECT_EQ(world.objectsOfType(TILE_TYPE).getCount(), room);
        // Row-major: the cells after the room ran out hold no tile.
        EXPECT_NE(level->tileAt((room - 1) % columns, (room - 1) / columns), nullptr);
        EXPECT_EQ(level->tileAt(room % columns, room / columns), nullptr);
        // Said once per run: the same level loaded again says nothing new.
        EXPECT_EQ(takeLog(), attempt > 0 ? std::string()
                                         : "Level layout " + prefix + LAYOUT_SUFFIX +
                                               " has more tiles than the world can hold: " +
                                               std::to_string(columns * rows - room) + " left out\n");

        // The level still plays: its actors are in the world, and so is one made afterwards,
        // which moves.
        for (const zv::Object* entity : level->getEntities())
        {
            EXPECT_TRUE(world.getObjects().contains(entity));
        }
        zvtest::RecordingObject* actor = new zvtest::RecordingObject(zv::Vector(5.0f, 5.0f));
        actor->setSolidity(zv::Solidity::Ghost);
        actor->setVelocity(zv::Vector(0.5f, 0.0f));
        ASSERT_TRUE(world.getObjects().contains(actor));
        zvtest::playSteps(10);
        EXPECT_EQ(actor->eventCount(zv::STEP_EVENT), 10);
        EXPECT_FLOAT_EQ(actor->getPosition().x, 10.0f);
        world.scheduleRemoval(actor);

        level->clearLevel();
        world.update();
        EXPECT_EQ(world.objectsOfType(TILE_TYPE).getCount(), 0);
        EXPECT_EQ(world.getObjects().getCount(), 1);
    }
    std::remove((prefix + LAYOUT_SUFFIX).c_str());
    std::remove((prefix + ENTITIES_SUFFIX).c_str());
}

// The room the editor allows a layout is what the game makes tiles of when it loads the level as
// it does from the title screen (the global keys, the level and its transition screen in the
// world): every tile at the limit, one left out past it, and all the actors made either way.
TEST_F(RobustnessTest, ALayoutAtTheTileRoomKeepsEveryTileInTheGame)
{
    const std::string entities = "player\npos 5 5\nend\ngoal\npos 60 5\nend\nguard\npos 40 3\npath 40 3\n"
                                 "path 50 3\nend\n";
    const int32_t actorObjects = 1 + 1 + SpawnTable::find("guard")->worldObjects;
    const int32_t room = levelTileRoom(actorObjects);
    const std::string prefix = zvtest::temporaryPath("at-the-room");
    for (const int32_t extra : {0, 1})
    {
        SCOPED_TRACE(extra == 0 ? "at the room" : "one past it");
        const int32_t columns = 100;
        const int32_t cells = room + extra;
        std::string layout = walledLayout(columns, cells / columns);
        layout += "\n" + std::string(static_cast<size_t>(cells % columns), '=');
        zvtest::writeFile(prefix + LAYOUT_SUFFIX, layout);
        zvtest::writeFile(prefix + ENTITIES_SUFFIX, entities);
        zv::WorldManager& world = zv::WorldManager::instance();
        new GlobalKeys();
        Level* level = new Level();
        new TransitionScreen("At the room", level, prefix);
        for (int32_t step = 0; step < 400 && level->getEntities().empty(); ++step)
        {
            zvtest::playSteps(1);
        }
        ASSERT_FALSE(level->getEntities().empty()) << "the transition never loaded the level";
        EXPECT_EQ(tilesInGrid(*level), room);
        EXPECT_EQ(world.getObjects().getCount(), LEVEL_HOST_OBJECTS - 1 + room + actorObjects)
            << "the transition screen is gone once the level is loaded";
        world.stop();
        world.start();
    }
    std::remove((prefix + LAYOUT_SUFFIX).c_str());
    std::remove((prefix + ENTITIES_SUFFIX).c_str());
}

TEST_F(RobustnessTest, SparseLayoutCannotClaimMoreCellsThanTheCap)
{
    // One line of 60000 characters over 60000 empty lines: 3.6 billion cells if taken whole.
    const size_t columns = 60000;
    const std::string prefix = zvtest::temporaryPath("sparse");
    zvtest::writeFile(prefix + LAYOUT_SUFFIX, std::string(columns, '=') + std::string(columns, '\n'));
    zv::WorldManager& world = zv::WorldManager::instance();
    Level* level = new Level();
    takeLog();
    level->loadLevel(prefix);
    const int32_t rows = static_cast<int32_t>(LEVEL_MAX_GRID_CELLS / static_cast<int64_t>(columns));
    EXPECT_EQ(level->getGridWidth(), static_cast<int32_t>(columns));
    EXPECT_EQ(level->getGridHeight(), rows);
    EXPECT_EQ(level->getGrid().size(), columns * static_cast<size_t>(rows));
    EXPECT_EQ(world.getBoundary().getHeight(), static_cast<float>(rows));
    const std::string logged = takeLog();
    EXPECT_NE(logged.find("Level layout " + prefix + LAYOUT_SUFFIX + " spans more than 4194304 cells: only " +
                          std::to_string(rows) + " rows of 60000 columns are read\n"),
              std::string::npos)
        << logged;
    zvtest::playSteps(5);
    level->clearLevel();
    world.update();
    EXPECT_EQ(world.getObjects().getCount(), 1);
    std::remove((prefix + LAYOUT_SUFFIX).c_str());
}

TEST_F(RobustnessTest, ClearingWithAFullRemovalListLosesNoTile)
{
    const std::string prefix = zvtest::temporaryPath("small");
    zvtest::writeFile(prefix + LAYOUT_SUFFIX, "=====\n|   |\n=====");
    zv::WorldManager& world = zv::WorldManager::instance();
    Level* level = new Level();
    level->loadLevel(prefix);
    ASSERT_EQ(world.objectsOfType(TILE_TYPE).getCount(), 15);

    // Fill the removal list: the world holds 20000 objects, the rest of the fillers stay outside.
    for (int32_t i = 0; i < zv::MAX_OBJECTS; ++i)
    {
        world.scheduleRemoval(new zv::Object());
    }
    ASSERT_TRUE(world.getDeletions().isFull());
    level->clearLevel();
    EXPECT_EQ(level->getGrid().size(), 0u);
    world.update();
    // The list was full: the tiles are still there for this step...
    EXPECT_EQ(world.objectsOfType(TILE_TYPE).getCount(), 15);
    // ...and go at the end of the next one.
    zvtest::playSteps(1);
    EXPECT_EQ(world.objectsOfType(TILE_TYPE).getCount(), 0);
    EXPECT_EQ(world.getObjects().getCount(), 1);
    std::remove((prefix + LAYOUT_SUFFIX).c_str());
}

} // namespace
