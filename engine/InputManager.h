// SPDX-License-Identifier: MIT
#pragma once

#include "Manager.h"

namespace zv
{

// Turns the window's pending key and mouse events into engine events for every object.
class InputManager : public Manager
{
public:
    static InputManager& instance();
    ~InputManager() override;

    // -1 unless the display has started; turns key repeat off so a held key presses once.
    int start() override;
    void stop() override;

    // Broadcasts one event per key press or release, mouse button press and mouse move, in the
    // window's order; every other window event is dropped. Returns at once without a window.
    void pollInput();

private:
    InputManager();
};

} // namespace zv
