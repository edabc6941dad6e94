// SPDX-License-Identifier: MIT
#include "WindowTestSupport.h"

#include "DisplayManager.h"
#include "TestSupport.h"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <sys/prctl.h>
#include <unistd.h>
#include <utility>

namespace zvtest
{

// Gives window tests an X server to draw on and ways to read, compare and keep what was drawn. A
// test process either starts its own Xvfb, which sets DISPLAY, or relies on the one already set;
// every later connection is opened from that variable. Pictures come either from the X server's
// copy of the window or from the graphics side, and both kinds can go to the same pixel count and
// PNG writer. Setup problems come back as text, with an empty string meaning success, and an
// unreadable screen as an empty image.
sf::Image shownOnScreen(sf::RenderWindow& window)
{
    Display* connection = openXDisplay();
    sf::Image image;
    if (connection == nullptr)
    {
        return image;
    }
    const sf::Vector2u size = window.getSize();
    // XGetImage needs a mapped window lying wholly on the screen; otherwise the server answers
    // with a BadMatch error.
    XImage* shown = XGetImage(connection, window.getSystemHandle(), 0, 0, size.x, size.y, AllPlanes, ZPixmap);
    if (shown != nullptr)
    {
        image.create(size.x, size.y);
        for (unsigned int y = 0; y < size.y; ++y)
        {
            for (unsigned int x = 0; x < size.x; ++x)
            {
                // The shifts assume red in the high byte of a 24-bit pixel: 0x336699 becomes 51,
                // 102, 153.
                const unsigned long pixel = XGetPixel(shown, static_cast<int>(x), static_cast<int>(y));
                image.setPixel(x, y,
                               sf::Color(static_cast<sf::Uint8>((pixel >> 16) & 0xff),
                                         static_cast<sf::Uint8>((pixel >> 8) & 0xff),
                                         static_cast<sf::Uint8>(pixel & 0xff)));
            }
        }
        XDestroyImage(shown);
    }
    XCloseDisplay(connection);
    return image;
}

std::string startOwnXServer()
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
    {
        return "no pipe for Xvfb's display number";
    }
    const pid_t server = fork();
    if (server < 0)
    {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return "cannot start Xvfb";
    }
    if (server == 0)
    {
        // The server gets SIGTERM when its parent dies, so it does not outlive the test run.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(pipeEnds[0]);
        const std::string fd = std::to_string(pipeEnds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent must drop its write end, or the read below would never see end of file if Xvfb
    // exits without reporting a number.
    close(pipeEnds[1]);
    std::string number;
    char c = 0;
    while (read(pipeEnds[0], &c, 1) == 1 && c != '\n')
    {
        number += c;
    }
    close(pipeEnds[0]);
    if (number.empty())
    {
        return "Xvfb did not start (is the package xvfb installed? scripts/install-deps --test installs it)";
    }
    // Replaces any inherited DISPLAY, so a reported 99 makes later connections go to ":99".
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return "";
}

_XDisplay* openXDisplay()
{
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        if (Display* display = XOpenDisplay(nullptr))
        {
            return display;
        }
    }
    return nullptr;
}

std::string displayProblem()
{
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0')
    {
        return "DISPLAY is not set: run the window tests under an X server (xvfb-run -a)";
    }
    Display* display = openXDisplay();
    if (display == nullptr)
    {
        return std::string("cannot open the X display ") + name;
    }
    XCloseDisplay(display);
    return "";
}

int32_t countDifferences(const sf::Image& a, const sf::Image& b)
{
    // Pictures of different sizes (one of them missing) differ in every pixel.
    if (a.getSize() != b.getSize())
    {
        const auto area = [](const sf::Image& image)
        { return static_cast<int32_t>(image.getSize().x * image.getSize().y); };
        // The 1 keeps a size mismatch from ever counting as equal; an empty image against 640x480
        // gives 307200.
        return std::max({area(a), area(b), 1});
    }
    int32_t count = 0;
    for (unsigned int y = 0; y < a.getSize().y; ++y)
    {
        for (unsigned int x = 0; x < a.getSize().x; ++x)
        {
            count += a.getPixel(x, y) != b.getPixel(x, y) ? 1 : 0;
        }
    }
    return count;
}

std::string keepPictures(const sf::Image& expected, const sf::Image& actual, const std::string& name)
{
    // A name from a trace ("the title screen") becomes a plain file name.
    std::string file = name;
    for (char& c : file)
    {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
        // "the title screen" becomes the_title_screen, so names differing only in replaced
        // characters share files and overwrite each other.
        c = plain ? c : '_';
    }
    std::string message = "pictures kept:";
    // The pairs hold references, so neither picture is copied.
    for (const auto& [picture, suffix] : {std::pair<const sf::Image&, const char*>(expected, "-expected.png"),
                                          std::pair<const sf::Image&, const char*>(actual, "-actual.png")})
    {
        const std::string path = evidencePath(file + suffix);
        message += picture.saveToFile(path) ? " " + path : " (cannot write " + path + ")";
    }
    return message;
}

sf::Image captureWindow(sf::RenderWindow& window)
{
    zv::DisplayManager::instance().flush();
    sf::Texture texture;
    texture.create(window.getSize().x, window.getSize().y);
    texture.update(window);
    return texture.copyToImage();
}

} // namespace zvtest
