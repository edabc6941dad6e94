// SPDX-License-Identifier: MIT
// Bad level files of every kind through the real readers: the level list, layout files and
// entity files. Each is read to its end, logged where it cannot be read, and the level plays on.
#include "Level.h"
#include "LevelFile.h"
#include "RobustnessSupport.h"
#include "Tile.h"
#include "WorldManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

using zvtest::RobustnessTest;

std::string binaryGarbage()
{
    std::string bytes;
    for (int i = 0; i < 1500; ++i)
    {
        bytes.push_back(static_cast<char>(i * 31 % 256));
    }
    return bytes;
}

// The objects of a cleared level still in the world once the world has deleted what was
// scheduled. Only the Level and the screens may stay (a capture shows a transition screen).
int32_t leftoversAfterClear(Level& level)
{
    level.clearLevel();
    zv::WorldManager::instance().update();
    int32_t left = 0;
    for (const zv::Object* object : zv::WorldManager::instance().getObjects())
    {
        const std::string& type = object->getTypeName();
        const bool survivor =
            type == LEVEL_TYPE || type == "TransitionScreen" || type == "TitleScreen" || type == "WinScreen";
        left += survivor ? 0 : 1;
    }
    return left;
}

// A fresh world with a new Level in it, as each case starts.
Level* freshLevel()
{
    zv::WorldManager::instance().stop();
    return new Level();
}

struct ListCase
{
    const char* name;
    std::string content;
    std::vector<std::string> names;
};

TEST_F(RobustnessTest, LevelListsOfEveryShapeGiveOneNamePerLine)
{
    const std::string garbage = binaryGarbage();
    const ListCase cases[] = {
        {"empty file", "", {""}},
        {"no final line feed", "Dock\nVault", {"Dock", "Vault"}},
        {"final line feed", "Dock\nVault\n", {"Dock", "Vault", ""}},
        {"CR LF", "Dock\r\nVault\r\n", {"Dock", "Vault", ""}},
        {"carriage return without a line feed", "Dock\rVault\r", {"Dock\rVault\r"}},
        {"NUL bytes and high bytes", std::string("a\0b\n\xff\xfe", 6), {std::string("a\0b", 3), "\xff\xfe"}},
        {"only line feeds", "\n\n\n", {"", "", "", ""}},
    };
    const std::string path = zvtest::temporaryPath("names.txt");
    Level* level = new Level();
    takeLog();
    for (const ListCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        zvtest::writeFile(path, row.content);
        level->readLevelList(path);
        EXPECT_EQ(level->getLevelNames(), row.names);
        EXPECT_EQ(level->getLevelCount(), static_cast<int32_t>(row.names.size()));
    }
    // Garbage is as many names as it has line feeds, plus one.
    zvtest::writeFile(path, garbage);
    level->readLevelList(path);
    EXPECT_EQ(level->getLevelCount(), static_cast<int32_t>(std::count(garbage.begin(), garbage.end(), '\n')) + 1);
    EXPECT_EQ(takeLog(), "");
    level->startLevel(0);
    zvtest::playSteps(150);
    std::remove(path.c_str());
}

TEST_F(RobustnessTest, MissingOrUnreadableLevelListIsOneEmptyName)
{
    const std::string folder = zvtest::makeFolder("names-folder");
    const std::string missing = zvtest::temporaryPath("no-such-names.txt");
    Level* level = new Level();
    takeLog();
    for (const std::string& path : {missing, folder})
    {
        SCOPED_TRACE(path);
        level->readLevelList(path);
        EXPECT_EQ(level->getLevelNames(), std::vector<std::string>{""});
        EXPECT_EQ(level->getLevelCount(), 1);
    }
    EXPECT_NE(takeLog().find("Unable to open level file: " + missing + "\n"), std::string::npos);
    level->startLevel(0);
    zvtest::playSteps(150);
    zvtest::removeFolder(folder);
}

struct LayoutCase
{
    const char* name;
    std::string content;
    std::vector<std::string> rows; // what each grid row shows
};

// Every cell against the rows it should show: a tile with that character and solidity, at its
// cell, or none beyond its row's end.
void expectGrid(const Level& level, const std::vector<std::string>& rows)
{
    size_t width = 0;
    for (const std::string& row : rows)
    {
        width = std::max(width, row.size());
    }
    ASSERT_EQ(level.getGridWidth(), static_cast<int32_t>(width));
    ASSERT_EQ(level.getGridHeight(), static_cast<int32_t>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r)
    {
        for (size_t c = 0; c < width; ++c)
        {
            const Tile* tile = level.tileAt(static_cast<int32_t>(c), static_cast<int32_t>(r));
            if (c >= rows[r].size())
            {
                EXPECT_EQ(tile, nullptr) << "cell " << c << ", " << r;
                continue;
            }
            ASSERT_NE(tile, nullptr) << "cell " << c << ", " << r;
            EXPECT_EQ(tile->getCharacter(), rows[r][c]);
            EXPECT_EQ(tile->getPosition().x, static_cast<float>(c));
            EXPECT_EQ(tile->getPosition().y, static_cast<float>(r));
            const bool wall = rows[r][c] == '=' || rows[r][c] == '|';
            EXPECT_EQ(tile->getSolidity(), wall ? zv::Solidity::Blocking : zv::Solidity::Ghost);
        }
    }
}

