// SPDX-License-Identifier: MIT
#pragma once

#include "Event.h"

#include <cstdint>

namespace zv
{

inline constexpr char TEXT_EVENT[] = "zv::text";

// A character typed into the window, as the keyboard layout makes it (shift, dead keys and all):
// what a text field takes, where key events say which key went down.
class EventText : public Event
{
public:
    explicit EventText(uint32_t character);

    // The Unicode code point; control characters (Backspace, Enter, Tab, Escape) come too.
    uint32_t getCharacter() const { return m_character; }

private:
    uint32_t m_character = 0;
};

} // namespace zv
