// SPDX-License-Identifier: MIT
#pragma once

#include "Object.h"

#include <cstdint>
#include <vector>

class Level;

// Screen-oriented angles in radians (y grows downward). The values are the game's own constants,
// not multiples of pi: the cone's edges and the guards' turns are tuned to them.
inline constexpr float ANGLE_RIGHT = 0.0f;
inline constexpr float ANGLE_DOWN = 1.57075f;
inline constexpr float ANGLE_LEFT = 3.1415f;
inline constexpr float ANGLE_UP = 4.71225f;
inline constexpr float FULL_TURN = 6.283f;

inline constexpr float VISION_CONE_WIDTH = static_cast<float>(3.1415 / 3.0); // radians
inline constexpr int32_t VISION_RANGE = 5;                                   // rows
inline constexpr char VISION_MARK = '*';
// Loaded with the game's assets; the cone is drawn cell by cell, not from it.
inline constexpr char VISION_SPRITE[] = "vision";

// A cell of the grid: a column and a row, absolute or counted from a vision source's origin.
struct GridCell
{
    int32_t x = 0;
    int32_t y = 0;

    bool operator==(const GridCell& other) const { return x == other.x && y == other.y; }
};

// The eye of a threat (a guard, a camera): each step it works out which cells around it lie inside its cone and are
// not hidden behind walls, and draws them as red asterisks. A row counts as much as two columns.
class VisionSource : public zv::Object
{
public:
    // level is the level whose player and tiles are watched; it must outlive the link, which the
    // threat cuts (setLevel(nullptr)) when it goes. A source without a level does nothing.
    explicit VisionSource(Level* level);

    int draw() override;
    int handleEvent(const zv::Event& event) override;

    // Builds the ring cells and the shadow storage (all hidden until the next step) for a reach
    // of range rows; refused without a level, for the range already set, and for a negative range.
    void setRange(int32_t range);
    // Marks in the shadow every cell around the origin that is hidden behind walls or lies
    // outside the cone; cells in plain view inside the cone stay unmarked.
    void computeShadow();
    // Whether the level's player is inside the cone, within range + 1 and not behind a wall.
    bool seesPlayer() const;
    // The same test for a player standing at place, wherever the level's player is; false
    // without a level.
    bool seesPlayerAt(const zv::Vector& place) const;

    // Whether the relative cell is marked hidden; cells beyond the watched area count as hidden.
    bool isHidden(int32_t x, int32_t y) const;
    // Whether draw() shows the relative cell: a ring cell that is not hidden.
    bool isShown(int32_t x, int32_t y) const;

    const std::vector<GridCell>& getRingCells() const { return m_ringCells; }
    const std::vector<uint8_t>& getShadow() const { return m_shadow; }
    int32_t getRange() const { return m_range; }
    float getFacing() const { return m_facing; }
    void setFacing(float facing) { m_facing = facing; }
    float getConeWidth() const { return m_coneWidth; }
    // Half the cone's opening: half the width facing across, all of it facing up or down.
    float getHalfWidth() const;
    const GridCell& getOrigin() const { return m_origin; }
    Level* getLevel() const { return m_level; }
    void setLevel(Level* level);

private:
    // Marks the wedge behind a run of blocked cells from slope start to slope end, found at
    // depth of the octant, from that depth to the octant's last.
    void castShadow(float start, float end, int32_t octant, int32_t depth);
    // The shadow entry of a relative cell inside the watched area.
    uint8_t& shadowAt(int32_t x, int32_t y);

    std::vector<GridCell> m_ringCells;     // relative to the origin, ring by ring
    std::vector<uint8_t> m_shadow;         // 1 hidden, 0 not; (4 range + 1) x (2 range + 1)
    std::vector<uint8_t> m_lastShadow;     // the shadow before the last computeShadow()
    int32_t m_range = 0;                   // rows
    float m_facing = ANGLE_UP;             // radians
    float m_coneWidth = VISION_CONE_WIDTH; // radians
    GridCell m_origin;                     // the cell stood on at the last step
    Level* m_level = nullptr;              // borrowed; null when detached
};
