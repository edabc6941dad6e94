// SPDX-License-Identifier: MIT
#include "Platform.h"

#include <X11/Xlib.h>
#include <chrono>
#include <ctime>
#include <thread>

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

// A connection of the engine's own that hears only the watched window's expose events, beside the
// window library's, which keeps them to itself.
Display* exposureConnection = nullptr;
::Window exposureWindow = 0;

} // namespace

bool Platform::hasDisplay()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        return false;
    }
    XCloseDisplay(display);
    return true;
}

bool Platform::watchExposure(unsigned long window)
{
    stopWatchingExposure();
    exposureConnection = XOpenDisplay(nullptr);
    if (exposureConnection == nullptr)
    {
        return false;
    }
    exposureWindow = window;
    XSelectInput(exposureConnection, exposureWindow, ExposureMask);
    XSync(exposureConnection, False);
    return true;
}

bool Platform::takeExposure()
{
    if (exposureConnection == nullptr)
    {
        return true;
    }
    bool exposed = false;
    XEvent event;
    while (XPending(exposureConnection) > 0)
    {
        XNextEvent(exposureConnection, &event);
        exposed = exposed || (event.type == Expose && event.xexpose.window == exposureWindow);
    }
    return exposed;
}

void Platform::stopWatchingExposure()
{
    if (exposureConnection != nullptr)
    {
        XCloseDisplay(exposureConnection);
        exposureConnection = nullptr;
        exposureWindow = 0;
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
