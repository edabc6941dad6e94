// SPDX-License-Identifier: MIT
#pragma once

#include "Event.h"
#include "Vector.h"

#include <cstdint>

namespace zv
{

inline constexpr char MOUSE_EVENT[] = "zv::mouse";

enum class MouseAction : int32_t
{
    ButtonPressed = 0,
    Moved = 1,
};

// A mouse button press or a pointer move; the position is in window pixels.
class EventMouse : public Event
{
public:
    EventMouse(MouseAction action, int32_t button, const Vector& position);

    MouseAction getAction() const { return m_action; }
    // A MouseButton code (the window library's number) for a press, -1 for a move.
    int32_t getButton() const { return m_button; }
    const Vector& getPosition() const { return m_position; }

private:
    MouseAction m_action = MouseAction::Moved;
    int32_t m_button = -1;
    Vector m_position; // pixels
};

} // namespace zv
