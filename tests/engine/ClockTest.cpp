// SPDX-License-Identifier: MIT
#include "Clock.h"

#include "Platform.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace
{

// Fields are set one by one, and day counts from 1 as in a calendar date, not from 0.
zv::UtcTime at(int32_t day, int32_t hour, int32_t minute, int32_t second, int32_t millisecond)
{
    zv::UtcTime time;
    time.day = day;
    time.hour = hour;
    time.minute = minute;
    time.second = second;
    time.millisecond = millisecond;
    return time;
}

TEST(ClockTimeCount, CountsMillisecondsIntoTheMonthAndWrapsAt32Bits)
{
    // The day number is multiplied in as it stands, so midnight on the 1st already counts one
    // whole day.
    EXPECT_EQ(zv::Clock::timeCount(at(1, 0, 0, 0, 0)), 86400000);
    EXPECT_EQ(zv::Clock::timeCount(at(2, 3, 4, 5, 6)), ((((2 * 24 + 3) * 60 + 4) * 60 + 5) * 1000 + 6));
    // Day 25 is past 2^31 ms: the count reads negative but stays a plain 32-bit wrap.
    const int64_t day25 = 25LL * 86400000LL;
    // 2160000000 - 4294967296 gives -2134967296.
    EXPECT_EQ(zv::Clock::timeCount(at(25, 0, 0, 0, 0)), static_cast<int32_t>(day25 - (1LL << 32)));
}

TEST(ClockElapsed, DifferencesAreExactAcrossTheWrap)
{
    zvtest::FakePlatform platform;
    // 24th, 23:59:00 is below 2^31 ms, 25th 00:01:00 above it.
    platform.setNow(23LL * 86400000LL + 23LL * 3600000LL + 59LL * 60000LL);
    // Construction sets the mark, so the fake time has to be in place before this line.
    zv::Clock clock;
    platform.advance(120000);
    EXPECT_EQ(clock.elapsed(), 120000);
    EXPECT_EQ(clock.elapsed(), 120000) << "elapsed() must not move the mark";
    // Moves the mark to the present; without it the next reading would be 120007.
    clock.reset();
    platform.advance(7);
    EXPECT_EQ(clock.elapsed(), 7);
}

TEST(ClockElapsed, AMonthChangeReadsAsAHugePositiveTime)
{
    zvtest::FakePlatform platform;
    platform.setNow(30LL * 86400000LL + 86399990LL); // the 31st, 23:59:59.990
    zv::Clock clock;
    platform.setNow(10); // the 1st, 00:00:00.010
    // The count drops from 2764799990 to 86400010; that difference, -2678399980, wraps in 32 bits
    // to 1616567316.
    EXPECT_GT(clock.elapsed(), 1000000000);
}

} // namespace
