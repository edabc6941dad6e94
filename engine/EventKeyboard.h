// SPDX-License-Identifier: MIT
#pragma once

#include "Event.h"

#include <cstdint>

namespace zv
{

inline constexpr char KEYBOARD_EVENT[] = "zv::keyboard";

enum class KeyboardAction : int32_t
{
    Pressed = 0,
    Released = 1,
};

// A key press or release; the key is a Key code (the window library's number, unchanged).
class EventKeyboard : public Event
{
public:
    EventKeyboard(KeyboardAction action, int32_t key);

    KeyboardAction getAction() const { return m_action; }
    int32_t getKey() const { return m_key; }

private:
    KeyboardAction m_action = KeyboardAction::Pressed;
    int32_t m_key = -1;
};

} // namespace zv
