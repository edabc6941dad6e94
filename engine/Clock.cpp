// SPDX-License-Identifier: MIT
#include "Clock.h"

#include "Platform.h"

namespace zv
{

namespace
{

// Unsigned arithmetic wraps where the signed would overflow; the result is read back as signed.
int32_t wrapped(uint32_t value)
{
    return static_cast<int32_t>(value);
}

} // namespace

Clock::Clock() : m_mark(now()) {}

void Clock::reset()
{
    m_mark = now();
}

int32_t Clock::elapsed() const
{
    return wrapped(static_cast<uint32_t>(now()) - static_cast<uint32_t>(m_mark));
}

int32_t Clock::timeCount(const UtcTime& time)
{
    uint32_t count = static_cast<uint32_t>(time.day);
    count = count * 24u + static_cast<uint32_t>(time.hour);
    count = count * 60u + static_cast<uint32_t>(time.minute);
    count = count * 60u + static_cast<uint32_t>(time.second);
    count = count * 1000u + static_cast<uint32_t>(time.millisecond);
    return wrapped(count);
}

int32_t Clock::now()
{
    return timeCount(Platform::current().getUtcTime());
}

} // namespace zv
