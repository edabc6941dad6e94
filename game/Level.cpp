// SPDX-License-Identifier: MIT
#include "Level.h"

#include "DisplayManager.h"
#include "EventGameover.h"
#include "EventKeyboard.h"
#include "EventStep.h"
#include "EventWin.h"
#include "GameActions.h"
#include "GameAudio.h"
#include "GameManager.h"
#include "Goal.h"
#include "Guard.h"
#include "InputManager.h"
#include "LogManager.h"
#include "PauseBanner.h"
#include "Player.h"
#include "SavedGame.h"
#include "Tile.h"
#include "TitleScreen.h"
#include "TransitionScreen.h"
#include "VisionSource.h"
#include "WinScreen.h"
#include "WorldManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

namespace
{

// Level::readLines, also telling whether the file could be read.
std::vector<std::string> readTextLines(const std::string& path, bool& readable)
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
        readable = false;
    }
    return lines;
}

} // namespace

Level::Level()
{
    setTypeName(LEVEL_TYPE);
    playLoopingMusic(INGAME_MUSIC);
    readLevelList(m_listPath);
}

Level::~Level()
{
    // A screen may outlive the level (shut-down, or one made by hand); it must not call back
    // into it. Each detach calls forgetTransition, so the list is taken out first.
    const std::vector<TransitionScreen*> linked = std::move(m_linkedScreens);
    m_linkedScreens.clear();
    for (TransitionScreen* screen : linked)
    {
        screen->detach();
    }
}

int Level::handleEvent(const zv::Event& event)
{
    retryRemovals();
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
    // A player who turns to another window expects the game to wait for them.
    if (!m_leaving && !zv::InputManager::instance().hasFocus())
    {
        setPaused(true);
        return 1;
    }
    if (m_leaving || m_countdown < 0)
    {
        return 1;
    }
    if (m_countdown > 0)
    {
        --m_countdown;
        return 1;
    }
    if (m_restarting)
    {
        m_restarting = false;
        zv::WorldManager::instance().setViewPosition(zv::Vector(0.0f, 0.0f));
        loadLevel(filePrefix(m_currentLevel));
    }
    else if (m_caught)
    {
        startLevel(m_currentLevel);
    }
    else
    {
        keepWin();
        nextLevel();
    }
    --m_countdown;
    return 1;
}

int Level::onKeyboard(const zv::Event& event)
{
    if (m_leaving)
    {
        return 1;
    }
    // Back first: a key rebound to give up may also be one of the pause's defaults.
    if (isActionPress(event, GameAction::Back))
    {
        stopMusic(INGAME_MUSIC);
        leave();
        new TitleScreen();
    }
    else if (isActionPress(event, GameAction::Restart))
    {
        restartLevel();
    }
    else if (isActionPress(event, GameAction::Pause))
    {
        setPaused(!isPaused());
    }
    return 1;
}

void Level::setPaused(bool paused)
{
    if (paused == isPaused() || (paused && m_leaving))
    {
        return;
    }
    zv::GameManager::instance().setPaused(paused);
    if (paused)
    {
        m_banner = new PauseBanner();
        return;
    }
    removeFromWorld(m_banner);
    m_banner = nullptr;
}

int Level::restartLevel()
{
    const bool won = m_countdown >= 0 && !m_caught && !m_restarting;
    if (m_leaving || m_restarting || won)
    {
        return -1;
    }
    setPaused(false);
    clearLevel();
    dropTransition();
    // The old tiles and actors are deleted at the end of the next step; the new ones come in
    // the step after, so no old guard ever sees the new agent.
    m_restarting = true;
    m_countdown = 1;
    return 0;
}

void Level::keepWin()
{
    const SavedGame& saved = SavedGame::instance();
    if (BestTimes* times = saved.getBestTimes())
    {
        times->recordLevel(m_currentLevel, m_wonAfter);
    }
    if (Progress* progress = saved.getProgress())
    {
        if (m_currentLevel + 1 < m_levelCount)
        {
            progress->reach(m_currentLevel + 1);
        }
        else
        {
            progress->clear();
        }
    }
}

void Level::endAttempt(bool caught)
{
    // A guard's call that comes while the level starts again is the old level's.
    if (m_leaving || m_restarting)
    {
        return;
    }
    if (!caught)
    {
        m_wonAfter = m_levelClock.elapsed();
    }
    // A pending transition would load its level in the middle of the pause.
    clearLevel();
    dropTransition();
    m_caught = caught;
    m_countdown = LEVEL_END_PAUSE_STEPS;
}

