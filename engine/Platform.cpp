// SPDX-License-Identifier: MIT
#include "Platform.h"

#include <chrono>
#include <cstdint>
#include <ctime>
#include <thread>

namespace zv
{

namespace
{

// Answers for the real clock and sleep; Platform::current() hands out this one static instance
// until install() puts a borrowed platform in its place.
class SystemPlatform : public Platform
{
public:
    UtcTime getUtcTime() override
    {
        using namespace std::chrono;
        // Read once, so the seconds and the milliseconds come from the same moment.
        const auto now = system_clock::now();
        const std::time_t seconds = system_clock::to_time_t(now);
        std::tm parts{};
        gmtime_r(&seconds, &parts);
        const auto sinceEpoch = duration_cast<milliseconds>(now.time_since_epoch()).count();
        UtcTime time;
        time.day = parts.tm_mday;
        time.hour = parts.tm_hour;
        time.minute = parts.tm_min;
        time.second = parts.tm_sec;
        // The remainder takes the sign of a count before 1970: -1 becomes 999, while 250 goes to
        // 1250 and back to 250, so the result stays within 0..999.
        time.millisecond = static_cast<int32_t>(((sinceEpoch % 1000) + 1000) % 1000);
        return time;
    }

    void sleepMilliseconds(int32_t milliseconds) override
    {
        if (milliseconds > 0)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        }
        else
        {
            std::this_thread::yield();
        }
    }
};

SystemPlatform systemPlatform;
Platform* installed = nullptr;

} // namespace

Platform& Platform::current()
{
    return installed != nullptr ? *installed : systemPlatform;
}

void Platform::install(Platform* platform)
{
    installed = platform;
}

} // namespace zv
