// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class RemovalQueue;
class Tile;

// World slots a layout leaves free for the level's actors and the screens: tiles beyond that are
// left out, so an oversized layout still gets its player and guards.
inline constexpr int32_t LEVEL_SPARE_OBJECTS = 1000;
// Objects the game has in the world while it reads a layout: the global keys, the level and the
// transition screen that loads it. They take slots the tiles would otherwise have.
inline constexpr int32_t LEVEL_HOST_OBJECTS = 3;
// Grid cells a layout may span (width x height); rows below that are left out, so a sparse file
// (one long line, many empty ones) cannot claim gigabytes of empty cells.
inline constexpr int64_t LEVEL_MAX_GRID_CELLS = int64_t{1} << 22;

// The characters a layout may have for the game to make a tile of each, and then the level's
// actors, which keep actorObjects world objects: the tiles stop where the spare slots begin, and
// actors beyond the spare slots take the tiles' room.
int32_t levelTileRoom(int32_t actorObjects);

// The current level's tiles, one per character of its layout file, by cell.
class LevelGrid
{
public:
    // Tiles leave the world through removals, which must outlive the grid.
    explicit LevelGrid(RemovalQueue& removals);

    // Gives the grid width x height cells, removing the tiles of cells it drops.
    void resize(int32_t width, int32_t height);
    // Builds the grid from a layout file and sets the world boundary, never smaller than the window.
    void readLayout(const std::string& path);
    // The same from lines already read; name is the file the messages speak of. A grid of the
    // same size keeps the tiles whose character is unchanged, so a small edit makes few tiles.
    void readLayoutLines(const std::vector<std::string>& lines, const std::string& name);
    // Hands every tile to the world for removal and empties the grid.
    void clear();

    // The tile in that cell; nullptr for an empty cell or one outside the grid.
    Tile* tileAt(int32_t column, int32_t row) const;
    int32_t getWidth() const { return m_width; }
    int32_t getHeight() const { return m_height; }
    const std::vector<Tile*>& getTiles() const { return m_tiles; }

private:
    RemovalQueue& m_removals;
    int32_t m_width = 0;        // cells
    int32_t m_height = 0;       // cells
    std::vector<Tile*> m_tiles; // row-major; owned by the world
};

// In the header: the guards' vision asks it for every cell in view, every step.
inline Tile* LevelGrid::tileAt(int32_t column, int32_t row) const
{
    if (column < 0 || column >= m_width || row < 0 || row >= m_height)
    {
        return nullptr;
    }
    return m_tiles[static_cast<size_t>(row) * static_cast<size_t>(m_width) + static_cast<size_t>(column)];
}
