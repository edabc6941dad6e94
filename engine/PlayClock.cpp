// SPDX-License-Identifier: MIT
#include "PlayClock.h"

#include "GameManager.h"

namespace zv
{

// Takes the growth in paused time since the mark off the clock's reading.
PlayClock::PlayClock() : m_pausedAtMark(GameManager::instance().getPausedTime()) {}

void PlayClock::reset()
{
    m_clock.reset();
    m_pausedAtMark = GameManager::instance().getPausedTime();
}

int32_t PlayClock::elapsed() const
{
    const int64_t paused = GameManager::instance().getPausedTime() - m_pausedAtMark;
    // 5000 ms on the clock, with paused time up from 200 to 1200, gives 4000.
    return static_cast<int32_t>(static_cast<int64_t>(m_clock.elapsed()) - paused);
}

} // namespace zv
