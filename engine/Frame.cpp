// SPDX-License-Identifier: MIT
#include "Frame.h"

#include "DisplayManager.h"

#include <utility>

namespace zv
{

// Keeps a picture as one string and draws it by queuing its characters on the display, which shows
// them at a later flush.
Frame::Frame(int32_t width, int32_t height, std::string characters)
    : m_width(width), m_height(height), m_characters(std::move(characters))
{
}

int Frame::draw(const Vector& position, Colour colour) const
{
    if (m_characters.empty())
    {
        return -1;
    }
    DisplayManager& display = DisplayManager::instance();
    // Halves stay fractional: width 3 centred on x 10 starts at 8.5.
    const float halfWidth = static_cast<float>(m_width) * 0.5f;
    const float halfHeight = static_cast<float>(m_height) * 0.5f;
    const size_t count = m_characters.size();
    for (int32_t r = 0; r < m_height; ++r)
    {
        for (int32_t c = 0; c < m_width; ++c)
        {
            // Row 1, column 2 of a frame 5 wide is index 7.
            const size_t index = static_cast<size_t>(r) * static_cast<size_t>(m_width) + static_cast<size_t>(c);
            // A frame made by hand may hold fewer characters than its size says.
            if (index >= count)
            {
                return 0;
            }
            const Vector cell(static_cast<float>(c) + position.x - halfWidth,
                              static_cast<float>(r) + position.y - halfHeight);
            // The -1 it gives without a window is ignored, so the result is still 0.
            display.drawCharacter(cell, m_characters[index], colour);
        }
    }
    return 0;
}

} // namespace zv
