// SPDX-License-Identifier: MIT
#pragma once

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

} // namespace zv
