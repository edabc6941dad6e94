// SPDX-License-Identifier: MIT
#include "VisionSource.h"

#include "DisplayManager.h"
#include "EventStep.h"
#include "Level.h"
#include "Tile.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace
{

// The full turn added to an arc tangent (from -pi to pi) to compare it with a facing that runs
// from 0 to a full turn; kept in double for the shadow scan, which works in double.
constexpr double FULL_TURN_DOUBLE = 6.283;
// The sight ray advances this far per test, in rows.
constexpr float RAY_STEP = 0.1f;
constexpr int32_t OCTANTS = 8;

// Octants 0 to 3 go down or up by rows, 4 to 7 right or left by columns. A row reaches twice as
// many columns as its depth, a column half as many rows, since a row counts as two columns.
bool runsByRows(int32_t octant)
{
    return octant < 4;
}

int32_t lastDepth(int32_t octant, int32_t range)
{
    return runsByRows(octant) ? range : 2 * range;
}

int32_t lastPlace(int32_t octant, int32_t depth)
{
    return runsByRows(octant) ? 2 * depth : depth / 2;
}

// The relative cell at depth h and place j across an octant is (xh h + xj j, yh h + yj j).
struct OctantAxes
{
    int32_t xh;
    int32_t yh;
    int32_t xj;
    int32_t yj;
};

constexpr OctantAxes OCTANT_AXES[OCTANTS] = {
    {0, 1, 1, 0},   // 0: (+j, +h)
    {0, 1, -1, 0},  // 1: (-j, +h)
    {0, -1, 1, 0},  // 2: (+j, -h)
    {0, -1, -1, 0}, // 3: (-j, -h)
    {1, 0, 0, 1},   // 4: (+h, +j)
    {-1, 0, 0, 1},  // 5: (-h, +j)
    {1, 0, 0, -1},  // 6: (+h, -j)
    {-1, 0, 0, -1}, // 7: (-h, -j)
};

// The arc tangent of every relative cell of the watched area of a range, in the shadow's order:
// the cells are whole numbers, so each step's scan looks its angles up instead of working them
// out, with the very values std::atan2 gives. One table per range, made on first use.
const std::vector<double>& cellAngles(int32_t range)
{
    static std::map<int32_t, std::vector<double>> tables;
    std::vector<double>& angles = tables[range];
    if (angles.empty())
    {
        for (int32_t y = -range; y <= range; ++y)
        {
            for (int32_t x = -2 * range; x <= 2 * range; ++x)
            {
                angles.push_back(std::atan2(static_cast<double>(y), static_cast<double>(x)));
            }
        }
    }
    return angles;
}

// Truncates toward zero; a coordinate far outside any grid is held where cell arithmetic cannot
// overflow (it finds no tile either way).
int32_t truncateToCell(float value)
{
    constexpr float LIMIT = 1.0e9f;
    return static_cast<int32_t>(std::max(-LIMIT, std::min(LIMIT, value)));
}

// Only tiles strictly inside the grid's first column and row block sight.
bool isWallAt(const Level& level, int32_t column, int32_t row)
{
    if (column <= 0 || column >= level.getGridWidth() || row <= 0 || row >= level.getGridHeight())
    {
        return false;
    }
    const Tile* tile = level.tileAt(column, row);
    return tile != nullptr && tile->isSolid();
}

} // namespace

VisionSource::VisionSource(Level* level) : m_level(level)
{
    // Its cone reports its changes.
    setDrawingTracked(true);
}

void VisionSource::setLevel(Level* level)
{
    m_level = level;
    drawingChanged();
}

float VisionSource::getHalfWidth() const
{
    return (std::fabs(std::sin(m_facing)) + 1.0f) * m_coneWidth * 0.5f;
}

