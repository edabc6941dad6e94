// SPDX-License-Identifier: MIT
#include "KeyHint.h"

#include "DisplayManager.h"
#include "GameManager.h"

#include <algorithm>

// Writes a line of text over cells already drawn; the object's draw hands its own text, width and
// position to the static drawLine, which can also be called without an object.
KeyHint::KeyHint(const std::string& text, int32_t cover, zv::Colour colour)
    : m_text(text), m_cover(cover), m_colour(colour)
{
    setTypeName(KEY_HINT_TYPE);
    // Its text never changes.
    setDrawingTracked(true);
    setSolidity(zv::Solidity::Ghost);
    // Over the tiles it covers, under the actors that walk across it.
    setAltitude(1);
}

int KeyHint::draw()
{
    drawLine(m_text, m_cover, getPosition(), m_colour);
    return 0;
}

void KeyHint::drawLine(const std::string& text, int32_t cover, const zv::Vector& at, zv::Colour colour)
{
    zv::DisplayManager& display = zv::DisplayManager::instance();
    // With a cover of 7, a 3-letter text is followed by 4 spaces; a 9-letter text is drawn whole.
    const int32_t width = std::max(cover, static_cast<int32_t>(text.size()));
    for (int32_t i = 0; i < width; ++i)
    {
        const char character = i < static_cast<int32_t>(text.size()) ? text[static_cast<size_t>(i)] : ' ';
        display.drawCharacter(zv::Vector(at.x + static_cast<float>(i), at.y), character, colour);
    }
}
