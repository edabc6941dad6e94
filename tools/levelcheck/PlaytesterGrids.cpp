// SPDX-License-Identifier: MIT
// The playtester's grids, made once per level: the fine lattice of places the player's box may
// stand on (clear of every wall, and which goals it touches), and the coarse index of which
// guards can reach a place at all. What the search walks and what the sight tests ask, not the
// tests themselves.
#include "Level.h"
#include "Player.h"
#include "Playtester.h"
#include "Threat.h"
#include "WorldManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace
{

constexpr double STEP_ACROSS = 0.2; // cells per step
constexpr double STEP_DOWN = 0.1;   // rows per step
// Touching counts as a collision and positions are sums of float steps, so a box this close to a
// wall counts as against it, and a goal must be overlapped this deep.
constexpr float WALL_CLEARANCE = 0.01f;
constexpr float GOAL_DEPTH = 0.01f;
// The threat index's cells, and the room it leaves around each guard's reach for the rounding of
// the tests it stands for; tracks reaching farther than the largest extent are not indexed.
constexpr double THREAT_INDEX_CELL = 8.0;         // cells
constexpr double THREAT_INDEX_SLACK = 1.0;        // cells
constexpr double THREAT_INDEX_MAX_EXTENT = 1.0e6; // cells
constexpr int64_t THREAT_INDEX_MAX_CELLS = int64_t{1} << 20;

// Walls and whatever else blocks and stands still, found by cell.
class BlockerGrid
{
public:
    BlockerGrid(int32_t columns, int32_t rows)
        : m_columns(std::max(columns, 1)), m_rows(std::max(rows, 1)),
          m_cells(static_cast<size_t>(m_columns) * static_cast<size_t>(m_rows))
    {
    }

    void add(const zv::Box& box)
    {
        forCells(box, [&](std::vector<zv::Box>& cell) { cell.push_back(box); });
    }

    bool overlaps(const zv::Box& box)
    {
        bool hit = false;
        forCells(box,
                 [&](std::vector<zv::Box>& cell)
                 {
                     for (const zv::Box& blocker : cell)
                     {
                         hit = hit || zv::boxesOverlap(blocker, box);
                     }
                 });
        return hit;
    }

private:
    template <typename Visit> void forCells(const zv::Box& box, Visit visit)
    {
        const int32_t c0 = clampColumn(box.corner.x);
        const int32_t c1 = clampColumn(box.corner.x + box.width);
        const int32_t r0 = clampRow(box.corner.y);
        const int32_t r1 = clampRow(box.corner.y + box.height);
        for (int32_t r = r0; r <= r1; ++r)
        {
            for (int32_t c = c0; c <= c1; ++c)
            {
                visit(m_cells[static_cast<size_t>(r) * static_cast<size_t>(m_columns) + static_cast<size_t>(c)]);
            }
        }
    }

    int32_t clampColumn(float x) const
    {
        return static_cast<int32_t>(std::max(0.0f, std::min(static_cast<float>(m_columns - 1), std::floor(x))));
    }

    int32_t clampRow(float y) const
    {
        return static_cast<int32_t>(std::max(0.0f, std::min(static_cast<float>(m_rows - 1), std::floor(y))));
    }

    int32_t m_columns;
    int32_t m_rows;
    std::vector<std::vector<zv::Box>> m_cells;
};

// A rectangle of places in cells: left, top, right, bottom.
using Extent = std::array<double, 4>;
constexpr Extent NO_EXTENT{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()};
// Where the player can stand to be touched by a guard, and to be within its sight test's reach.
using GuardReach = std::array<Extent, 2>;

Extent joined(const Extent& a, const Extent& b)
{
    return {std::min(a[0], b[0]), std::min(a[1], b[1]), std::max(a[2], b[2]), std::max(a[3], b[3])};
}

Extent pointExtent(double x, double y)
{
    return {x, y, x, y};
}

// Over the guard's whole track: the player's box, grown by the contact margin, overlaps the
// guard's box at some recorded place, or the player stands within the sight test's reach of some
// recorded origin; with room for the rounding of the tests themselves.
GuardReach reachOf(const GuardTrack& track, const zv::Box& player, double contact)
{
    Extent places = NO_EXTENT;
    for (const zv::Vector& p : track.positions)
    {
        places = joined(places, pointExtent(p.x, p.y));
    }
    Extent origins = NO_EXTENT;
    for (const SightState& sight : track.sights)
    {
        for (const GridCell& o : {sight.originBefore, sight.originAfter})
        {
            origins = joined(origins, pointExtent(o.x, o.y));
        }
    }
    const zv::Box& box = track.box;
    const double slack = THREAT_INDEX_SLACK;
    const Extent touch{places[0] + box.corner.x - player.corner.x - player.width - contact - slack,
                       places[1] + box.corner.y - player.corner.y - player.height - contact - slack,
                       places[2] + box.corner.x + box.width - player.corner.x + contact + slack,
                       places[3] + box.corner.y + box.height - player.corner.y + contact + slack};
    const Extent sight{origins[0] - SIGHT_REACH_ACROSS - slack, origins[1] - SIGHT_REACH_DOWN - slack,
                       origins[2] + SIGHT_REACH_ACROSS + slack, origins[3] + SIGHT_REACH_DOWN + slack};
    // A threat that catches by sight alone reaches only as far as it sees.
    return {track.touchCatches ? touch : sight, sight};
}

// Not a number, endless or too far out for the index's cells: such tracks are all tried.
bool isIndexable(const Extent& extent)
{
    return std::all_of(extent.begin(), extent.end(),
                       [](double edge) { return std::fabs(edge) < THREAT_INDEX_MAX_EXTENT; });
}

int32_t indexCell(double at, double from)
{
    return static_cast<int32_t>(std::floor((at - from) / THREAT_INDEX_CELL));
}

} // namespace

