// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace zv
{

struct UtcTime;

// A millisecond mark within the current month, for frame pacing and play time.
class Clock
{
public:
    Clock();

    void reset();
    // Milliseconds since the mark; a month change in between reads as a large positive number.
    int32_t elapsed() const;
    int32_t getMark() const { return m_mark; }

    // (((day × 24 + hour) × 60 + minute) × 60 + second) × 1000 + millisecond, wrapping at 32 bits.
    static int32_t timeCount(const UtcTime& time);
    static int32_t now();

private:
    int32_t m_mark = 0; // time count, ms
};

} // namespace zv
