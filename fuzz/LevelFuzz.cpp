// SPDX-License-Identifier: MIT
#include "Box.h"
#include "FuzzSupport.h"
#include "FuzzTargets.h"
#include "GameAssets.h"
#include "Level.h"
#include "Object.h"
#include "ObjectList.h"
#include "ResourceManager.h"
#include "Tile.h"
#include "WorldManager.h"

#include <SFML/Audio/Music.hpp>

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

namespace zvfuzz
{

namespace
{

// Used beside a fuzzed file when the working directory has no level 0 of its own: a walled
// room with an inner wall, and a player, a goal and a guard walking a short path.
constexpr char FALLBACK_LAYOUT[] = "================================================================================\n"
                                   "|                                                                              |\n"
                                   "|                                       |                                      |\n"
                                   "|                                       |                                      |\n"
                                   "|                                       |                                      |\n"
                                   "|                                                                              |\n"
                                   "================================================================================";
constexpr char FALLBACK_ENTITIES[] = "player\npos 5 3\nend\ngoal\npos 70 4\nend\nguard\npos 30 2\npath 30 2\npath 30 "
                                     "5\npath 35 5\nend\n";
// Steps after starting level 0 from a fuzzed list: its transition screen, then the level.
constexpr int32_t LIST_STEPS = 120;

// The objects that may stay after a level is cleared: the Level itself and the screens.
const char* const SURVIVOR_TYPES[] = {LEVEL_TYPE, "TitleScreen", "TransitionScreen", "WinScreen"};

Level* currentLevel = nullptr;

// Only the world deletes the Level (after the last level it makes way for the win screen).
bool levelAlive()
{
    return zv::WorldManager::instance().getObjects().contains(currentLevel);
}

// A Level starts its music; pausing it at once makes the next Level's start a cheap resume,
// where restarting the stream would cost more than the rest of a small input.
Level* newLevel()
{
    Level* level = new Level();
    if (sf::Music* music = zv::ResourceManager::instance().findMusic("ingame"))
    {
        music->pause();
    }
    currentLevel = level;
    return level;
}

// The game's sprites, music and sounds from the working directory, once per process.
void loadAssetsOnce()
{
    static bool loaded = false;
    if (!loaded)
    {
        loadGameAssets();
        loaded = true;
    }
}

// Files of this process named like a level's, for Level::loadLevel.
struct LevelFiles
{
    std::string prefix = scratchPath("level");
    std::string layout = scratchPath(std::string("level") + LAYOUT_SUFFIX);
    std::string entities = scratchPath(std::string("level") + ENTITIES_SUFFIX);
};

const LevelFiles& levelFiles()
{
    static const LevelFiles files;
    return files;
}

std::string shippedFile(const char* suffix, const char* fallback)
{
    return readFileOr(Level::filePrefix(0) + suffix, fallback);
}

std::unordered_set<const zv::Object*> worldObjects()
{
    const zv::ObjectList& objects = zv::WorldManager::instance().getObjects();
    return std::unordered_set<const zv::Object*>(objects.begin(), objects.end());
}

// What every loaded level promises, whatever its files held.
void checkLevel(const Level& level)
{
    const std::unordered_set<const zv::Object*> live = worldObjects();
    const int32_t width = level.getGridWidth();
    const int32_t height = level.getGridHeight();
    require(width >= 0 && height >= 0 &&
                level.getGrid().size() == static_cast<size_t>(width) * static_cast<size_t>(height),
            "the grid does not hold width x height cells");
    for (size_t i = 0; i < level.getGrid().size(); ++i)
    {
        const Tile* tile = level.getGrid()[i];
        if (tile == nullptr)
        {
            continue;
        }
        const zv::Vector cell(static_cast<float>(i % static_cast<size_t>(width)),
                              static_cast<float>(i / static_cast<size_t>(width)));
        require(tile->getPosition().x == cell.x && tile->getPosition().y == cell.y, "a tile sits outside its cell");
        require(live.count(tile) == 1, "a tile of the grid is not in the world");
    }
    require(level.tileAt(-1, 0) == nullptr && level.tileAt(0, -1) == nullptr && level.tileAt(width, 0) == nullptr &&
                level.tileAt(0, height) == nullptr,
            "tileAt found a tile outside the grid");
    for (const zv::Object* entity : level.getEntities())
    {
        require(entity != nullptr && live.count(entity) == 1, "an actor of the level is not in the world");
    }
    const zv::Object* player = level.getPlayer();
    const std::vector<zv::Object*>& entities = level.getEntities();
    require(player == nullptr || std::find(entities.begin(), entities.end(), player) != entities.end(),
            "the player is not one of the level's actors");
}

// The grid a layout of these lines makes, when the world has room for all of its tiles.
void checkLayout(const Level& level, const std::vector<std::string>& lines)
{
    size_t longest = 0;
    size_t characters = 0;
    for (const std::string& line : lines)
    {
        longest = std::max(longest, line.size());
        characters += line.size();
    }
    if (characters + 100 > static_cast<size_t>(zv::MAX_OBJECTS - LEVEL_SPARE_OBJECTS) ||
        longest * lines.size() > static_cast<size_t>(LEVEL_MAX_GRID_CELLS))
    {
        return;
    }
    require(static_cast<size_t>(level.getGridWidth()) == longest &&
                static_cast<size_t>(level.getGridHeight()) == lines.size(),
            "the grid is not as wide as the longest line and as high as the lines");
    for (size_t row = 0; row < lines.size(); ++row)
    {
        const std::string& line = lines[row];
        for (size_t column = 0; column < longest; ++column)
        {
            const Tile* tile = level.tileAt(static_cast<int32_t>(column), static_cast<int32_t>(row));
            if (column >= line.size())
            {
                require(tile == nullptr, "a cell beyond its line's end holds a tile");
                continue;
            }
            require(tile != nullptr && tile->getCharacter() == line[column], "a cell does not show its character");
            const bool wall = line[column] == '=' || line[column] == '|';
            require((tile->getSolidity() == zv::Solidity::Blocking) == wall &&
                        (wall || tile->getSolidity() == zv::Solidity::Ghost),
                    "a tile's solidity does not match its character");
        }
    }
    const zv::Box& boundary = zv::WorldManager::instance().getBoundary();
    require(boundary.getWidth() == static_cast<float>(std::max<size_t>(longest, 80)) &&
                boundary.getHeight() == static_cast<float>(std::max<size_t>(lines.size(), 24)),
            "the boundary is not the layout's size, at least the window's");
}

// Loads the level from the process's files, plays it, clears it and checks nothing of it stays.
void playLevel(const std::vector<std::string>* layoutLines)
{
    Level* level = newLevel();
    level->loadLevel(levelFiles().prefix);
    require(levelAlive(), "loading a level removed it");
    checkLevel(*level);
    if (layoutLines != nullptr)
    {
        checkLayout(*level, *layoutLines);
    }
    playSteps(0, LEVEL_STEPS, levelAlive);
    if (levelAlive())
    {
        checkLevel(*level);
        level->clearLevel();
    }
    zv::WorldManager& world = zv::WorldManager::instance();
    world.update();
    for (const zv::Object* object : world.getObjects())
    {
        const std::string& type = object->getTypeName();
        require(std::any_of(std::begin(SURVIVOR_TYPES), std::end(SURVIVOR_TYPES),
                            [&type](const char* survivor) { return type == survivor; }),
                "an object of the level outlived it");
    }
    world.stop();
    currentLevel = nullptr;
}

} // namespace

int fuzzLevelList(const uint8_t* data, size_t size)
{
    beginInput();
    loadAssetsOnce();
    static const std::string path = scratchPath("names.txt");
    writeFile(path, data, size);

    Level* level = newLevel();
    level->readLevelList(path);
    const std::vector<std::string> expected = splitLines(data, size);
    require(level->getLevelNames() == expected, "the level names are not the file's lines");
    require(level->getLevelCount() == static_cast<int32_t>(expected.size()), "the level count is not the lines'");
    for (const std::string& name : level->getLevelNames())
    {
        touchCharacters(name);
    }
    level->startLevel(0);
    playSteps(0, LIST_STEPS, levelAlive);

    zv::WorldManager::instance().stop();
    currentLevel = nullptr;
    return 0;
}

int fuzzLayout(const uint8_t* data, size_t size)
{
    beginInput();
    loadAssetsOnce();
    static const std::string entities = shippedFile(ENTITIES_SUFFIX, FALLBACK_ENTITIES);
    writeFile(levelFiles().layout, data, size);
    writeFile(levelFiles().entities, entities);
    const std::vector<std::string> lines = splitLines(data, size);
    playLevel(&lines);
    return 0;
}

int fuzzEntities(const uint8_t* data, size_t size)
{
    beginInput();
    loadAssetsOnce();
    static const std::string layout = shippedFile(LAYOUT_SUFFIX, FALLBACK_LAYOUT);
    writeFile(levelFiles().layout, layout);
    writeFile(levelFiles().entities, data, size);
    playLevel(nullptr);
    return 0;
}

} // namespace zvfuzz
