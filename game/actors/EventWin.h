// SPDX-License-Identifier: MIT
#pragma once

#include "Event.h"

// The win event's type name is the empty string, which no other event may carry.
inline constexpr char WIN_EVENT[] = "";

// Broadcast by a goal when something reaches it: the level is won.
class EventWin : public zv::Event
{
public:
    EventWin();
};
