// SPDX-License-Identifier: MIT
#pragma once

#include "Colour.h"
#include "Vector.h"

#include <cstdint>
#include <string>

namespace zv
{

// One picture of a sprite: width × height characters, row by row from the top.
class Frame
{
public:
    Frame() = default;
    Frame(int32_t width, int32_t height, std::string characters);

    int32_t getWidth() const { return m_width; }
    int32_t getHeight() const { return m_height; }
    const std::string& getCharacters() const { return m_characters; }

    // Draws the frame centred on position (cells) in one colour; -1 when it has no characters.
    int draw(const Vector& position, Colour colour) const;

private:
    int32_t m_width = 0;  // characters per row
    int32_t m_height = 0; // rows
    std::string m_characters;
};

} // namespace zv
