// SPDX-License-Identifier: MIT
#pragma once

namespace zv
{

// A pair of floats: a position, direction or size in world cells (x right, y down).
struct Vector
{
    float x = 0.0f;
    float y = 0.0f;

    Vector() = default;
    Vector(float xValue, float yValue) : x(xValue), y(yValue) {}

    float getX() const { return x; }
    float getY() const { return y; }
    void setX(float value) { x = value; }
    void setY(float value) { y = value; }

    // Square root of x² + y²: the sum in single precision, the root in double.
    float getMagnitude() const;
    // Scales to unit length; a zero vector stays zero.
    void normalise();

    Vector operator+(const Vector& other) const { return {x + other.x, y + other.y}; }
    Vector operator-(const Vector& other) const { return {x - other.x, y - other.y}; }
    Vector operator*(float factor) const { return {x * factor, y * factor}; }
    bool operator==(const Vector& other) const { return x == other.x && y == other.y; }
    bool operator!=(const Vector& other) const { return !(*this == other); }
};

} // namespace zv
