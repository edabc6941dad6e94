#include "Level.h"

#include "DisplayManager.h"
#include "EventGameover.h"
#include "EventKeyboard.h"
#include "EventStep.h"
#include "EventWin.h"
#include "LogManager.h"
#include "ResourceManager.h"
#include "Tile.h"
#include "TitleScreen.h"
#include "TransitionScreen.h"
#include "WinScreen.h"
#include "WorldManager.h"

#include <SFML/Audio/Music.hpp>
#include <SFML/Window/Keyboard.hpp>

#include <algorithm>
#include <fstream>

namespace
{

constexpr char INGAME_MUSIC[] = "ingame";

// A missing piece of music is skipped: the game goes on silently.
void stopMusic(const char* label)
{
    if (sf::Music* music = zv::ResourceManager::instance().findMusic(label))
    {
        music->stop();
    }
}

} // namespace

Level::Level()
{
    setTypeName(LEVEL_TYPE);
    if (sf::Music* music = zv::ResourceManager::instance().findMusic(INGAME_MUSIC))
    {
        music->play();
        music->setLoop(true);
    }
    readLevelList(m_listPath);
}

Level::~Level()
{
    // The screen may outlive the level at shut-down; it must not call back into it.
    if (m_transition != nullptr)
    {
        m_transition->detach();
    }
}

int Level::handleEvent(const zv::Event& event)
{
    const std::string& type = event.getTypeName();
    if (type == WIN_EVENT)
    {
        endAttempt(false);
        return 1;
    }
    if (type == zv::STEP_EVENT)
    {
        return onStep();
    }
    if (type == GAMEOVER_EVENT)
    {
        endAttempt(true);
        return 1;
    }
    if (type == zv::KEYBOARD_EVENT)
    {
        return onKeyboard(event);
    }
    return 0;
}

int Level::onStep()
{
    if (m_leaving || m_countdown < 0)
    {
        return 1;
    }
    if (m_countdown > 0)
    {
        --m_countdown;
        return 1;
    }
    if (m_caught)
    {
        startLevel(m_currentLevel);
    }
    else
    {
        nextLevel();
    }
    --m_countdown;
    return 1;
}

int Level::onKeyboard(const zv::Event& event)
{
    const auto* keyboard = dynamic_cast<const zv::EventKeyboard*>(&event);
    if (m_leaving || keyboard == nullptr || keyboard->getAction() != zv::KeyboardAction::Pressed ||
        keyboard->getKey() != sf::Keyboard::Q)
    {
        return 1;
    }
    stopMusic(INGAME_MUSIC);
    leave();
    new TitleScreen();
    return 1;
}

void Level::endAttempt(bool caught)
{
    if (m_leaving)
    {
        return;
    }
    // A pending transition would load its level in the middle of the pause.
    clearLevel();
    dropTransition();
    m_caught = caught;
    m_countdown = LEVEL_END_PAUSE_STEPS;
}

void Level::leave()
{
    clearLevel();
    dropTransition();
    zv::WorldManager::instance().scheduleRemoval(this);
    m_leaving = true;
}

void Level::dropTransition()
{
    TransitionScreen* screen = m_transition;
    if (screen == nullptr)
    {
        return;
    }
    screen->detach();
    zv::WorldManager::instance().scheduleRemoval(screen);
}

void Level::startLevel(int32_t n)
{
    if (m_leaving)
    {
        return;
    }
    m_currentLevel = n;
    const bool listed = n >= 0 && static_cast<size_t>(n) < m_levelNames.size();
    const std::string name = listed ? m_levelNames[static_cast<size_t>(n)] : std::string();
    dropTransition();
    m_transition = new TransitionScreen(name, this, filePrefix(n));
}

void Level::nextLevel()
{
    if (m_leaving)
    {
        return;
    }
    ++m_currentLevel;
    // Below rather than unequal: a game started past the end of the list still ends.
    if (m_currentLevel < m_levelCount)
    {
        startLevel(m_currentLevel);
        return;
    }
    stopMusic(INGAME_MUSIC);
    const int32_t seconds = m_clock.elapsed() / 1000;
    leave();
    new WinScreen(seconds);
}

std::string Level::filePrefix(int32_t n)
{
    return LEVEL_FILE_STEM + std::to_string(n);
}

std::vector<std::string> Level::readLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream file(path);
    std::string line;
    while (file.is_open())
    {
        std::getline(file, line);
        // Only a carriage return that came before a line feed belongs to the line break.
        if (!file.eof() && !line.empty() && line.back() == '\r')
        {
            line.pop_back();
        }
        lines.push_back(line);
        if (!file.good())
        {
            break;
        }
    }
    // A file that opens but cannot be read (a folder, say) counts as missing too.
    if (!file.is_open() || file.bad())
    {
        zv::LogManager::instance().write("Unable to open level file: %s\n", path.c_str());
        lines.assign(1, std::string());
    }
    return lines;
}

void Level::readLevelList(const std::string& path)
{
    m_levelNames = readLines(path);
    m_levelCount = static_cast<int32_t>(m_levelNames.size());
}

void Level::resizeGrid(int32_t width, int32_t height)
{
    m_gridWidth = std::max(width, 0);
    m_gridHeight = std::max(height, 0);
    const size_t cells = static_cast<size_t>(m_gridWidth) * static_cast<size_t>(m_gridHeight);
    // Tiles in cells that are dropped would otherwise stay in the world for good.
    zv::WorldManager& world = zv::WorldManager::instance();
    for (size_t i = cells; i < m_grid.size(); ++i)
    {
        if (m_grid[i] != nullptr)
        {
            world.scheduleRemoval(m_grid[i]);
        }
    }
    m_grid.resize(cells, nullptr);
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

    // Every cell is written, so a grid read over an older one holds only the new layout's tiles.
    zv::WorldManager& world = zv::WorldManager::instance();
    for (size_t row = 0; row < lines.size(); ++row)
    {
        const std::string& line = lines[row];
        for (size_t column = 0; column < longest; ++column)
        {
            Tile* tile = nullptr;
            if (column < line.size())
            {
                tile = new Tile(line[column]);
                tile->setPosition(zv::Vector(static_cast<float>(column), static_cast<float>(row)));
            }
            Tile*& cell = m_grid[row * longest + column];
            if (cell != nullptr)
            {
                world.scheduleRemoval(cell);
            }
            cell = tile;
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
