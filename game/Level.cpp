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
    resizeGrid(static_cast<int32_t>(longest), static_cast<int32_t>(lines.size()));

    zv::WorldManager& world = zv::WorldManager::instance();
    for (size_t row = 0; row < lines.size(); ++row)
    {
        const std::string& line = lines[row];
        for (size_t column = 0; column < line.size(); ++column)
        {
            Tile* tile = new Tile(line[column]);
            Tile*& cell = m_grid[row * longest + column];
            if (cell != nullptr)
            {
                world.scheduleRemoval(cell);
            }
            cell = tile;
            tile->setPosition(zv::Vector(static_cast<float>(column), static_cast<float>(row)));
        }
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
    zv::WorldManager& world = zv::WorldManager::instance();
    for (zv::Object* entity : m_entities)
    {
        world.scheduleRemoval(entity);
    }
    for (Tile* tile : m_grid)
    {
        if (tile != nullptr)
        {
            world.scheduleRemoval(tile);
        }
    }
    m_entities.clear();
    m_grid.clear();
    m_player = nullptr;
    m_gridWidth = 0;
    m_gridHeight = 0;
}

void Level::loadEntities(const std::string&) {}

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
