// SPDX-License-Identifier: MIT
#pragma once

#include "Clock.h"

#include <cstdint>

namespace zv
{

// A clock of time played: like Clock, but the time the game manager spends paused is left out.
class PlayClock
{
public:
    PlayClock();

    void reset();
    // Milliseconds since the mark, less the pauses since then.
    int32_t elapsed() const;

private:
    Clock m_clock;
    int64_t m_pausedAtMark = 0; // ms, the game manager's paused time at the mark
};

} // namespace zv
