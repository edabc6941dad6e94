// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace zv
{

// The mouse buttons as mouse events carry them: the window library's own numbers, unchanged
// (checked where InputManager reads its events). A struct around an unscoped enum, as Key.
struct MouseButton
{
    enum Code : int32_t
    {
        Left = 0,
        Right = 1,
        Middle = 2,
        Extra1 = 3,
        Extra2 = 4,
        Count // the number of buttons; not a button
    };
};

} // namespace zv
