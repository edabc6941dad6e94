#include "Level.h"

#include "DisplayManager.h"
#include "LogManager.h"
#include "ResourceManager.h"
#include "Tile.h"
#include "WorldManager.h"

#include <SFML/Audio/Music.hpp>

#include <algorithm>
#include <fstream>

Level::Level()
{
    setTypeName(LEVEL_TYPE);
    if (sf::Music* music = zv::ResourceManager::instance().findMusic("ingame"))
    {
        music->play();
        music->setLoop(true);
    }
    readLevelList(m_listPath);
}

Level::~Level() = default;

int Level::handleEvent(const zv::Event&)
{
    retryRemovals();
    return 0;
}

void Level::startLevel(int32_t n)
{
    m_currentLevel = n;
}

void Level::nextLevel()
{
    ++m_currentLevel;
}

std::string Level::filePrefix(int32_t n)
{
    return LEVEL_FILE_STEM + std::to_string(n);
}

std::vector<std::string> Level::readLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream file(path);
    if (!file.is_open())
    {
        zv::LogManager::instance().write("Unable to open level file: %s\n", path.c_str());
        lines.emplace_back();
        return lines;
    }
    std::string line;
    do
    {
        std::getline(file, line);
        // Only a carriage return that came before a line feed belongs to the line break.
        if (!file.eof() && !line.empty() && line.back() == '\r')
        {
            line.pop_back();
        }
        lines.push_back(line);
    } while (file.good());
    return lines;
}

void Level::readLevelList(const std::string& path)
{
    m_levelNames = readLines(path);
    m_levelCount = static_cast<int32_t>(m_levelNames.size());
}

void Level::resizeGrid(int32_t width, int32_t height)
{
    m_gridWidth = width;
    m_gridHeight = height;
    m_grid.resize(static_cast<size_t>(width) * static_cast<size_t>(height), nullptr);
}

void Level::readLayout(const std::string& path)
{
    const std::vector<std::string> lines = readLines(path);
    size_t longest = 0;
    for (const std::string& line : lines)
    {
        longest = std::max(longest, line.size());
    }
    const size_t maxCells = static_cast<size_t>(LEVEL_MAX_GRID_CELLS);
    const size_t columns = std::min(longest, maxCells);
    const size_t rows = std::min(lines.size(), maxCells / std::max(columns, size_t{1}));
    zv::LogManager& log = zv::LogManager::instance();
    if (columns < longest || rows < lines.size())
    {
        log.write("Level layout %s spans more than %lli cells: only %zu rows of %zu columns are read\n", path.c_str(),
                  static_cast<long long>(LEVEL_MAX_GRID_CELLS), rows, columns);
    }
    resizeGrid(static_cast<int32_t>(columns), static_cast<int32_t>(rows));

    zv::WorldManager& world = zv::WorldManager::instance();
    const int32_t tileRoom = zv::MAX_OBJECTS - LEVEL_SPARE_OBJECTS;
    long long leftOut = 0;
    for (size_t row = 0; row < rows; ++row)
    {
        const std::string& line = lines[row];
        for (size_t column = 0; column < std::min(line.size(), columns); ++column)
        {
            // A tile the full world refused would never be stepped, drawn or deleted: none is made.
            Tile* tile = nullptr;
            if (world.getObjects().getCount() < tileRoom)
            {
                tile = new Tile(line[column]);
                tile->setPosition(zv::Vector(static_cast<float>(column), static_cast<float>(row)));
            }
            else
            {
                ++leftOut;
            }
            Tile*& cell = m_grid[row * columns + column];
            if (cell != nullptr)
            {
                removeFromWorld(cell);
            }
            cell = tile;
        }
    }
    if (leftOut > 0)
    {
        log.write("Level layout %s has more tiles than the world can hold: %lli left out\n", path.c_str(), leftOut);
    }

    const zv::DisplayManager& display = zv::DisplayManager::instance();
    const float width = static_cast<float>(std::max(m_gridWidth, display.getColumns()));
    const float height = static_cast<float>(std::max(m_gridHeight, display.getRows()));
    world.setBoundary(zv::Box(zv::Vector(0.0f, 0.0f), width, height));
}

void Level::loadLevel(const std::string& filePrefix)
{
    clearLevel();
    readLayout(filePrefix + LAYOUT_SUFFIX);
    loadEntities(filePrefix + ENTITIES_SUFFIX);
}

void Level::clearLevel()
{
    for (zv::Object* entity : m_entities)
    {
        removeFromWorld(entity);
    }
    for (Tile* tile : m_grid)
    {
        if (tile != nullptr)
        {
            removeFromWorld(tile);
        }
    }
    m_entities.clear();
    m_grid.clear();
    m_player = nullptr;
    m_gridWidth = 0;
    m_gridHeight = 0;
}

void Level::loadEntities(const std::string&) {}

void Level::removeFromWorld(zv::Object* object)
{
    zv::WorldManager& world = zv::WorldManager::instance();
    const zv::ObjectList& deletions = world.getDeletions();
    // Only a full list refuses, so the search is made only then.
    if (deletions.isFull() && !deletions.contains(object))
    {
        m_unscheduled.push_back(object);
        return;
    }
    world.scheduleRemoval(object);
}

// Called on each event: the world empties its removal list at the end of every step. The objects
// kept are still live, since the world deletes only what it has scheduled.
void Level::retryRemovals()
{
    if (m_unscheduled.empty())
    {
        return;
    }
    std::vector<zv::Object*> pending;
    pending.swap(m_unscheduled);
    for (zv::Object* object : pending)
    {
        removeFromWorld(object);
    }
}

Tile* Level::tileAt(int32_t column, int32_t row) const
{
    if (column < 0 || column >= m_gridWidth || row < 0 || row >= m_gridHeight)
    {
        return nullptr;
    }
    return m_grid[static_cast<size_t>(row) * static_cast<size_t>(m_gridWidth) + static_cast<size_t>(column)];
}

void Level::forgetTransition(const TransitionScreen* screen)
{
    if (m_transition == screen)
    {
        m_transition = nullptr;
    }
}
