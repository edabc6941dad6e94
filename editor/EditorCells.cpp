// SPDX-License-Identifier: MIT
#include "EditorCells.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

EditorCell cellOf(const zv::Vector& point)
{
    return {static_cast<int32_t>(std::floor(point.x)), static_cast<int32_t>(std::floor(point.y))};
}

std::vector<EditorCell> lineOfCells(const EditorCell& a, const EditorCell& b)
{
    std::vector<EditorCell> cells;
    const int32_t steps = std::max(std::abs(b.column - a.column), std::abs(b.row - a.row));
    for (int32_t i = 0; i <= steps; ++i)
    {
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