zv::Box Playtester::grown(const zv::Box& box, float by)
{
    return {box.corner - zv::Vector(by, by), box.width + 2.0f * by, box.height + 2.0f * by};
}

Playtester::Playtester(Level& level, const zv::Vector& spawn, const std::vector<const zv::Object*>& goals,
                       const std::vector<GuardTrack>& tracks)
    : m_level(level), m_player(level.getPlayer()), m_spawn(spawn), m_tracks(tracks)
{
    if (m_player != nullptr)
    {
        m_playerBox = m_player->getBox();
    }
    for (const zv::Object* goal : goals)
    {
        m_goalBoxes.push_back(goal->getWorldBox());
        m_goalPlaces.push_back(goal->getPosition());
    }

    const int32_t columns = level.getGridWidth();
    const int32_t rows = level.getGridHeight();
    BlockerGrid blockers(columns, rows);
    for (const zv::Object* object : zv::WorldManager::instance().getObjects())
    {
        // Threats that catch by contact are kept clear of by their tracks; the rest stand still.
        const Threat* threat = Threat::of(object);
        const bool tracked = threat != nullptr && threat->catchesByContact();
        if (object->getSolidity() == zv::Solidity::Blocking && object->getTypeName() != PLAYER_TYPE && !tracked)
        {
            blockers.add(object->getWorldBox());
        }
    }

    // Lattice points from the grid's left edge to its right, its top to its bottom, aligned so
    // that every fifth point across and down is a point of the search's lattice.
    const int32_t iMin = static_cast<int32_t>(std::ceil(-spawn.x));
    const int32_t iMax = static_cast<int32_t>(std::floor(static_cast<float>(columns) - spawn.x));
    const int32_t jMin = static_cast<int32_t>(std::ceil(-2.0f * spawn.y));
    const int32_t jMax = static_cast<int32_t>(std::floor(2.0f * (static_cast<float>(rows) - spawn.y)));
    m_aMin = FINE_PER_MOVE * iMin;
    m_bMin = FINE_PER_MOVE * jMin;
    m_fineColumns = std::max(0, FINE_PER_MOVE * (iMax - iMin) + 1);
    m_fineRows = std::max(0, FINE_PER_MOVE * (jMax - jMin) + 1);
    const size_t points = static_cast<size_t>(m_fineColumns) * static_cast<size_t>(m_fineRows);
    m_free.assign(points, 0);
    m_goalMasks.assign(points, 0);
    for (int32_t b = 0; b < m_fineRows; ++b)
    {
        for (int32_t a = 0; a < m_fineColumns; ++a)
        {
            const zv::Box box = m_playerBox.movedBy(finePlace(a + m_aMin, b + m_bMin));
            const size_t index = static_cast<size_t>(b) * static_cast<size_t>(m_fineColumns) + static_cast<size_t>(a);
            m_free[index] = blockers.overlaps(grown(box, WALL_CLEARANCE)) ? 0 : 1;
            uint32_t mask = 0;
            for (size_t g = 0; g < m_goalBoxes.size(); ++g)
            {
                if (zv::boxesOverlap(grown(box, -GOAL_DEPTH), m_goalBoxes[g]))
                {
                    mask |= 1u << std::min<size_t>(g, 31);
                }
            }
            m_goalMasks[index] = mask;
        }
    }
}

