// SPDX-License-Identifier: MIT
#include "WindowTestSupport.h"

#include "DisplayManager.h"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <X11/Xlib.h>
#include <cstdlib>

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

sf::Image captureWindow(sf::RenderWindow& window)
{
    zv::DisplayManager::instance().flush();
    sf::Texture texture;
    texture.create(window.getSize().x, window.getSize().y);
    texture.update(window);
    return texture.copyToImage();
}

} // namespace zvtest
