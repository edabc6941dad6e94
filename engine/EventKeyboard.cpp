// SPDX-License-Identifier: MIT
#include "EventKeyboard.h"

namespace zv
{

// Stores the key unchanged and replaces the base's undefined type name.
EventKeyboard::EventKeyboard(KeyboardAction action, int32_t key) : m_action(action), m_key(key)
{
    setTypeName(KEYBOARD_EVENT);
}

} // namespace zv
