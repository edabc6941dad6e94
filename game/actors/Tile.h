// SPDX-License-Identifier: MIT
#pragma once

#include "Object.h"

inline constexpr char TILE_TYPE[] = "tile";

// One cell of a level's layout, drawn in white; "=" and "|" are walls that block moves and sight.
class Tile : public zv::Object
{
public:
    explicit Tile(char character);

    int draw() override;

    char getCharacter() const { return m_character; }
    // Whether the character makes a wall.
    static bool isWallCharacter(char character) { return character == '=' || character == '|'; }

private:
    char m_character = ' ';
};
