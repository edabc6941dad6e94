// SPDX-License-Identifier: MIT
#include "Level.h"

#include "FlowTestSupport.h"
#include "Tile.h"
#include "WorldManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using flowtest::countOf;
using flowtest::step;
using ::testing::HasSubstr;

namespace
{

// These tests call the level's reading methods directly, without title screen or transition. A new
// Level belongs to the world, so a test that makes several hands them back with scheduleRemoval()
// and runs a step instead of deleting them.
class LevelFiles : public flowtest::RunFolderTest
{
protected:
    // A level whose list is written first; the constructor reads it.
    Level* makeLevel(const std::string& list = "only")
    {
        writeLevelFile("names.txt", list);
        return new Level();
    }
};

// Reads a row back through tileAt(), with '~' for a cell that has no tile. A space in the result
// is therefore a real tile whose character is a space. A grid without columns gives an empty text.
std::string rowOf(const Level& level, int32_t row)
{
    std::string text;
    for (int32_t column = 0; column < level.getGridWidth(); ++column)
    {
        const Tile* tile = level.tileAt(column, row);
        text += tile == nullptr ? '~' : tile->getCharacter();
    }
    return text;
}

// Line feeds separate names and do not end them, so a file with n of them gives n + 1 names:
// "A\nB\n" has two and gives "A", "B" and an empty one.
TEST_F(LevelFiles, ListFileGivesOneNamePerLineByTheLineRule)
{
    struct Case
    {
        const char* what;
        std::string content;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"no final line feed", "A\nB", {"A", "B"}},
        {"final line feed adds an empty level", "A\nB\n", {"A", "B", ""}},
        {"empty file is one empty name", "", {""}},
        {"a lone line feed is two empty names", "\n", {"", ""}},
        {"carriage returns before line feeds belong to the break", "A\r\nB\r\n", {"A", "B", ""}},
        {"a carriage return elsewhere stays in the name", "A\rB\nC\r", {"A\rB", "C\r"}},
        {"spaces are kept", "  The  Vault \n\tx", {"  The  Vault ", "\tx"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Level* level = makeLevel(c.content);
        EXPECT_EQ(level->getLevelNames(), c.names);
        EXPECT_EQ(level->getLevelCount(), static_cast<int32_t>(c.names.size()));
        // The removal takes effect at the end of the step, so the next case starts without this
        // level in the world.
        zv::WorldManager::instance().scheduleRemoval(level);
        step();
    }
}

TEST_F(LevelFiles, UnreadableListCountsAsEmptyAndIsLoggedOnce)
{
    startLog();
    // No list at all, then a folder where the list should be: both end at once.
    Level* missing = new Level();
    EXPECT_EQ(missing->getLevelNames(), std::vector<std::string>{""});
    // A folder can be there and still not be readable as a list, so it is a case of its own. It
    // gives the same single empty name, and its log line adds the reason.
    std::filesystem::create_directory(m_folder + "/levels/names.txt");
    Level* folder = new Level();
    EXPECT_EQ(folder->getLevelNames(), std::vector<std::string>{""});
    EXPECT_EQ(folder->getLevelCount(), 1);
    // The whole log is compared, one line for each constructor. Asking for the names or their
    // count afterwards must not try the file again and log another.
    EXPECT_EQ(stopLog(), "Unable to open level file: levels/names.txt\n"
                         "Unable to open level file: levels/names.txt (not a regular file)\n");
}

// The longest line sets the width and shorter ones are filled up with empty cells: "| a|" under
// "=====" gets a fifth cell without a tile.
TEST_F(LevelFiles, LayoutMakesOneTilePerCharacterInItsCell)
{
    struct Case
    {
        const char* what;
        std::string layout;
        std::vector<std::string> rows; // '~' marks a cell without a tile
    };
    const Case cases[] = {
        {"ragged lines leave the short line's end empty", "=====\n| a|\n=====", {"=====", "| a|~", "====="}},
        {"final line feed adds an empty bottom row", "==\n||\n", {"==", "||", "~~"}},
        {"an empty line is an empty row", "=\n\n|", {"=", "~", "|"}},
        {"carriage returns are not cells", "= =\r\n|#|\r\n", {"= =", "|#|", "~~~"}},
        {"empty file: one empty row, no columns", "", {""}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        writeLevelFile("level0-layout.txt", c.layout);
        Level* level = makeLevel();
        level->readLayout("levels/level0-layout.txt");
        ASSERT_EQ(level->getGridHeight(), static_cast<int32_t>(c.rows.size()));
        // The expected rows are padded to equal length with '~', so the first one gives the width
        // of the whole grid.
        EXPECT_EQ(level->getGridWidth(), static_cast<int32_t>(c.rows[0].size()));
        // Cells without a tile count too. The empty file makes 1 row of 0 columns, hence a grid of
        // size 0.
        EXPECT_EQ(level->getGrid().size(), c.rows.size() * c.rows[0].size());
        for (size_t row = 0; row < c.rows.size(); ++row)
        {
            EXPECT_EQ(rowOf(*level, static_cast<int32_t>(row)), c.rows[row]) << "row " << row;
        }
        // The tiles are objects of the world in their own right, so the level hands them over
        // before it is removed itself. The count after the step shows that none stays behind.
        level->clearLevel();
        zv::WorldManager::instance().scheduleRemoval(level);
        step();
        EXPECT_EQ(countOf(TILE_TYPE), 0);
    }
}

// '=' and '|' become walls, other characters tiles that can be walked through. The space gets a
// tile as well, which is why four are expected.
TEST_F(LevelFiles, LayoutTilesSitInTheirCellsWithWallsBlocking)
{
    writeLevelFile("level0-layout.txt", "=|\n a");
    Level* level = makeLevel();
    level->readLayout("levels/level0-layout.txt");

    struct Expected
    {
        int32_t column;
        int32_t row;
        char character;
        zv::Solidity solidity;
    };
    const Expected cells[] = {{0, 0, '=', zv::Solidity::Blocking},
                              {1, 0, '|', zv::Solidity::Blocking},
                              {0, 1, ' ', zv::Solidity::Ghost},
                              {1, 1, 'a', zv::Solidity::Ghost}};
    const zv::ObjectList tiles = zv::WorldManager::instance().objectsOfType(TILE_TYPE);
    ASSERT_EQ(tiles.getCount(), 4);
    for (size_t i = 0; i < 4; ++i)
    {
        const Expected& cell = cells[i];
        SCOPED_TRACE(std::string(1, cell.character));
        const Tile* tile = level->tileAt(cell.column, cell.row);
        ASSERT_NE(tile, nullptr);
        // Tiles enter the world row by row, left to right.
        EXPECT_EQ(tiles[static_cast<int32_t>(i)], tile);
        EXPECT_EQ(tile->getCharacter(), cell.character);
        EXPECT_EQ(tile->getSolidity(), cell.solidity);
        EXPECT_EQ(tile->getPosition(), zv::Vector(static_cast<float>(cell.column), static_cast<float>(cell.row)));
    }
}

// Width and height are raised separately: a layout of 100 x 5 gives a boundary of 100 x 24, and
// one of 10 x 30 gives 80 x 30.
TEST_F(LevelFiles, BoundaryIsTheLayoutButNeverSmallerThanTheWindow)
{
    struct Case
    {
        int32_t width;
        int32_t height;
        float boundaryWidth;
        float boundaryHeight;
    };
    const Case cases[] = {
        {10, 5, 80.0f, 24.0f},  {80, 24, 80.0f, 24.0f},   {100, 5, 100.0f, 24.0f},
        {10, 30, 80.0f, 30.0f}, {120, 40, 120.0f, 40.0f}, {81, 25, 81.0f, 25.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        std::string layout;
        for (int32_t row = 0; row < c.height; ++row)
        {
            // The line feed goes in front of each row but the first. One after the last row would
            // add an empty row and make a layout of 30 rows 31 high.
            layout += (row == 0 ? "" : "\n") + std::string(static_cast<size_t>(c.width), '.');
        }
        writeLevelFile("level0-layout.txt", layout);
        Level* level = makeLevel();
        level->readLayout("levels/level0-layout.txt");
        const zv::Box& boundary = zv::WorldManager::instance().getBoundary();
        EXPECT_EQ(boundary.corner, zv::Vector(0.0f, 0.0f));
        EXPECT_EQ(boundary.width, c.boundaryWidth);
        EXPECT_EQ(boundary.height, c.boundaryHeight);
        level->clearLevel();
        zv::WorldManager::instance().scheduleRemoval(level);
        step();
    }
}

TEST_F(LevelFiles, TileAtAnswersOnlyInsideTheGrid)
{
    writeLevelFile("level0-layout.txt", "ab\ncd\ne");
    Level* level = makeLevel();
    level->readLayout("levels/level0-layout.txt");
    ASSERT_NE(level->tileAt(0, 0), nullptr);
    EXPECT_EQ(level->tileAt(0, 0)->getCharacter(), 'a');
    EXPECT_EQ(level->tileAt(1, 1)->getCharacter(), 'd');
    EXPECT_EQ(level->tileAt(0, 2)->getCharacter(), 'e');
    // This cell lies inside the grid of 2 x 3, but its row "e" is one character short, so null
    // here means an empty cell and not a wrong position.
    EXPECT_EQ(level->tileAt(1, 2), nullptr);
    // Column and row must be checked separately. Taken as row * width + column, the cell (2, 0)
    // would be index 2 and wrongly answer with 'c' from the next row. The extreme values stand for
    // coordinates far outside the grid.
    const int32_t outside[][2] = {{-1, 0}, {0, -1}, {2, 0}, {0, 3}, {2, 3}, {INT32_MIN, 0}, {0, INT32_MAX}};
    for (const auto& cell : outside)
    {
        EXPECT_EQ(level->tileAt(cell[0], cell[1]), nullptr) << cell[0] << ", " << cell[1];
    }
}

// Clearing twice in one step must not schedule tiles twice. The level empties its grid as it hands
// them over, so the second call finds nothing and the count stays at 4.
TEST_F(LevelFiles, ClearingAFreshOrClearedLevelHandsNothingToTheWorld)
{
    Level* level = makeLevel();
    level->clearLevel();
    EXPECT_EQ(zv::WorldManager::instance().getDeletions().getCount(), 0);

    writeLevelFile("level0-layout.txt", "==\n||");
    level->readLayout("levels/level0-layout.txt");
    level->clearLevel();
    EXPECT_EQ(zv::WorldManager::instance().getDeletions().getCount(), 4);
    level->clearLevel();
    EXPECT_EQ(zv::WorldManager::instance().getDeletions().getCount(), 4);
    EXPECT_EQ(level->getGridWidth(), 0);
    EXPECT_EQ(level->getGridHeight(), 0);
    EXPECT_TRUE(level->getGrid().empty());
    EXPECT_EQ(level->getPlayer(), nullptr);
    // Cleared tiles stay until the end of the step.
    EXPECT_EQ(countOf(TILE_TYPE), 4);
    step();
    EXPECT_EQ(countOf(TILE_TYPE), 0);
    // Clearing takes the contents and leaves the level itself, ready to load the next one.
    EXPECT_EQ(flowtest::theLevel(), level);
}

TEST_F(LevelFiles, LoadingTheNextLevelLeavesOnlyItsTiles)
{
    writeLevelFile("level0-layout.txt", "000\n000");
    writeLevelFile("level1-layout.txt", "1=1");
    Level* level = makeLevel("a\nb");
    level->loadLevel("levels/level0");
    // New tiles are in the world at once, without a step.
    EXPECT_EQ(flowtest::tileCharacters(), "000000");
    level->loadLevel("levels/level1");
    // Loading clears the old tiles, but they leave at the end of a step. Before this one, the
    // tiles of both levels would be counted together.
    step();
    EXPECT_EQ(flowtest::tileCharacters(), "1=1");
    EXPECT_EQ(level->getGrid().size(), 3u);
    EXPECT_EQ(rowOf(*level, 0), "1=1");
}

// Here readLayout() is called twice with no clearLevel() between, so reading has to give up the
// old grid by itself. Otherwise the twelve 'a' tiles would stay in the world with nothing pointing
// at them.
TEST_F(LevelFiles, ReadingALayoutOverAnOlderGridLeavesNoStrayTiles)
{
    writeLevelFile("big-layout.txt", "aaaa\naaaa\naaaa");
    writeLevelFile("small-layout.txt", "bb\nb");
    Level* level = makeLevel();
    level->readLayout("levels/big-layout.txt");
    level->readLayout("levels/small-layout.txt");
    step();
    EXPECT_EQ(flowtest::tileCharacters(), "bbb");
    EXPECT_EQ(rowOf(*level, 0), "bb");
    // The second cell is empty again, although the larger grid had a tile there.
    EXPECT_EQ(rowOf(*level, 1), "b~");
}

TEST_F(LevelFiles, MissingLayoutGivesAnEmptyLevelAndALogLine)
{
    startLog();
    Level* level = makeLevel();
    // A missing file counts as an empty one: one row, no columns and no tiles. The boundary still
    // gets the size of the window, 80 x 24.
    level->loadLevel("levels/level7");
    EXPECT_EQ(level->getGridWidth(), 0);
    EXPECT_EQ(level->tileAt(0, 0), nullptr);
    EXPECT_EQ(countOf(TILE_TYPE), 0);
    const zv::Box& boundary = zv::WorldManager::instance().getBoundary();
    EXPECT_EQ(boundary.width, 80.0f);
    EXPECT_EQ(boundary.height, 24.0f);
    // Loading may log other lines as well, so the message is looked for within the log.
    EXPECT_THAT(stopLog(), HasSubstr("Unable to open level file: levels/level7-layout.txt\n"));
}

TEST_F(LevelFiles, LevelIsAnInvisibleBlockingObjectAtTheOrigin)
{
    Level* level = makeLevel();
    EXPECT_EQ(level->getTypeName(), "level");
    EXPECT_EQ(level->getPosition(), zv::Vector(0.0f, 0.0f));
    EXPECT_EQ(level->getSolidity(), zv::Solidity::Blocking);
    EXPECT_EQ(level->getSprite(), nullptr);
    EXPECT_EQ(level->getCountdown(), -1);
    EXPECT_EQ(level->getTransition(), nullptr);
    // Its default box makes it a wall at cells 1 to 2 for blocking movers.
    zvtest::RecordingObject* mover = new zvtest::RecordingObject(zv::Vector(5.0f, 5.0f));
    // A box of one cell centred on the position: at (1.5, 1.5) it covers 1 to 2 both ways and
    // meets the level's own box, so the move is refused with -1. At (3.5, 3.5) it covers 3 to 4
    // and is free.
    mover->setBox(zv::Box(zv::Vector(-0.5f, -0.5f), 1.0f, 1.0f));
    EXPECT_EQ(zv::WorldManager::instance().moveObject(mover, zv::Vector(1.5f, 1.5f)), -1);
    EXPECT_EQ(zv::WorldManager::instance().moveObject(mover, zv::Vector(3.5f, 3.5f)), 0);
}

} // namespace

namespace
{

// The levels shipped in the run folder (the working directory of the tests).
class ShippedLevels : public zvtest::WorldTest
{
};

TEST_F(ShippedLevels, EveryListedLevelHasANameAndALayoutFramedByWalls)
{
    Level* level = new Level();
    // A line feed after the last name would add a nameless level without files.
    ASSERT_GE(level->getLevelCount(), 1);
    for (int32_t n = 0; n < level->getLevelCount(); ++n)
    {
        SCOPED_TRACE("level " + std::to_string(n));
        EXPECT_FALSE(level->getLevelNames()[static_cast<size_t>(n)].empty());
        level->loadLevel(Level::filePrefix(n));
        const int32_t width = level->getGridWidth();
        const int32_t height = level->getGridHeight();
        // Three cells each way are the least that leave room for a cell inside the frame. Stopping
        // here also keeps the loops below from running over an empty grid.
        ASSERT_GE(width, 3);
        ASSERT_GE(height, 3);
        // Counts frame cells that are not walls, with a missing tile counted like one that can be
        // walked through. Corners are visited by both loops and would count twice, which does not
        // matter where 0 is expected.
        int32_t gaps = 0;
        for (int32_t column = 0; column < width; ++column)
        {
            for (int32_t row : {0, height - 1})
            {
                const Tile* tile = level->tileAt(column, row);
                gaps += tile != nullptr && tile->getSolidity() == zv::Solidity::Blocking ? 0 : 1;
            }
        }
        for (int32_t row = 0; row < height; ++row)
        {
            for (int32_t column : {0, width - 1})
            {
                const Tile* tile = level->tileAt(column, row);
                gaps += tile != nullptr && tile->getSolidity() == zv::Solidity::Blocking ? 0 : 1;
            }
        }
        EXPECT_EQ(gaps, 0) << "cells of the outer frame that are not walls";
        // Lets the tiles of the level before leave the world, so they do not pile up over the
        // list.
        step();
    }
}

} // namespace
