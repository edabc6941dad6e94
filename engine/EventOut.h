// SPDX-License-Identifier: MIT
#pragma once

#include "Event.h"

namespace zv
{

inline constexpr char OUT_EVENT[] = "zv::out";

// Sent to an object whose move took its box out of the world boundary.
class EventOut : public Event
{
public:
    EventOut();
};

} // namespace zv