void Level::leave()
{
    setPaused(false);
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
    m_restarting = false;
    if (m_firstLevel < 0)
    {
        m_firstLevel = n;
    }
    // Replays after a capture count in the level's time; only a new level starts it again.
    if (n != m_timedLevel)
    {
        m_timedLevel = n;
        m_levelClock.reset();
    }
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
    // A game continued past level 0 is timed, but is no whole run.
    RunBest best;
    best.continued = m_firstLevel > 0;
    if (BestTimes* times = SavedGame::instance().getBestTimes())
    {
        best.before = times->getRunBest() == NO_BEST_TIME ? WIN_NO_BEST : times->getRunBest();
        best.isNew = !best.continued && times->recordRun(seconds);
    }
    leave();
    new WinScreen(seconds, best);
}

std::string Level::filePrefix(int32_t n)
{
    return LEVEL_FILE_STEM + std::to_string(n);
}

std::vector<std::string> Level::readLines(const std::string& path)
{
    bool readable = true;
    return readTextLines(path, readable);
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
    for (size_t i = cells; i < m_grid.size(); ++i)
    {
        if (m_grid[i] != nullptr)
        {
            removeFromWorld(m_grid[i]);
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

    // Every cell is written, so a grid read over an older one holds only the new layout's tiles.
    zv::WorldManager& world = zv::WorldManager::instance();
    const int32_t tileRoom = zv::MAX_OBJECTS - LEVEL_SPARE_OBJECTS;
    long long leftOut = 0;
    for (size_t row = 0; row < rows; ++row)
    {
        const std::string& line = lines[row];
        for (size_t column = 0; column < columns; ++column)
        {
            // A tile the full world refused would never be stepped, drawn or deleted: none is made.
            Tile* tile = nullptr;
            if (column < line.size() && world.getObjects().getCount() < tileRoom)
            {
                tile = new Tile(line[column]);
                tile->setPosition(zv::Vector(static_cast<float>(column), static_cast<float>(row)));
            }
            else if (column < line.size())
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

namespace
{

// The entity file's keywords, compared byte for byte.
constexpr char PLAYER_BLOCK[] = "player";
constexpr char GOAL_BLOCK[] = "goal";
constexpr char GUARD_BLOCK[] = "guard";
constexpr char BLOCK_END[] = "end";
constexpr char POSITION_LINE[] = "pos";
constexpr char PATH_LINE[] = "path";

// Goals and vision sources are drawn over the tiles and under the player and the guards.
constexpr int32_t GOAL_ALTITUDE = 1;
constexpr int32_t VISION_ALTITUDE = 1;
// The goal is reached through a strip above its picture, not through the picture itself.
const zv::Box GOAL_CONTACT_BOX(zv::Vector(-3.0f, -2.0f), 6.0f, 1.0f);

bool startsWith(const std::string& line, const std::string& prefix)
{
    return line.compare(0, prefix.size(), prefix) == 0;
}

// The longest number at the start of field, after white space; false when there is none or it
// is no finite float (too large a number reads as infinity).
bool readNumber(const char* field, float& value)
{
    char* end = nullptr;
    const float number = std::strtof(field, &end);
    if (end == field || !std::isfinite(number))
    {
        return false;
    }
    value = number;
    return true;
}

// A "pos" or "path" line's point: x is read after the line's first space, y after its second.
bool readPoint(const std::string& line, zv::Vector& point)
{
    const size_t first = line.find(' ');
    const size_t second = first == std::string::npos ? std::string::npos : line.find(' ', first + 1);
    if (second == std::string::npos)
    {
        return false;
    }
    float x = 0.0f;
    float y = 0.0f;
    if (!readNumber(line.c_str() + first + 1, x) || !readNumber(line.c_str() + second + 1, y))
    {
        return false;
    }
    point = zv::Vector(x, y);
    return true;
}

// One reading of an entity file: the block it is in, the goal made last, the file's guards and
// their "pos" lines. Every actor it makes goes straight into the level's records; a report, when
// there is one, learns every line it skips and where each actor came from.
class EntityReader
{
public:
    EntityReader(Level& level, std::vector<zv::Object*>& entities, zv::Object*& player, const std::string& path,
                 EntityFileReport* report)
        : m_level(level), m_entities(entities), m_player(player), m_path(path), m_report(report)
    {
    }

    void readLine(const std::string& line, int32_t lineNumber)
    {
        m_text = &line;
        if (m_block == Block::Outside)
        {
            openBlock(line, lineNumber);
        }
        else if (line == BLOCK_END)
        {
            m_block = Block::Outside;
        }
        else if (startsWith(line, POSITION_LINE))
        {
            readPosition(line, lineNumber);
        }
        else if (m_block == Block::Guard && startsWith(line, PATH_LINE))
        {
            readPathPoint(line, lineNumber);
        }
        else
        {
            ignoreInBlock(line, lineNumber);
        }
    }

    // The line of the block the file left open, or 0.
    int32_t getOpenBlockLine() const { return m_block == Block::Outside ? 0 : m_blockLine; }

private:
    enum class Block
    {
        Outside,
        Player,
        Goal,
        Guard,
    };

    // Anything but a block keyword is ignored outside a block.
    void openBlock(const std::string& line, int32_t lineNumber)
    {
        zv::WorldManager& world = zv::WorldManager::instance();
        if (line == PLAYER_BLOCK)
        {
            Player* player = new Player();
            m_player = player;
            m_entities.push_back(player);
            world.setViewTarget(player);
            m_block = Block::Player;
        }
        else if (line == GOAL_BLOCK)
        {
            Goal* goal = new Goal();
            goal->setSprite(GOAL_SPRITE);
            goal->setTypeName(GOAL_TYPE);
            goal->setAltitude(GOAL_ALTITUDE);
            goal->setBox(GOAL_CONTACT_BOX);
            goal->setSolidity(zv::Solidity::Touching);
            m_entities.push_back(goal);
            m_lastGoal = goal;
            m_block = Block::Goal;
        }
        else if (line == GUARD_BLOCK)
        {
            VisionSource* source = new VisionSource(&m_level);
            source->setRange(VISION_RANGE);
            source->setSolidity(zv::Solidity::Ghost);
            source->setAltitude(VISION_ALTITUDE);
            Guard* guard = new Guard(source);
            m_guards.push_back(guard);
            m_entities.push_back(guard);
            m_block = Block::Guard;
        }
        else
        {
            ignore(lineNumber, isBlank(line) ? "blank line"
                               : line == BLOCK_END
                                   ? "\"end\" outside a block"
                                   : "outside a block only \"player\", \"goal\" and \"guard\" mean something");
            return;
        }
        m_blockLine = lineNumber;
        if (m_report != nullptr)
        {
            m_report->actors.push_back({m_entities.back(), lineNumber, 0, {}});
        }
    }

    void ignoreInBlock(const std::string& line, int32_t lineNumber)
    {
        if (isBlank(line))
        {
            ignore(lineNumber, "blank line");
        }
        else if (line == PLAYER_BLOCK || line == GOAL_BLOCK || line == GUARD_BLOCK)
        {
            ignore(lineNumber, "blocks do not nest (is the \"end\" of the block above missing?)");
        }
        else if (startsWith(line, PATH_LINE))
        {
            ignore(lineNumber, "\"path\" lines belong in guard blocks");
        }
        else
        {
            ignore(lineNumber, m_block == Block::Guard ? "a guard block knows only \"pos\", \"path\" and \"end\""
                                                       : "this block knows only \"pos\" and \"end\"");
        }
    }

    void readPosition(const std::string& line, int32_t lineNumber)
    {
        zv::Vector point;
        const bool valid = readPoint(line, point);
        if (m_block == Block::Guard)
        {
            placeGuard(valid, point, lineNumber);
            return;
        }
        if (!valid)
        {
            logIgnored(lineNumber, "expected the keyword and two numbers, each after a single space");
        }
        else if (m_block == Block::Player)
        {
            m_player->setPosition(point);
            zv::WorldManager::instance().setViewPosition(point);
            notePosition(m_player, lineNumber);
        }
        else
        {
            m_lastGoal->setPosition(point);
            notePosition(m_lastGoal, lineNumber);
        }
    }

    // Guard "pos" lines go to the file's guards in order. A line with bad numbers still takes
    // its guard's turn, so one typing error leaves one guard unplaced instead of shifting every
    // later position (and path) onto the wrong guard.
    void placeGuard(bool valid, const zv::Vector& point, int32_t lineNumber)
    {
        const size_t index = m_guardPositions++;
        if (index >= m_guards.size())
        {
            logIgnored(lineNumber, "no guard left for this position");
            return;
        }
        m_pathGuard = m_guards[index];
        if (!valid)
        {
            logIgnored(lineNumber, "expected the keyword and two numbers, each after a single space");
            return;
        }
        m_pathGuard->setPosition(point);
        notePosition(m_pathGuard, lineNumber);
    }

    void readPathPoint(const std::string& line, int32_t lineNumber)
    {
        zv::Vector point;
        if (m_pathGuard == nullptr)
        {
            logIgnored(lineNumber, "path point before any guard position");
        }
        else if (!readPoint(line, point))
        {
            logIgnored(lineNumber, "expected the keyword and two numbers, each after a single space");
        }
        else if (m_pathGuard->addWaypoint(point) != 0)
        {
            ignore(lineNumber, "a guard's path holds at most " + std::to_string(MAX_WAYPOINTS) + " points");
            if (std::find(m_fullPaths.begin(), m_fullPaths.end(), m_pathGuard) == m_fullPaths.end())
            {
                // One line per guard: a long list of extra points would otherwise flood the log.
                m_fullPaths.push_back(m_pathGuard);
                zv::LogManager::instance().write("Entity file %s, line %d: a guard's path holds at most %d points; "
                                                 "this and its later points are ignored\n",
                                                 m_path.c_str(), static_cast<int>(lineNumber),
                                                 static_cast<int>(MAX_WAYPOINTS));
            }
        }
        else if (EntityFileReport::Actor* actor = reportOf(m_pathGuard))
        {
            actor->pathLines.push_back(lineNumber);
        }
    }

    void logIgnored(int32_t lineNumber, const char* reason)
    {
        zv::LogManager::instance().write("Entity file %s, line %d ignored: %s\n", m_path.c_str(),
                                         static_cast<int>(lineNumber), reason);
        ignore(lineNumber, reason);
    }

    // Ignored lines the game passes over in silence are only reported.
    void ignore(int32_t lineNumber, const std::string& reason)
    {
        if (m_report != nullptr)
        {
            m_report->ignored.push_back({lineNumber, *m_text, reason});
        }
    }

    void notePosition(const zv::Object* actor, int32_t lineNumber)
    {
        if (EntityFileReport::Actor* record = reportOf(actor))
        {
            record->positionLine = lineNumber;
        }
    }

    EntityFileReport::Actor* reportOf(const zv::Object* actor)
    {
        if (m_report == nullptr)
        {
            return nullptr;
        }
        for (EntityFileReport::Actor& record : m_report->actors)
        {
            if (record.object == actor)
            {
                return &record;
            }
        }
        return nullptr;
    }

    static bool isBlank(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

    Level& m_level;
    std::vector<zv::Object*>& m_entities;
    zv::Object*& m_player;
    const std::string& m_path;
    EntityFileReport* m_report = nullptr; // borrowed; null when nobody asked
    const std::string* m_text = nullptr;  // the line being read
    Block m_block = Block::Outside;
    int32_t m_blockLine = 0;               // the line that opened the current block
    Goal* m_lastGoal = nullptr;            // owned by the world
    std::vector<Guard*> m_guards;          // owned by the world
    size_t m_guardPositions = 0;           // "pos" lines read in guard blocks
    Guard* m_pathGuard = nullptr;          // the guard named by the latest guard "pos" line
    std::vector<const Guard*> m_fullPaths; // guards whose extra points were logged
};

} // namespace

void Level::loadEntities(const std::string& path, EntityFileReport* report)
{
    // An unreadable file reads as one empty line (and is logged), so it places nothing.
    bool readable = true;
    const std::vector<std::string> lines = readTextLines(path, readable);
    EntityReader reader(*this, m_entities, m_player, path, report);
    int32_t lineNumber = 0;
    if (readable)
    {
        for (const std::string& line : lines)
        {
            reader.readLine(line, ++lineNumber);
        }
    }
    if (report != nullptr)
    {
        report->readable = readable;
        report->openBlockLine = reader.getOpenBlockLine();
    }
}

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

void Level::linkTransition(TransitionScreen* screen)
{
    m_linkedScreens.push_back(screen);
}

void Level::forgetTransition(const TransitionScreen* screen)
{
    if (m_transition == screen)
    {
        m_transition = nullptr;
    }
    m_linkedScreens.erase(std::remove(m_linkedScreens.begin(), m_linkedScreens.end(), screen), m_linkedScreens.end());
}