TEST_F(RobustnessTest, LayoutsOfEveryShapeGiveOneTilePerCharacter)
{
    const LayoutCase cases[] = {
        {"empty file", "", {""}},
        {"no final line feed", "=|=\n| |", {"=|=", "| |"}},
        {"final line feed", "=|=\n| |\n", {"=|=", "| |", ""}},
        {"CR LF", "=|=\r\n| |\r\n", {"=|=", "| |", ""}},
        {"carriage return at the very end", "ab\r", {"ab\r"}},
        {"NUL bytes and high bytes", std::string("=\0\xff\n\t|", 6), {std::string("=\0\xff", 3), "\t|"}},
        {"ragged rows", "=====\n|\n\n=====", {"=====", "|", "", "====="}},
    };
    const std::string prefix = zvtest::temporaryPath("shapes");
    for (const LayoutCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        zvtest::writeFile(prefix + LAYOUT_SUFFIX, row.content);
        Level* level = freshLevel();
        level->loadLevel(prefix);
        expectGrid(*level, row.rows);
        const zv::Box& boundary = zv::WorldManager::instance().getBoundary();
        EXPECT_EQ(boundary.getWidth(), 80.0f);
        EXPECT_EQ(boundary.getHeight(), 24.0f);
        zvtest::playSteps(20);
        EXPECT_EQ(leftoversAfterClear(*level), 0);
    }
    std::remove((prefix + LAYOUT_SUFFIX).c_str());
}

TEST_F(RobustnessTest, BinaryGarbageLayoutLoadsAndClearsCompletely)
{
    const std::string garbage = binaryGarbage();
    const std::string prefix = zvtest::temporaryPath("garbage");
    zvtest::writeFile(prefix + LAYOUT_SUFFIX, garbage);
    Level* level = new Level();
    level->loadLevel(prefix);
    int32_t tiles = 0;
    for (const Tile* tile : level->getGrid())
    {
        tiles += tile != nullptr ? 1 : 0;
    }
    EXPECT_EQ(tiles, static_cast<int32_t>(garbage.size() - std::count(garbage.begin(), garbage.end(), '\n')));
    EXPECT_EQ(zv::WorldManager::instance().objectsOfType(TILE_TYPE).getCount(), tiles);
    zvtest::playSteps(50);
    EXPECT_EQ(leftoversAfterClear(*level), 0);
    std::remove((prefix + LAYOUT_SUFFIX).c_str());
}

TEST_F(RobustnessTest, MissingLevelFilesLeaveAnEmptyLevelThatPlays)
{
    const std::string prefix = zvtest::temporaryPath("no-such-level");
    Level* level = new Level();
    takeLog();
    level->loadLevel(prefix);
    EXPECT_EQ(level->getGridWidth(), 0);
    EXPECT_EQ(level->getGridHeight(), 1);
    EXPECT_EQ(level->getEntities().size(), 0u);
    EXPECT_EQ(level->getPlayer(), nullptr);
    EXPECT_NE(takeLog().find("Unable to open level file: " + prefix + LAYOUT_SUFFIX + "\n"), std::string::npos);
    zvtest::playSteps(100);
    EXPECT_EQ(leftoversAfterClear(*level), 0);
}

