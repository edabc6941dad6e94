// SPDX-License-Identifier: MIT
// The platform layer's side of the display: whether an X display can be opened before the window
// library tries (it ends the program when it finds none), whether the window system asked for a
// redraw, and how many threads the software rasteriser gets. The only file of the engine that
// speaks X; it draws nothing and reads no input.
#include "Platform.h"

#include <X11/Xlib.h>
#include <cstdlib>
#include <string>

namespace zv
{

namespace
{

Display* heldDisplay = nullptr;

// A connection of the engine's own that hears only the watched window's expose events, beside the
// window library's, which keeps them to itself.
Display* exposureConnection = nullptr;
::Window exposureWindow = 0;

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

void Platform::chooseRasteriserThreads()
{
    // The variable is read only by the software rasteriser, when the first context is made; an
    // empty one counts as set, as the rasteriser itself would read it (as 0).
    if (std::getenv(RASTERISER_THREADS_VARIABLE) == nullptr)
    {
        setenv(RASTERISER_THREADS_VARIABLE, std::to_string(RASTERISER_THREADS).c_str(), 0);
    }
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

} // namespace zv