void VisionSource::setRange(int32_t range)
{
    if (m_level == nullptr || range == m_range || range < 0)
    {
        return;
    }
    m_range = range;
    m_ringCells.clear();
    for (int32_t i = 1; i <= range; ++i)
    {
        for (int32_t x = -2 * i; x <= 2 * i; ++x)
        {
            for (int32_t y = -i; y <= i; ++y)
            {
                const float half = static_cast<float>(x) * 0.5f;
                const float distance = std::sqrt(static_cast<float>(y * y) + half * half);
                if (static_cast<float>(i - 1) < distance && distance <= static_cast<float>(i))
                {
                    m_ringCells.push_back({x, y});
                }
            }
        }
    }
    // Nothing counts as in view until the first step has cast the shadows: a new source would
    // otherwise show its whole ring, around the top-left corner, for a frame.
    m_shadow.assign(static_cast<size_t>(4 * range + 1) * static_cast<size_t>(2 * range + 1), 1);
    drawingChanged();
}

uint8_t& VisionSource::shadowAt(int32_t x, int32_t y)
{
    const int32_t index = (m_range + y) * (4 * m_range + 1) + x + 2 * m_range;
    return m_shadow[static_cast<size_t>(index)];
}

bool VisionSource::isHidden(int32_t x, int32_t y) const
{
    if (m_range < 1 || std::abs(x) > 2 * m_range || std::abs(y) > m_range)
    {
        return true;
    }
    const int32_t index = (m_range + y) * (4 * m_range + 1) + x + 2 * m_range;
    return m_shadow[static_cast<size_t>(index)] != 0;
}

bool VisionSource::isShown(int32_t x, int32_t y) const
{
    const float half = static_cast<float>(x) * 0.5f;
    const float distance = std::sqrt(static_cast<float>(y) * static_cast<float>(y) + half * half);
    return distance > 0.0f && distance <= static_cast<float>(m_range) && !isHidden(x, y);
}

int VisionSource::handleEvent(const zv::Event& event)
{
    if (m_level == nullptr || event.getTypeName() != zv::STEP_EVENT)
    {
        return 0;
    }
    computeShadow();
    const GridCell origin = {truncateToCell(getPosition().x), truncateToCell(getPosition().y)};
    if (origin.x != m_origin.x || origin.y != m_origin.y)
    {
        m_origin = origin;
        drawingChanged();
    }
    return 1;
}

int VisionSource::draw()
{
    if (m_level == nullptr)
    {
        return 0;
    }
    zv::DisplayManager& display = zv::DisplayManager::instance();
    for (const GridCell& cell : m_ringCells)
    {
        if (shadowAt(cell.x, cell.y) == 0)
        {
            const zv::Vector where(static_cast<float>(m_origin.x + cell.x), static_cast<float>(m_origin.y + cell.y));
            display.drawCharacter(where, VISION_MARK, zv::Colour::Red);
        }
    }
    return 0;
}

void VisionSource::computeShadow()
{
    if (m_range < 1 || m_level == nullptr)
    {
        return;
    }
    // Cast into the other buffer, so that a standing guard's unchanged cone is found unchanged.
    m_lastShadow.swap(m_shadow);
    m_shadow.resize(m_lastShadow.size());
    std::fill(m_shadow.begin(), m_shadow.end(), 0);
    const int32_t ox = truncateToCell(getPosition().x);
    const int32_t oy = truncateToCell(getPosition().y);
    const double halfWidth = getHalfWidth();
    const double facing = m_facing;
    const std::vector<double>& angles = cellAngles(m_range);
    const int32_t stride = 4 * m_range + 1;
    const int32_t centre = m_range * stride + 2 * m_range;

    for (int32_t octant = 0; octant < OCTANTS; ++octant)
    {
        const OctantAxes& axes = OCTANT_AXES[octant];
        const int32_t depths = lastDepth(octant, m_range);
        for (int32_t h = 1; h <= depths; ++h)
        {
            const int32_t last = lastPlace(octant, h);
            bool runOpen = false;
            float start = 0.0f;
            for (int32_t j = 0; j <= last; ++j)
            {
                const int32_t x = axes.xh * h + axes.xj * j;
                const int32_t y = axes.yh * h + axes.yj * j;
                const auto index = static_cast<size_t>(centre + y * stride + x);
                if (m_shadow[index] != 0)
                {
                    continue;
                }
                // Cells outside the cone cast shadows exactly as walls do. The angle is asked
                // first: it spares most cells their tile lookup, and gives the same answer.
                const double angle = angles[index];
                const double diff = std::min(std::fabs(angle + FULL_TURN_DOUBLE - facing), std::fabs(angle - facing));
                const bool blocked = diff >= halfWidth || isWallAt(*m_level, ox + x, oy + y);
                if (blocked && !runOpen)
                {
                    runOpen = true;
                    start = static_cast<float>(j) - 0.5f;
                }
                else if (!blocked && runOpen)
                {
                    // The run ends at the near edge of the first cell in view after it.
                    castShadow(start, static_cast<float>(j) - 0.5f, octant, h);
                    runOpen = false;
                }
            }
            if (runOpen)
            {
                castShadow(start, static_cast<float>(last) + 0.5f, octant, h);
            }
        }
    }
    if (m_shadow != m_lastShadow)
    {
        drawingChanged();
    }
}

