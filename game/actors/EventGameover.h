// SPDX-License-Identifier: MIT
#pragma once

#include "Event.h"

inline constexpr char GAMEOVER_EVENT[] = "zv::gameover";

// Broadcast by a guard that has caught the agent: the attempt is over.
class EventGameover : public zv::Event
{
public:
    EventGameover();
};
