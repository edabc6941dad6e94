// SPDX-License-Identifier: MIT
#include "LevelGrid.h"

#include "DisplayManager.h"
#include "LevelFile.h"
#include "ObjectList.h"
#include "RemovalQueue.h"
#include "Tile.h"
#include "WorldManager.h"

#include <algorithm>

// Builds a level's tile grid from the characters of its layout and works out how many tiles the
// world has room for. readLayout passes the file's lines to readLayoutLines, which cuts them to
// the cell limit, resizes the grid, fills it row by row and sets the world boundary. Tiles that
// are dropped or replaced leave through the removal queue. levelTileRoom takes the tighter of two
// limits: 1500 actor objects exceed the 1000 spare slots, so the room is MAX_OBJECTS - 1500, less
// the 3 host objects.
int32_t levelTileRoom(int32_t actorObjects)
{
    const int32_t room = std::min(zv::MAX_OBJECTS - LEVEL_SPARE_OBJECTS, zv::MAX_OBJECTS - std::max(actorObjects, 0));
    return std::max(room - LEVEL_HOST_OBJECTS, 0);
}

LevelGrid::LevelGrid(RemovalQueue& removals) : m_removals(removals) {}

void LevelGrid::resize(int32_t width, int32_t height)
{
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    const size_t cells = static_cast<size_t>(m_width) * static_cast<size_t>(m_height);
    // Tiles in cells that are dropped would otherwise stay in the world for good.
    for (size_t i = cells; i < m_tiles.size(); ++i)
    {
        if (m_tiles[i] != nullptr)
        {
            m_removals.remove(m_tiles[i]);
        }
    }
    m_tiles.resize(cells, nullptr);
}

void LevelGrid::readLayout(const std::string& path)
{
    std::vector<std::string> lines;
    LevelFile::readLines(path, MAX_LAYOUT_BYTES, lines);
    readLayoutLines(lines, path);
}

void LevelGrid::readLayoutLines(const std::vector<std::string>& lines, const std::string& path)
{
    size_t longest = 0;
    for (const std::string& line : lines)
    {
        longest = std::max(longest, line.size());
    }
    const size_t maxCells = static_cast<size_t>(LEVEL_MAX_GRID_CELLS);
    const size_t columns = std::min(longest, maxCells);
    // The division rounds down: a longest line of 5000 characters leaves 4194304 / 5000 = 838
    // rows. The lower bound of 1 avoids dividing by zero when every line is empty.
    const size_t rows = std::min(lines.size(), maxCells / std::max(columns, size_t{1}));
    if (columns < longest || rows < lines.size())
    {
        LevelFile::log("Level layout %s spans more than %lli cells: only %zu rows of %zu columns are read\n",
                       path.c_str(), static_cast<long long>(LEVEL_MAX_GRID_CELLS), rows, columns);
    }
    // Has to be compared before resize overwrites the old size. Tiles are kept by index, and a new
    // width changes what an index means: 5 is column 5 of row 0 in a grid 10 wide, but column 1 of
    // row 1 in one 4 wide. Old tiles are therefore reused only when both dimensions match.
    const bool sameSize = static_cast<size_t>(m_width) == columns && static_cast<size_t>(m_height) == rows;
    resize(static_cast<int32_t>(columns), static_cast<int32_t>(rows));

    // Every cell is written, so a grid read over an older one holds only the new layout's tiles.
    zv::WorldManager& world = zv::WorldManager::instance();
    const int32_t tileRoom = zv::MAX_OBJECTS - LEVEL_SPARE_OBJECTS;
    long long leftOut = 0;
    for (size_t row = 0; row < rows; ++row)
    {
        const std::string& line = lines[row];
        for (size_t column = 0; column < columns; ++column)
        {
            Tile*& cell = m_tiles[row * columns + column];
            if (sameSize && cell != nullptr && column < line.size() && cell->getCharacter() == line[column])
            {
                continue;
            }
            // A tile the full world refused would never be stepped, drawn or deleted: none is made.
            Tile* tile = nullptr;
            if (column < line.size() && world.getObjects().getCount() < tileRoom)
            {
                tile = new Tile(line[column]);
                tile->setPosition(zv::Vector(static_cast<float>(column), static_cast<float>(row)));
            }
            else if (column < line.size())
            {
                // Cells past the end of a short line get no tile either, but they are empty by the
                // layout's shape and do not count as left out.
                ++leftOut;
            }
            // Reached also when no new tile was made, so an old tile goes even if its cell is now
            // empty.
            if (cell != nullptr)
            {
                m_removals.remove(cell);
            }
            cell = tile;
        }
    }
    if (leftOut > 0)
    {
        LevelFile::log("Level layout %s has more tiles than the world can hold: %lli left out\n", path.c_str(),
                       leftOut);
    }

    const zv::DisplayManager& display = zv::DisplayManager::instance();
    // Each side is widened on its own: a layout of 100 x 10 cells in a window of 80 x 24 gives a
    // boundary of 100 x 24.
    const float width = static_cast<float>(std::max(m_width, display.getColumns()));
    const float height = static_cast<float>(std::max(m_height, display.getRows()));
    world.setBoundary(zv::Box(zv::Vector(0.0f, 0.0f), width, height));
}

void LevelGrid::clear()
{
    for (Tile* tile : m_tiles)
    {
        if (tile != nullptr)
        {
            m_removals.remove(tile);
        }
    }
    m_tiles.clear();
    m_width = 0;
    m_height = 0;
}
