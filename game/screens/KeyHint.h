// SPDX-License-Identifier: MIT
#pragma once

#include "Colour.h"
#include "Object.h"
#include "Vector.h"

#include <string>

inline constexpr char KEY_HINT_TYPE[] = "KeyHint";
// The words of a level's layout that name the default move keys: when the keys differ, the game
// writes the bound ones over them, and the level file stays as it is.
inline constexpr char MOVE_KEYS_WORDS[] = "W A S D";

// A line of text written over a picture or a level's cells (world cells, from its position
// rightwards): a hint that names the keys actually bound where the picture names the defaults.
// It blanks `cover` cells first, so a shorter text leaves none of the old one showing.
class KeyHint : public zv::Object
{
public:
    KeyHint(const std::string& text, int32_t cover, zv::Colour colour);

    int draw() override;

    const std::string& getText() const { return m_text; }

    // Draws text from at rightwards, over cover cells at least, blanking those it does not reach.
    static void drawLine(const std::string& text, int32_t cover, const zv::Vector& at, zv::Colour colour);

private:
    std::string m_text;
    int32_t m_cover = 0; // cells
    zv::Colour m_colour = zv::Colour::White;
};
