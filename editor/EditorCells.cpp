// SPDX-License-Identifier: MIT
#include "EditorCells.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

EditorCell cellOf(const zv::Vector& point)
{
    // Floor, not a plain cast, which rounds towards zero: -0.5 belongs to cell -1, and a cast
    // would put it in cell 0.
    return {static_cast<int32_t>(std::floor(point.x)), static_cast<int32_t>(std::floor(point.y))};
}

std::vector<EditorCell> lineOfCells(const EditorCell& a, const EditorCell& b)
{
    std::vector<EditorCell> cells;
    // The longer axis sets the count, so no step moves more than one cell either way. From (0,0)
    // to (4,2) there are 4 steps: (0,0), (1,1), (2,1), (3,2), (4,2).
    const int32_t steps = std::max(std::abs(b.column - a.column), std::abs(b.row - a.row));
    for (int32_t i = 0; i <= steps; ++i)
    {
        // When a equals b, steps is 0; this avoids 0/0 and yields the one cell.
        const float t = steps == 0 ? 0.0f : static_cast<float>(i) / static_cast<float>(steps);
        const EditorCell cell = {a.column +
                                     static_cast<int32_t>(std::lround(t * static_cast<float>(b.column - a.column))),
                                 a.row + static_cast<int32_t>(std::lround(t * static_cast<float>(b.row - a.row)))};
        if (cells.empty() || !(cells.back() == cell))
        {
            cells.push_back(cell);
        }
    }
    return cells;
}

zv::Vector waypointIn(const EditorCell& cell, const std::vector<zv::Vector>& neighbours, const zv::Vector& like)
{
    zv::Vector point(static_cast<float>(cell.column) + (like.x - std::floor(like.x)),
                     static_cast<float>(cell.row) + (like.y - std::floor(like.y)));
    // Each axis is settled separately by the first neighbour that fits, perhaps not the same one.
    // With like at (3.5, 7.0), cell (10, 4) gives (10.5, 4.0); a neighbour at (10.0, 9.0) changes
    // x to 10.0.
    bool column = false;
    bool row = false;
    for (const zv::Vector& near : neighbours)
    {
        if (!column && static_cast<int32_t>(std::floor(near.x)) == cell.column)
        {
            point.x = near.x;
            column = true;
        }
        if (!row && static_cast<int32_t>(std::floor(near.y)) == cell.row)
        {
            point.y = near.y;
            row = true;
        }
    }
    return point;
}
