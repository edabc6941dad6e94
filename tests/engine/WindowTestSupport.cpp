// SPDX-License-Identifier: MIT
#include "WindowTestSupport.h"

#include "DisplayManager.h"
#include "TestSupport.h"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <X11/Xlib.h>
#include <cstdlib>
#include <utility>

namespace zvtest
{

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
        c = plain ? c : '_';
    }
    std::string message = "pictures kept:";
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
