// SPDX-License-Identifier: MIT
// The platform layer's side of the display: whether an X display can be opened before the window
// library tries (it ends the program when it finds none), whether the window system asked for a
// redraw, how many threads the software rasteriser gets and whether it can show a frame a part at
// a time. The only file of the engine that speaks X; it draws nothing and reads no input.
#include "Platform.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <cstdlib>
#include <cstring>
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

using CopySubBuffer = void (*)(Display*, GLXDrawable, int, int, int, int);

CopySubBuffer copySubBuffer()
{
    static const auto copy =
        reinterpret_cast<CopySubBuffer>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCopySubBufferMESA")));
    return copy;
}

// Whether the space-separated list names the word whole.
bool listsWord(const char* list, const char* word)
{
    const size_t length = std::strlen(word);
    for (const char* at = list; (at = std::strstr(at, word)) != nullptr; at += length)
    {
        if ((at == list || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0'))
        {
            return true;
        }
    }
    return false;
}

// Mesa's software rasterisers name themselves so.
bool isSoftwareRenderer()
{
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return renderer != nullptr &&
           (std::strstr(renderer, "llvmpipe") != nullptr || std::strstr(renderer, "softpipe") != nullptr ||
            std::strstr(renderer, "Software Rasterizer") != nullptr);
}

} // namespace

bool Platform::canShowParts()
{
    Display* display = glXGetCurrentDisplay();
    if (display == nullptr || glXGetCurrentDrawable() == 0 || !isSoftwareRenderer())
    {
        return false;
    }
    const char* extensions = glXQueryExtensionsString(display, DefaultScreen(display));
    return extensions != nullptr && listsWord(extensions, "GLX_MESA_copy_sub_buffer") && copySubBuffer() != nullptr;
}

void Platform::showPart(int32_t left, int32_t bottom, int32_t width, int32_t height)
{
    Display* display = glXGetCurrentDisplay();
    const CopySubBuffer copy = copySubBuffer();
    if (display != nullptr && copy != nullptr)
    {
        copy(display, glXGetCurrentDrawable(), left, bottom, width, height);
    }
}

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

bool Platform::isWatchedWindowViewable()
{
    XWindowAttributes attributes{};
    return exposureConnection != nullptr &&
           XGetWindowAttributes(exposureConnection, exposureWindow, &attributes) != 0 &&
           attributes.map_state == IsViewable;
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
