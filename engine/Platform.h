// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace zv
{

// A UTC wall-clock reading, as much of it as the engine's clock uses.
struct UtcTime
{
    int32_t day = 1; // of the month, 1..31
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    int32_t millisecond = 0;
};

// The engine's only door to the system clock and sleep. Tests install their own
// platform so pacing can be checked without waiting.
class Platform
{
public:
    virtual ~Platform() = default;
    virtual UtcTime getUtcTime() = 0;
    virtual void sleepMilliseconds(int32_t milliseconds) = 0;
    // Whether a window can be opened at all. The window library ends the program when it finds
    // no display, so the display asks first and fails its start instead.
    virtual bool hasDisplay();
    // Starts noting when the window system asks the window with that native handle to be redrawn
    // (part of it was exposed, so what it showed is gone); false when that cannot be watched.
    // Replaces an earlier watch.
    virtual bool watchExposure(unsigned long window);
    // Whether a redraw was asked for since the last call; true while nothing is watched.
    virtual bool takeExposure();
    virtual void stopWatchingExposure();

    // The platform in use: the system's unless a test installed another.
    static Platform& current();
    // Installs a platform (borrowed: the caller keeps it alive); nullptr restores the system's.
    static void install(Platform* platform);
};

} // namespace zv
