// SPDX-License-Identifier: MIT
#include "Platform.h"

#include <X11/Xlib.h>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace zv
{

namespace
{

class SystemPlatform : public Platform
{
public:
    UtcTime getUtcTime() override
    {
        using namespace std::chrono;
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
Display* heldDisplay = nullptr;
int muteDepth = 0;
int savedStandardError = -1; // the real standard error while muted, or -1

} // namespace

bool Platform::hasDisplay()
{
    if (heldDisplay == nullptr)
    {
        heldDisplay = XOpenDisplay(nullptr);
    }
    return heldDisplay != nullptr;
}

void Platform::releaseDisplay()
{
    if (heldDisplay != nullptr)
    {
        XCloseDisplay(heldDisplay);
        heldDisplay = nullptr;
    }
}

void Platform::muteStandardError()
{
    if (muteDepth++ > 0)
    {
        return;
    }
    std::fflush(stderr);
    const int nullDevice = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nullDevice < 0)
    {
        return;
    }
    savedStandardError = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (savedStandardError >= 0)
    {
        dup2(nullDevice, STDERR_FILENO);
    }
    close(nullDevice);
}

void Platform::unmuteStandardError()
{
    if (muteDepth == 0 || --muteDepth > 0)
    {
        return;
    }
    if (savedStandardError >= 0)
    {
        std::fflush(stderr);
        dup2(savedStandardError, STDERR_FILENO);
        close(savedStandardError);
        savedStandardError = -1;
    }
}

Platform& Platform::current()
{
    return installed != nullptr ? *installed : systemPlatform;
}

void Platform::install(Platform* platform)
{
    installed = platform;
}

} // namespace zv
