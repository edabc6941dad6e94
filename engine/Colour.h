// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>

namespace zv
{

// The eight named colours; any other value, Undefined included, draws white.
enum class Colour : int32_t
{
    Undefined = -1,
    Black = 0,
    Red = 1,
    Green = 2,
    Yellow = 3,
    Blue = 4,
    Magenta = 5,
    Cyan = 6,
    White = 7,
};

// What a colour looks like on the screen, 0 to 255 a channel.
struct ColourValue
{
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};

inline constexpr int32_t COLOUR_COUNT = 8;
// Screen values of the eight colours, indexed by Colour (Black 0 to White 7).
using Palette = std::array<ColourValue, COLOUR_COUNT>;

// Full-strength primaries and their mixes: the window library's named colours.
inline constexpr Palette DEFAULT_PALETTE = {
    {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0}, {0, 0, 255}, {255, 0, 255}, {0, 255, 255}, {255, 255, 255}}};

} // namespace zv
