// SPDX-License-Identifier: MIT
#include "Tile.h"

#include "DisplayManager.h"

// Turns one layout character into a one-by-one cell that ignores events, with walls Blocking and
// the rest Ghost, and draws it at its position in white.
Tile::Tile(char character) : m_character(character)
{
    setTypeName(TILE_TYPE);
    // Its character never changes.
    setDrawingTracked(true);
    setIgnoringEvents(true);
    setAltitude(0);
    setSolidity(isWallCharacter(character) ? zv::Solidity::Blocking : zv::Solidity::Ghost);
    setBox(zv::Box(zv::Vector(0.0f, 0.0f), 1.0f, 1.0f));
}

int Tile::draw()
{
    zv::DisplayManager::instance().drawCharacter(getPosition(), m_character, zv::Colour::White);
    return 0;
}