// A folder, a FIFO, a link to /dev/zero, a 1 GB file or 2 MB of line feeds in place of the list,
// a layout or an entity file. The FIFO used to freeze the game for good and the others to fill
// memory (an uncaught bad_alloc under a memory limit): each is now refused unread, logged once
// naming the file, and read as a missing file is, so the level plays on.
TEST_F(RobustnessTest, LevelFilesThatAreNotWhatTheySeemAreRefusedUnread)
{
    const std::string prefix = zvtest::temporaryPath("odd-level");
    const std::string layout = prefix + LAYOUT_SUFFIX;
    const std::string entities = prefix + ENTITIES_SUFFIX;
    const std::string list = zvtest::temporaryPath("odd-names.txt");
    for (const zvtest::OddFileCase& odd : zvtest::oddFiles())
    {
        SCOPED_TRACE(odd.name);
        std::filesystem::remove_all(entities);
        const bool large = odd.kind == zvtest::OddFile::HugeSparse || odd.kind == zvtest::OddFile::LineFeeds;
        const auto refused = [&](const std::string& path, int64_t cap)
        {
            return "Unable to open level file: " + path +
                   (large ? " (larger than " + std::to_string(cap) + " bytes)\n" : " (not a regular file)\n");
        };
        Level* level = freshLevel();
        LevelFile::forgetLogged();
        takeLog();

        ASSERT_TRUE(zvtest::makeOddFile(odd.kind, list));
        level->readLevelList(list);
        EXPECT_EQ(level->getLevelNames(), std::vector<std::string>{""});
        EXPECT_EQ(takeLog(), refused(list, MAX_LEVEL_LIST_BYTES));

        // The layout odd, the entity file good: the actors stand in an empty grid.
        ASSERT_TRUE(zvtest::makeOddFile(odd.kind, layout));
        std::filesystem::remove_all(entities);
        zvtest::writeFile(entities, "player\npos 5 5\nend\n");
        level->loadLevel(prefix);
        EXPECT_EQ(level->getGridWidth(), 0);
        EXPECT_EQ(level->getGridHeight(), 1);
        EXPECT_NE(level->getPlayer(), nullptr);
        EXPECT_EQ(takeLog(), refused(layout, MAX_LAYOUT_BYTES));

        // The entity file odd: no actors on a good layout. Loaded twice, as after a capture: the
        // second time logs nothing new.
        std::filesystem::remove_all(layout);
        zvtest::writeFile(layout, "=====\n|   |\n=====");
        ASSERT_TRUE(zvtest::makeOddFile(odd.kind, entities));
        level->loadLevel(prefix);
        level->loadLevel(prefix);
        EXPECT_EQ(level->getGridWidth(), 5);
        EXPECT_TRUE(level->getEntities().empty());
        EXPECT_EQ(takeLog(), refused(entities, MAX_ENTITY_FILE_BYTES));
        zvtest::playSteps(20);
        EXPECT_EQ(leftoversAfterClear(*level), 0);
    }
    for (const std::string& path : {list, layout, entities})
    {
        std::filesystem::remove_all(path);
    }
}

// Entity files the reader must survive: after loading, the level plays, and clearing it leaves
// nothing of it in the world.
TEST_F(RobustnessTest, BadEntityFilesLoadAndClearCompletely)
{
    struct Case
    {
        const char* name;
        std::string content;
        bool exists;
    };
    std::string manyPaths = "guard\npos 5 5\n";
    for (int i = 0; i < 60; ++i)
    {
        manyPaths += "path " + std::to_string(5 + i % 10) + " 5\n";
    }
    manyPaths += "end\n";
    const Case cases[] = {
        {"missing file", "", false},
        {"empty file", "", true},
        {"binary garbage", binaryGarbage(), true},
        {"CR LF", "player\r\npos 5 5\r\nend\r\ngoal\r\npos 9 5\r\nend\r\n", true},
        {"no final line feed", "player\npos 5 5\nend", true},
        {"blocks never closed", "player\npos 5 5\nguard\npos 7 7\ngoal", true},
        {"numbers that are not numbers", "player\npos x y\nend\nguard\npos nan inf\npath - +\nend\n", true},
        {"numbers outside the float range", "player\npos 1e39 -1e39\nend\ngoal\npos 1e300 5\nend\n", true},
        {"the largest floats", "player\npos 3e38 -3e38\nend\nguard\npos 3e38 3e38\npath 3e38 3e38\npath -3e38 5\nend\n",
         true},
        {"a guard on the player", "player\npos 5 2\nend\nguard\npos 5 2\npath 5 2\npath 8 2\nend\n", true},
        {"no second space", "player\npos\nend\nguard\npos5\npath7\nend\n", true},
        {"a guard with 60 waypoints", manyPaths, true},
        {"guard lines out of order", "guard\npath 3 3\nend\nguard\npos 1 1\npos 2 2\npos 3 3\nend\n", true},
        {"two players", "player\npos 3 3\nend\nplayer\npos 6 6\nend\n", true},
    };
    const std::string prefix = zvtest::temporaryPath("entities");
    zvtest::writeFile(prefix + LAYOUT_SUFFIX, "==========\n|        |\n|        |\n==========\n");
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        std::remove((prefix + ENTITIES_SUFFIX).c_str());
        if (row.exists)
        {
            zvtest::writeFile(prefix + ENTITIES_SUFFIX, row.content);
        }
        Level* level = freshLevel();
        level->loadLevel(prefix);
        EXPECT_EQ(level->getGridWidth(), 10);
        for (const zv::Object* entity : level->getEntities())
        {
            EXPECT_TRUE(zv::WorldManager::instance().getObjects().contains(entity));
        }
        zvtest::playSteps(100);
        ASSERT_TRUE(zv::WorldManager::instance().getObjects().contains(level));
        EXPECT_EQ(leftoversAfterClear(*level), 0);
    }
    std::remove((prefix + LAYOUT_SUFFIX).c_str());
    std::remove((prefix + ENTITIES_SUFFIX).c_str());
}

} // namespace
