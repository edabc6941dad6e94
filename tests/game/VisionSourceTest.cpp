// SPDX-License-Identifier: MIT
#include "VisionSource.h"

#include "DisplayManager.h"
#include "EventStep.h"
#include "Level.h"
#include "TestSupport.h"
#include "Tile.h"
#include "WorldManager.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace
{

using Picture = std::vector<std::string>;

// What draw() shows around the origin: rows -5 to 5, columns -10 to 10; '*' a shown cell, 'o'
// the origin, '.' anything else.
Picture shownCells(const VisionSource& source)
{
    // Rows run from top to bottom as y grows, giving 11 strings of 21 characters with the origin
    // at row 5, column 10.
    Picture picture;
    for (int32_t y = -5; y <= 5; ++y)
    {
        std::string row;
        for (int32_t x = -10; x <= 10; ++x)
        {
            // isShown() takes offsets from the origin, not grid cells. The origin is tested first,
            // so it stays 'o' whatever the source says.
            row += x == 0 && y == 0 ? 'o' : source.isShown(x, y) ? '*' : '.';
        }
        picture.push_back(row);
    }
    return picture;
}

// The origin's row is the middle one of 11 and stays in place, so a picture facing up becomes the
// one facing down. The copy taken by value leaves the shared constants as they are.
Picture upsideDown(Picture picture)
{
    std::reverse(picture.begin(), picture.end());
    return picture;
}

// Swaps left and right around the origin's column, the middle one of 21.
Picture mirrored(Picture picture)
{
    for (std::string& row : picture)
    {
        std::reverse(row.begin(), row.end());
    }
    return picture;
}

// The origin is drawn as 'o' and so is not counted.
int32_t countShown(const Picture& picture)
{
    int32_t count = 0;
    for (const std::string& row : picture)
    {
        count += static_cast<int32_t>(std::count(row.begin(), row.end(), '*'));
    }
    return count;
}

// The leading newline starts the first row on a line of its own in a failure message. makeLevel()
// cuts it off, since in a layout file it would be an empty first row.
std::string joined(const Picture& picture)
{
    std::string text = "\n";
    for (const std::string& row : picture)
    {
        text += row + "\n";
    }
    return text;
}

// Facing up in the open: 3, 5, 9, 11 and 1 cells in the rows 1 to 5 above the origin. Cells such
// as (5, -3) lie inside the cone's angle but behind its edge, which casts a shadow like a wall.
const Picture UP_OPEN = {
    "..........*..........", //
    ".....***********.....", //
    "......*********......", //
    "........*****........", //
    ".........***.........", //
    "..........o..........", //
    ".....................", //
    ".....................", //
    ".....................", //
    ".....................", //
    ".....................", //
};

// A wall at (1, -2) hides itself and the wedge behind it, between the slopes through its edges.
const Picture UP_WALL_RIGHT = {
    "..........*..........", //
    ".....******...**.....", //
    "......*****..**......", //
    "........***.*........", //
    ".........***.........", //
    "..........o..........", //
    ".....................", //
    ".....................", //
    ".....................", //
    ".....................", //
    ".....................", //
};

// A wall straight above at (0, -2): its wedge spills one column to each side further out.
const Picture UP_WALL_AHEAD = {
    ".....................", //
    ".....****...****.....", //
    "......****.****......", //
    "........**.**........", //
    ".........***.........", //
    "..........o..........", //
    ".....................", //
    ".....................", //
    ".....................", //
    ".....................", //
    ".....................", //
};

// Three walls side by side at (-1, -3) to (1, -3): the run across both octants hides the rows
// behind it from x = -2 to 2, and the row goes on in view on either side.
const Picture UP_WALL_SEGMENT = {
    ".....................", //
    ".....***.....***.....", //
    "......***...***......", //
    "........*****........", //
    ".........***.........", //
    "..........o..........", //
    ".....................", //
    ".....................", //
    ".....................", //
    ".....................", //
    ".....................", //
};

// The shadow casting cell by cell as the design words it, to hold the game's scan to: every
// cell's arc tangent worked out afresh, its relative place from the octant table, each wedge
// marked depth by depth.
std::vector<uint8_t> designShadow(const Level& level, const zv::Vector& position, float facing, int32_t range)
{
    // Columns run from -2 * range to 2 * range and rows from -range to range, because a column
    // counts half a row. Range 5 gives 21 by 11 cells.
    const int32_t width = 4 * range + 1;
    std::vector<uint8_t> shadow(static_cast<size_t>(width * (2 * range + 1)), 0);
    // Maps an offset from the origin to its byte. For range 5, (-10, -5) is byte 0 and the origin
    // is 5 * 21 + 10 = 115. There is no bounds check: the limits on depth and j below keep the
    // offsets inside.
    const auto at = [&](const GridCell& c) -> uint8_t&
    { return shadow[static_cast<size_t>((range + c.y) * width + c.x + 2 * range)]; };
    // Octants 0 to 3 go outward row by row and 4 to 7 column by column; the signs choose the
    // quadrant.
    const int32_t signs[8][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    // h is the depth away from the origin and j the place across it. With h = 3 and j = 2, octant
    // 2 gives (2, -3) and octant 6 gives (3, -2).
    const auto cellOf = [&](int32_t octant, int32_t h, int32_t j)
    {
        const int32_t sx = signs[octant][0];
        const int32_t sy = signs[octant][1];
        return octant < 4 ? GridCell{sx * j, sy * h} : GridCell{sx * h, sy * j};
    };
    // The cast cuts towards zero, so a place of -0.5 counts as cell 0, not -1. The random places
    // do go below zero.
    const auto ox = static_cast<int32_t>(position.x);
    const auto oy = static_cast<int32_t>(position.y);
    // Half the cone's angle. The sine makes it a full VISION_CONE_WIDTH when facing up or down and
    // half of that when facing left or right.
    const float half = (std::fabs(std::sin(facing)) + 1.0f) * VISION_CONE_WIDTH * 0.5f;
    for (int32_t octant = 0; octant < 8; ++octant)
    {
        const int32_t depths = octant < 4 ? range : 2 * range;
        // The two kinds of octant meet on the line where x is twice y. At h = 3 a row octant
        // reaches j = 6, and a column octant j = 1.
        const auto lastJ = [&](int32_t h) { return octant < 4 ? 2 * h : h / 2; };
        // Marks the wedge behind a blocked run, its edges growing in proportion to the depth. A
        // run from 0.5 to 1.5 at h = 2 covers j = 1 there, 1 to 2 at depth 3 and 1 to 3 at depth
        // 4, as in UP_WALL_RIGHT. Starting at i = h marks the blocked cells themselves.
        const auto cast = [&](float start, float end, int32_t h)
        {
            for (int32_t i = h; i <= depths; ++i)
            {
                // The limit of -1 lets a run that starts on the axis spill one cell into the
                // neighbouring octant and no further: a start of -0.5 at h = 2 gives -1 at depth
                // 4, and still -1 at depth 8.
                const int32_t lo = std::max(
                    -1, static_cast<int32_t>(std::ceil(start / static_cast<float>(h) * static_cast<float>(i))));
                // Keeps the wedge within its octant, and so within the array.
                const int32_t hi = std::min(
                    lastJ(i), static_cast<int32_t>(std::floor(end / static_cast<float>(h) * static_cast<float>(i))));
                for (int32_t j = lo; j <= hi; ++j)
                {
                    at(cellOf(octant, i, j)) = 1;
                }
            }
        };
        // Near depths go first, because a cell must already carry the shadow of what stands in
        // front of it when its turn comes.
        for (int32_t h = 1; h <= depths; ++h)
        {
            bool open = false;
            float start = 0.0f;
            for (int32_t j = 0; j <= lastJ(h); ++j)
            {
                const GridCell c = cellOf(octant, h, j);
                // A cell already in shadow neither opens nor closes a run, so an open run goes on
                // across it. The octants share one array, which means cells on their common
                // borders may have been marked by an earlier octant; the order of the octants is
                // therefore part of the result.
                if (at(c) != 0)
                {
                    continue;
                }
                const int32_t column = ox + c.x;
                const int32_t row = oy + c.y;
                // Both tests are greater than zero, so row 0 and column 0 of the layout do not
                // block, and neither does anything off the grid.
                const Tile* tile = column > 0 && column < level.getGridWidth() && row > 0 && row < level.getGridHeight()
                                       ? level.tileAt(column, row)
                                       : nullptr;
                const double angle = std::atan2(static_cast<double>(c.y), static_cast<double>(c.x));
                // atan2 gives angles from -pi to pi while a facing may be up to a full turn, so
                // the angle is also tried one turn on. For a facing of 4.712 the cell straight
                // above has -1.571, and -1.571 + 6.283 matches it. The rounded 6.283 matters for
                // cells right at the cone's edge.
                const double diff = std::min(std::fabs(angle + 6.283 - facing), std::fabs(angle - facing));
                // Cells outside the cone block just as walls do, which is how the cone's own edges
                // cast shadows.
                const bool blocked = (tile != nullptr && tile->isSolid()) || diff >= half;
                if (blocked && !open)
                {
                    open = true;
                    // A run begins at the near edge of its first cell, half a cell before its
                    // centre.
                    start = static_cast<float>(j) - 0.5f;
                }
                else if (!blocked && open)
                {
                    // j is the first open cell, so j - 0.5 is the far edge of the last blocked
                    // one. Casting here does not mark cells still to be scanned in this row.
                    cast(start, static_cast<float>(j) - 0.5f, h);
                    open = false;
                }
            }
            // A run that reaches the octant's end has no open cell to close it, so it ends at the
            // far edge of the last cell.
            if (open)
            {
                cast(start, static_cast<float>(lastJ(h)) + 0.5f, h);
            }
        }
    }
    return shadow;
}

// The sight test step by step as the design words it, with a tile lookup at every tenth of the ray.
bool designSees(const Level& level, const VisionSource& source, const zv::Vector& player)
{
    // Angle and distance are measured from the origin cell, but the ray further down starts at the
    // exact position. The two differ when the source stands between cells.
    const float dx = player.x - static_cast<float>(source.getOrigin().x);
    const float dy = player.y - static_cast<float>(source.getOrigin().y);
    // The angle takes columns at full size and only the distance halves them: a player at (2, 2)
    // is 45 degrees off when facing right.
    const float a = std::atan2(dy, dx);
    const float facing = source.getFacing();
    if (std::min(std::fabs(a + 6.283f - facing), std::fabs(a - facing)) >=
        (std::fabs(std::sin(facing)) + 1.0f) * source.getConeWidth() * 0.5f)
    {
        return false;
    }
    const float hx = dx * 0.5f;
    // The reach is range + 1 and excludes its limit. With range 5, a player 11.8 columns away is
    // at 5.9 and inside, and one 12 columns away is at 6 and outside.
    if (std::sqrt(hx * hx + dy * dy) >= static_cast<float>(source.getRange() + 1))
    {
        return false;
    }
    const auto h = static_cast<float>(std::sqrt(static_cast<double>(hx * hx + dy * dy)));
    // A player exactly on the origin has no direction. The zero vector avoids a division by zero
    // and keeps the ray on its starting cell.
    const zv::Vector u = h > 0.0f ? zv::Vector(hx / h, dy / h) : zv::Vector(hx, dy);
    const zv::Vector& from = source.getPosition();
    // The limit of h + 1 carries the ray past the player. For one 3 rows up, samples just beyond t
    // = 3 already fall into the fourth row, so a wall there hides the player. The repeated adding
    // of 0.1f belongs to the rule, as its rounding decides the last samples.
    for (float t = 0.0f; t <= h + 1.0f; t += 0.1f)
    {
        // The direction is in half columns, so the factor 2 turns it back into grid columns: t = 1
        // moves two columns sideways but one row down.
        const auto column = static_cast<int32_t>(from.x + 2.0f * u.x * t);
        const auto row = static_cast<int32_t>(from.y + u.y * t);
        const Tile* tile = column > 0 && column < level.getGridWidth() && row > 0 && row < level.getGridHeight()
                               ? level.tileAt(column, row)
                               : nullptr;
        if (tile != nullptr && tile->isSolid())
        {
            return false;
        }
    }
    return true;
}

// A grid of spaces 41 columns by 16 rows with walls at cells given relative to an origin, and a
// player placed by an entity file.
class VisionSourceTest : public zvtest::WorldTest
{
protected:
    // Origin plus wall must lie inside the grid, as the layout is indexed without a check. The two
    // files are rewritten on each call, which does no harm because the level has read them before
    // returning.
    Level* makeLevel(const GridCell& origin, const std::vector<GridCell>& walls, int32_t columns = 41,
                     int32_t rows = 16)
    {
        Picture layout(static_cast<size_t>(rows), std::string(static_cast<size_t>(columns), ' '));
        for (const GridCell& wall : walls)
        {
            layout[static_cast<size_t>(origin.y + wall.y)][static_cast<size_t>(origin.x + wall.x)] = '=';
        }
        const std::string layoutPath = zvtest::temporaryPath("vision-layout.txt");
        zvtest::writeFile(layoutPath, joined(layout).substr(1));
        const std::string entityPath = zvtest::temporaryPath("vision-entities.txt");
        // The player only has to exist; the sight cases move it to where they need it.
        zvtest::writeFile(entityPath, "player\npos 0 0\nend\n");
        Level* level = new Level();
        level->readLayout(layoutPath);
        level->loadEntities(entityPath);
        return level;
    }

    // As the entity reader makes it, standing on the origin cell after one step.
    static VisionSource* makeSource(Level* level, const GridCell& origin, float facing)
    {
        VisionSource* source = new VisionSource(level);
        // Has to come before the step, which casts into the storage that setRange() builds.
        source->setRange(VISION_RANGE);
        source->setSolidity(zv::Solidity::Ghost);
        source->setAltitude(1);
        source->setPosition(zv::Vector(static_cast<float>(origin.x), static_cast<float>(origin.y)));
        source->setFacing(facing);
        // The step goes straight to the source, so it casts its shadow from the position and
        // facing just set without a step of the whole world.
        source->handleEvent(zv::EventStep(0));
        return source;
    }

    static void removeLevel(Level* level)
    {
        zv::WorldManager& world = zv::WorldManager::instance();
        level->clearLevel();
        world.scheduleRemoval(level);
        // One update() carries out the level's removal along with that of a source the caller has
        // scheduled just before.
        world.update();
    }
};

TEST_F(VisionSourceTest, ConeIsCutByWallsAndByItsOwnEdges)
{
    struct Case
    {
        const char* name;
        float facing;
        GridCell origin;
        std::vector<GridCell> walls; // relative to the origin
        Picture expected;
    };
    const GridCell middle{20, 8};
    // Pictures for other directions are turned from the upward ones, so a scan that treats its
    // octants unevenly fails. In the last three cases the wall's grid place matters: from row 3,
    // -2 is row 1 and blocks, while -3 is row 0 and does not; from column 1, -1 is column 0.
    const Case cases[] = {
        {"open, facing up", ANGLE_UP, middle, {}, UP_OPEN},
        {"open, facing down", ANGLE_DOWN, middle, {}, upsideDown(UP_OPEN)},
        {"wall up and right", ANGLE_UP, middle, {{1, -2}}, UP_WALL_RIGHT},
        {"wall up and left", ANGLE_UP, middle, {{-1, -2}}, mirrored(UP_WALL_RIGHT)},
        {"wall down and right", ANGLE_DOWN, middle, {{1, 2}}, upsideDown(UP_WALL_RIGHT)},
        {"wall straight ahead", ANGLE_UP, middle, {{0, -2}}, UP_WALL_AHEAD},
        {"wall segment ahead", ANGLE_UP, middle, {{-1, -3}, {0, -3}, {1, -3}}, UP_WALL_SEGMENT},
        {"wall outside the cone", ANGLE_UP, middle, {{-4, -1}, {6, 0}, {0, 2}}, UP_OPEN},
        {"wall in the layout's row 1 blocks", ANGLE_UP, {20, 3}, {{0, -2}}, UP_WALL_AHEAD},
        {"wall in the layout's row 0 does not", ANGLE_UP, {20, 3}, {{0, -3}}, UP_OPEN},
        {"wall in the layout's column 0 does not", ANGLE_UP, {1, 8}, {{-1, -2}}, UP_OPEN},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Level* level = makeLevel(c.origin, c.walls);
        VisionSource* source = makeSource(level, c.origin, c.facing);
        const Picture shown = shownCells(*source);
        EXPECT_EQ(joined(shown), joined(c.expected));
        zv::WorldManager::instance().scheduleRemoval(source);
        removeLevel(level);
    }
    // 1 + 11 + 9 + 5 + 3 cells, the number the case on the first step relies on.
    EXPECT_EQ(countShown(UP_OPEN), 29);
}

TEST_F(VisionSourceTest, RingCellsCoverTheRangeOnceWithoutTheOrigin)
{
    Level* level = makeLevel({20, 8}, {});
    VisionSource* source = makeSource(level, {20, 8}, ANGLE_UP);
    const std::vector<GridCell>& ring = source->getRingCells();
    // Cells with y * y + x * x / 4 up to 25: 21 in the origin's row, then 38, 38, 34, 26 and 2 in
    // the pairs of rows further out, which makes 159, less the origin.
    EXPECT_EQ(ring.size(), 158u);
    float previous = 0.0f;
    for (size_t i = 0; i < ring.size(); ++i)
    {
        const GridCell& cell = ring[i];
        const float distance =
            std::sqrt(static_cast<float>(cell.y * cell.y) + 0.25f * static_cast<float>(cell.x * cell.x));
        EXPECT_GT(distance, 0.0f);
        EXPECT_LE(distance, 5.0f);
        // Ring by ring outward.
        EXPECT_GE(std::ceil(distance), std::ceil(previous));
        previous = distance;
        EXPECT_EQ(std::count(ring.begin(), ring.end(), cell), 1);
    }
    // The shadow covers the full rectangle, including corners that lie beyond the rings.
    EXPECT_EQ(source->getShadow().size(), 21u * 11u);
}

// Before its first step a source has cast no shadows yet and shows nothing.
TEST_F(VisionSourceTest, ShowsNothingBeforeItsFirstStep)
{
    Level* level = makeLevel({20, 8}, {});
    auto* source = new VisionSource(level);
    source->setRange(VISION_RANGE);
    // The storage already exists at this point, so it is the missing step that keeps the cells
    // hidden.
    EXPECT_EQ(countShown(shownCells(*source)), 0);
    source->setPosition(zv::Vector(20.0f, 8.0f));
    source->handleEvent(zv::EventStep(0));
    EXPECT_EQ(countShown(shownCells(*source)), 29);
}

// The ring cells and the shadow are built once; each step clears and reuses them.
TEST_F(VisionSourceTest, StepsReuseTheStorageSetRangeBuilt)
{
    Level* level = makeLevel({20, 8}, {{1, -2}});
    VisionSource* source = makeSource(level, {20, 8}, ANGLE_UP);
    // An unchanged address after the steps shows that the storage was not replaced.
    const uint8_t* shadow = source->getShadow().data();
    const GridCell* ring = source->getRingCells().data();
    // Down and up in turn, ending up: the last step's shadow is all that is left.
    for (int32_t k = 0; k < 6; ++k)
    {
        // k = 5 faces up. If a step did not clear the shadow, marks left from facing down would
        // spoil the final picture.
        source->setFacing(k % 2 == 0 ? ANGLE_DOWN : ANGLE_UP);
        source->handleEvent(zv::EventStep(k));
    }
    // Setting the same range again must neither rebuild the storage nor wipe the last shadow,
    // which is compared below.
    source->setRange(VISION_RANGE);
    EXPECT_EQ(source->getShadow().data(), shadow);
    EXPECT_EQ(source->getRingCells().data(), ring);
    EXPECT_EQ(joined(shownCells(*source)), joined(UP_WALL_RIGHT));
}

TEST_F(VisionSourceTest, WithoutLevelOrRangeItDoesNothing)
{
    VisionSource detached(nullptr);
    detached.setRange(VISION_RANGE);
    // Without a level the range is refused and stays 0.
    EXPECT_EQ(detached.getRange(), 0);
    EXPECT_EQ(detached.handleEvent(zv::EventStep(0)), 0);
    EXPECT_EQ(detached.draw(), 0);
    EXPECT_FALSE(detached.seesPlayer());
    EXPECT_EQ(countShown(shownCells(detached)), 0);

    Level* level = makeLevel({20, 8}, {});
    VisionSource unranged(level);
    unranged.setPosition(zv::Vector(20.0f, 8.0f));
    // With a level but no range the step still counts as handled, unlike for the detached source
    // above.
    EXPECT_EQ(unranged.handleEvent(zv::EventStep(0)), 1);
    // Called directly, it must cope with empty storage instead of marking cells in it.
    unranged.computeShadow();
    EXPECT_TRUE(unranged.getShadow().empty());
    EXPECT_EQ(countShown(shownCells(unranged)), 0);
    EXPECT_EQ(unranged.handleEvent(zv::Event()), 0);
}

// The sight test counts columns half: facing right the cone is 30 degrees to each side, the
// reach 6 rows or 12 columns, and the ray runs one unit past the player (one row, two columns).
TEST_F(VisionSourceTest, SeesPlayerByAngleRangeAndRay)
{
    struct Case
    {
        const char* name;
        float facing;
        zv::Vector player; // relative to the source
        std::vector<GridCell> walls;
        bool seen;
    };
    // Pairs of cases sit on either side of a limit: 5.9 against 6 for the reach, and walls just
    // within and just past the end of the ray. At 3 columns away the distance is 1.5, so the ray
    // ends at 2.5, which is 5 columns: a wall at 4 hides the player and one at 6 does not.
    const Case cases[] = {
        {"3 right, 1 down, facing right", ANGLE_RIGHT, {3.0f, 1.0f}, {}, true},
        {"2 right, 2 down is 45 degrees off", ANGLE_RIGHT, {2.0f, 2.0f}, {}, false},
        {"5.9 away to the right", ANGLE_RIGHT, {11.8f, 0.0f}, {}, true},
        {"6 away to the right", ANGLE_RIGHT, {12.0f, 0.0f}, {}, false},
        {"5.9 rows up, facing up", ANGLE_UP, {0.0f, -5.9f}, {}, true},
        {"6 rows up", ANGLE_UP, {0.0f, -6.0f}, {}, false},
        {"behind, facing right", ANGLE_RIGHT, {-3.0f, 0.0f}, {}, false},
        {"ahead, facing left", ANGLE_LEFT, {-3.0f, 0.0f}, {}, true},
        {"ahead, facing down", ANGLE_DOWN, {1.0f, 3.0f}, {}, true},
        {"wall between", ANGLE_UP, {0.0f, -3.0f}, {{0, -2}}, false},
        {"wall one row behind", ANGLE_UP, {0.0f, -3.0f}, {{0, -4}}, false},
        {"wall two rows behind", ANGLE_UP, {0.0f, -3.0f}, {{0, -5}}, true},
        {"wall one column behind", ANGLE_RIGHT, {3.0f, 0.0f}, {{4, 0}}, false},
        {"wall three columns behind", ANGLE_RIGHT, {3.0f, 0.0f}, {{6, 0}}, true},
        {"wall beside the ray", ANGLE_RIGHT, {3.0f, 0.0f}, {{2, 1}, {2, -1}}, true},
    };
    const GridCell origin{20, 10};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Level* level = makeLevel(origin, c.walls, 41, 21);
        level->getPlayer()->setPosition(zv::Vector(20.0f + c.player.x, 10.0f + c.player.y));
        VisionSource* source = makeSource(level, origin, c.facing);
        EXPECT_EQ(source->seesPlayer(), c.seen);
        zv::WorldManager::instance().scheduleRemoval(source);
        removeLevel(level);
    }
}

// Random walls, places, facings and ranges, the grid's edges included: the shadow the game casts
// and its sight test give exactly what the design's steps give.
TEST_F(VisionSourceTest, ShadowAndSightAreTheDesignsOnRandomLevels)
{
    // The fixed seed repeats the same cases on each run, so a failure can be reproduced.
    std::mt19937 random(28);
    // Places go a little past the 41 by 16 grid on each side, and facings past a full turn both
    // ways, to reach the edges of the lookups and of the angle test.
    std::uniform_real_distribution<float> across(-1.0f, 42.0f);
    std::uniform_real_distribution<float> down(-1.0f, 17.0f);
    std::uniform_real_distribution<float> turn(-0.5f, 7.0f);
    std::uniform_real_distribution<float> offset(-13.0f, 13.0f);
    const float facings[] = {ANGLE_RIGHT, ANGLE_DOWN, ANGLE_LEFT, ANGLE_UP, FULL_TURN};
    int32_t seen = 0;
    for (const int32_t wallsPerHundred : {0, 15, 35})
    {
        std::vector<GridCell> walls;
        for (int32_t row = 0; row < 16; ++row)
        {
            for (int32_t column = 0; column < 41; ++column)
            {
                if (static_cast<int32_t>(random() % 100) < wallsPerHundred)
                {
                    walls.push_back({column, row});
                }
            }
        }
        // With the origin at (0, 0) the wall offsets are grid cells as they stand.
        Level* level = makeLevel({0, 0}, walls);
        for (const int32_t range : {1, 3, VISION_RANGE, 8})
        {
            auto* source = new VisionSource(level);
            source->setRange(range);
            source->setSolidity(zv::Solidity::Ghost);
            for (int32_t k = 0; k < 150; ++k)
            {
                const zv::Vector place(across(random), down(random));
                // The first five passes take the exact named facings, which random numbers would
                // hardly ever hit.
                const float facing = k < 5 ? facings[k] : turn(random);
                SCOPED_TRACE("walls " + std::to_string(wallsPerHundred) + "%, range " + std::to_string(range) +
                             ", source at (" + std::to_string(place.x) + ", " + std::to_string(place.y) + ") facing " +
                             std::to_string(facing));
                source->setPosition(place);
                source->setFacing(facing);
                source->handleEvent(zv::EventStep(k));
                // Compares the whole array, including cells that draw() would not show, over 3 * 4
                // * 150 = 1800 shadows.
                ASSERT_EQ(source->getShadow(), designShadow(*level, place, facing, range));
                for (int32_t p = 0; p < 20; ++p)
                {
                    // Rows get half the spread of columns, in line with the half-counted columns:
                    // up to 13 across and 6.5 down.
                    const zv::Vector player(place.x + offset(random), place.y + offset(random) * 0.5f);
                    level->getPlayer()->setPosition(player);
                    const bool sees = designSees(*level, *source, player);
                    seen += sees ? 1 : 0;
                    ASSERT_EQ(source->seesPlayer(), sees) << "the player at (" << player.x << ", " << player.y << ")";
                }
            }
            zv::WorldManager::instance().scheduleRemoval(source);
        }
        removeLevel(level);
    }
    // Two tests that both answered no to everything would agree as well; this makes sure that
    // enough of the 36000 answers are yes.
    EXPECT_GT(seen, 200) << "the cases should see the player often";
}

TEST_F(VisionSourceTest, NoPlayerIsNeverSeen)
{
    Level* level = new Level();
    // No entity file was loaded, so the level has no player to look for.
    VisionSource* source = makeSource(level, {20, 10}, ANGLE_UP);
    EXPECT_FALSE(source->seesPlayer());
}

// One red asterisk per shown cell, in the window.
TEST_F(VisionSourceTest, DrawsShownCellsAsRedAsterisks)
{
    zv::DisplayManager& display = zv::DisplayManager::instance();
    ASSERT_EQ(display.start(), 0) << "needs a display (xvfb-run) and zv-font.ttf in the working directory";
    Level* level = makeLevel({20, 8}, {});
    VisionSource* source = makeSource(level, {20, 8}, ANGLE_UP);
    sf::RenderWindow& window = *display.getWindow();
    // Starts from black, so that the red found later comes from this one draw().
    window.clear(sf::Color::Black);
    EXPECT_EQ(source->draw(), 0);
    display.flush();

    sf::Texture texture;
    // The texture must be as large as the window for update() to copy from it.
    ASSERT_TRUE(texture.create(window.getSize().x, window.getSize().y));
    texture.update(window);
    const sf::Image image = texture.copyToImage();
    // Cuts both ends of a cell's span to whole pixels in the same way, so neighbouring cells share
    // no pixel even when the cell size is a fraction.
    const auto redPixels = [&](int32_t column, int32_t row)
    {
        const float width = display.getCellWidth();
        const float height = display.getCellHeight();
        int32_t count = 0;
        for (auto y = static_cast<unsigned>(static_cast<float>(row) * height);
             y < static_cast<unsigned>(static_cast<float>(row + 1) * height); ++y)
        {
            for (auto x = static_cast<unsigned>(static_cast<float>(column) * width);
                 x < static_cast<unsigned>(static_cast<float>(column + 1) * width); ++x)
            {
                const sf::Color pixel = image.getPixel(x, y);
                // The loose limits also accept the darker, blended pixels at a glyph's edge.
                count += pixel.r > 150 && pixel.g < 80 && pixel.b < 80 ? 1 : 0;
            }
        }
        return count;
    };
    // Window cells are the origin (20, 8) plus the offset: (5, -4) is drawn at column 25, row 4.
    EXPECT_GT(redPixels(20, 7), 0) << "straight above";
    EXPECT_GT(redPixels(25, 4), 0) << "(5, -4)";
    EXPECT_GT(redPixels(20, 3), 0) << "(0, -5)";
    EXPECT_EQ(redPixels(20, 8), 0) << "the origin";
    EXPECT_EQ(redPixels(20, 9), 0) << "behind";
    EXPECT_EQ(redPixels(25, 5), 0) << "(5, -3), in the edge's shadow";
    display.stop();
}

} // namespace