zv::Vector Playtester::finePlace(int32_t a, int32_t b) const
{
    return {static_cast<float>(m_spawn.x + STEP_ACROSS * a), static_cast<float>(m_spawn.y + STEP_DOWN * b)};
}

bool Playtester::isFree(int32_t a, int32_t b) const
{
    const int32_t x = a - m_aMin;
    const int32_t y = b - m_bMin;
    if (x < 0 || y < 0 || x >= m_fineColumns || y >= m_fineRows)
    {
        return false;
    }
    return m_free[static_cast<size_t>(y) * static_cast<size_t>(m_fineColumns) + static_cast<size_t>(x)] != 0;
}

uint32_t Playtester::goalsAt(int32_t a, int32_t b) const
{
    const int32_t x = a - m_aMin;
    const int32_t y = b - m_bMin;
    if (x < 0 || y < 0 || x >= m_fineColumns || y >= m_fineRows)
    {
        return 0;
    }
    return m_goalMasks[static_cast<size_t>(y) * static_cast<size_t>(m_fineColumns) + static_cast<size_t>(x)];
}

bool Playtester::canStep(int32_t a, int32_t b, int32_t da, int32_t db) const
{
    // The player tests each axis from where it stands and drops a blocked one, so a slanting step
    // goes as planned only when both axes and the corner are clear.
    if (da != 0 && db != 0 && (!isFree(a + da, b) || !isFree(a, b + db)))
    {
        return false;
    }
    return isFree(a + da, b + db);
}

const std::vector<int32_t>* Playtester::guardsNear(const zv::Vector& where, float contact)
{
    if (!m_threatIndex.made || m_threatIndex.contact != contact)
    {
        makeThreatIndex(contact);
    }
    const ThreatIndex& index = m_threatIndex;
    if (index.everyGuard || !std::isfinite(where.x) || !std::isfinite(where.y))
    {
        return nullptr;
    }
    static const std::vector<int32_t> NONE;
    const double column = std::floor((static_cast<double>(where.x) - index.left) / THREAT_INDEX_CELL);
    const double row = std::floor((static_cast<double>(where.y) - index.top) / THREAT_INDEX_CELL);
    // Beyond every guard's reach.
    if (column < 0.0 || row < 0.0 || column >= static_cast<double>(index.columns) ||
        row >= static_cast<double>(index.rows))
    {
        return &NONE;
    }
    return &index.guards[static_cast<size_t>(row) * static_cast<size_t>(index.columns) + static_cast<size_t>(column)];
}

void Playtester::makeThreatIndex(float contact)
{
    ThreatIndex& index = m_threatIndex;
    index = ThreatIndex();
    index.made = true;
    index.contact = contact;
    std::vector<GuardReach> reaches;
    Extent whole = NO_EXTENT;
    bool ordinary = std::isfinite(contact);
    for (const GuardTrack& track : m_tracks)
    {
        reaches.push_back(reachOf(track, m_playerBox, contact));
        ordinary = ordinary && !track.positions.empty() && !track.sights.empty();
        for (const Extent& extent : reaches.back())
        {
            ordinary = ordinary && isIndexable(extent);
            whole = joined(whole, extent);
        }
    }
    if (!ordinary || m_tracks.empty())
    {
        // No guards, no threats; tracks the index cannot hold are all tried.
        index.everyGuard = !ordinary;
        return;
    }
    index.left = whole[0];
    index.top = whole[1];
    index.columns = indexCell(whole[2], index.left) + 1;
    index.rows = indexCell(whole[3], index.top) + 1;
    if (int64_t{index.columns} * int64_t{index.rows} > THREAT_INDEX_MAX_CELLS)
    {
        index.everyGuard = true;
        return;
    }
    index.guards.assign(static_cast<size_t>(index.columns) * static_cast<size_t>(index.rows), {});
    for (size_t g = 0; g < reaches.size(); ++g)
    {
        for (const Extent& extent : reaches[g])
        {
            for (int32_t row = indexCell(extent[1], index.top); row <= indexCell(extent[3], index.top); ++row)
            {
                for (int32_t column = indexCell(extent[0], index.left); column <= indexCell(extent[2], index.left);
                     ++column)
                {
                    std::vector<int32_t>& guards =
                        index.guards[static_cast<size_t>(row) * static_cast<size_t>(index.columns) +
                                     static_cast<size_t>(column)];
                    if (guards.empty() || guards.back() != static_cast<int32_t>(g))
                    {
                        guards.push_back(static_cast<int32_t>(g));
                    }
                }
            }
        }
    }
}
