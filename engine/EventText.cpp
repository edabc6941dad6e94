// SPDX-License-Identifier: MIT
#include "EventText.h"

namespace zv
{

EventText::EventText(uint32_t character) : m_character(character)
{
    setTypeName(TEXT_EVENT);
}

} // namespace zv
