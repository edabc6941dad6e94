// SPDX-License-Identifier: MIT
#include "EventMouse.h"

namespace zv
{

// Keeps the position in window pixels as given; nothing here converts it.
EventMouse::EventMouse(MouseAction action, int32_t button, const Vector& position)
    : m_action(action), m_button(button), m_position(position)
{
    setTypeName(MOUSE_EVENT);
}

} // namespace zv
