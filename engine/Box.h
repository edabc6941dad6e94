// SPDX-License-Identifier: MIT
#pragma once

#include "Vector.h"

namespace zv
{

// A rectangle of world cells: x from corner.x to corner.x + width, y likewise.
struct Box
{
    Vector corner;
    float width = 0.0f;  // cells
    float height = 0.0f; // cells

    Box() = default;
    Box(const Vector& cornerValue, float widthValue, float heightValue)
        : corner(cornerValue), width(widthValue), height(heightValue)
    {
    }

    const Vector& getCorner() const { return corner; }
    float getWidth() const { return width; }
    float getHeight() const { return height; }
    void setCorner(const Vector& value) { corner = value; }
    void setWidth(float value) { width = value; }
    void setHeight(float value) { height = value; }

    // The same box with its corner moved by offset.
    Box movedBy(const Vector& offset) const { return {corner + offset, width, height}; }
};

// Closed extents: boxes whose edges only touch overlap. In the header: every move's collision
// search and the level checker's every test of a place ask it.
inline bool boxesOverlap(const Box& a, const Box& b)
{
    return a.corner.x <= b.corner.x + b.width && b.corner.x <= a.corner.x + a.width &&
           a.corner.y <= b.corner.y + b.height && b.corner.y <= a.corner.y + a.height;
}

} // namespace zv