void VisionSource::castShadow(float start, float end, int32_t octant, int32_t depth)
{
    const OctantAxes& axes = OCTANT_AXES[octant];
    const int32_t stride = 4 * m_range + 1;
    const int32_t centre = m_range * stride + 2 * m_range;
    // How far the shadow index moves for a unit of depth and for a place across.
    const int32_t perDepth = axes.yh * stride + axes.xh;
    const int32_t perPlace = axes.yj * stride + axes.xj;
    const int32_t depths = lastDepth(octant, m_range);
    // The slopes, divided once: start / h * i is (start / h) * i, the same at every depth.
    const float h = static_cast<float>(depth);
    const float startSlope = start / h;
    const float endSlope = end / h;
    for (int32_t i = depth; i <= depths; ++i)
    {
        const float scale = static_cast<float>(i);
        // Place -1 lies just across the octant's axis, so a wedge spills one cell over it.
        const int32_t lo = std::max(-1, static_cast<int32_t>(std::ceil(startSlope * scale)));
        const int32_t hi = std::min(lastPlace(octant, i), static_cast<int32_t>(std::floor(endSlope * scale)));
        const int32_t axis = centre + i * perDepth;
        for (int32_t j = lo; j <= hi; ++j)
        {
            m_shadow[static_cast<size_t>(axis + j * perPlace)] = 1;
        }
    }
}

bool VisionSource::seesPlayer() const
{
    if (m_level == nullptr || m_level->getPlayer() == nullptr)
    {
        return false;
    }
    return seesPlayerAt(m_level->getPlayer()->getPosition());
}

bool VisionSource::seesPlayerAt(const zv::Vector& player) const
{
    if (m_level == nullptr)
    {
        return false;
    }
    const float dx = player.x - static_cast<float>(m_origin.x);
    const float dy = player.y - static_cast<float>(m_origin.y);

    // Range, then angle: either refuses, and the range costs less to ask. A column counts half
    // as much as a row.
    const float hx = dx * 0.5f;
    const float distance = std::sqrt(hx * hx + dy * dy);
    if (distance >= static_cast<float>(m_range + 1))
    {
        return false;
    }

    const float angle = std::atan2(dy, dx);
    const float diff = std::min(std::fabs(angle + FULL_TURN - m_facing), std::fabs(angle - m_facing));
    if (diff >= getHalfWidth())
    {
        return false;
    }

    // The ray starts at the source's own place and runs one unit past the player, so a wall
    // right behind him hides him too.
    const float length = static_cast<float>(std::sqrt(static_cast<double>(hx * hx + dy * dy)));
    zv::Vector unit(hx, dy);
    if (length > 0.0f)
    {
        unit = zv::Vector(hx / length, dy / length);
    }
    const zv::Vector& from = getPosition();
    // Several tests in a row fall in one cell: its tile is looked up once.
    bool any = false;
    GridCell tested;
    for (float t = 0.0f; t <= length + 1.0f; t += RAY_STEP)
    {
        const GridCell cell{truncateToCell(from.x + 2.0f * unit.x * t), truncateToCell(from.y + unit.y * t)};
        if (any && cell == tested)
        {
            continue;
        }
        if (isWallAt(*m_level, cell.x, cell.y))
        {
            return false;
        }
        any = true;
        tested = cell;
    }
    return true;
}
