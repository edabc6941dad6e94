// SPDX-License-Identifier: MIT
#include "InputManager.h"

#include "DisplayManager.h"
#include "EventKeyboard.h"
#include "EventMouse.h"
#include "WorldManager.h"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Window/Event.hpp>

namespace zv
{

InputManager::InputManager() : Manager("InputManager") {}

InputManager::~InputManager() = default;

InputManager& InputManager::instance()
{
    static InputManager manager;
    return manager;
}

int InputManager::start()
{
    DisplayManager& display = DisplayManager::instance();
    if (!display.isStarted() || display.getWindow() == nullptr)
    {
        return -1;
    }
    display.getWindow()->setKeyRepeatEnabled(false);
    setStarted(true);
    return 0;
}

void InputManager::stop()
{
    sf::RenderWindow* window = DisplayManager::instance().getWindow();
    if (window != nullptr)
    {
        window->setKeyRepeatEnabled(true);
    }
    setStarted(false);
}

void InputManager::pollInput()
{
    sf::RenderWindow* window = DisplayManager::instance().getWindow();
    if (window == nullptr)
    {
        return;
    }
    WorldManager& world = WorldManager::instance();
    sf::Event event;
    while (window->pollEvent(event))
    {
        switch (event.type)
        {
        case sf::Event::KeyPressed:
            world.broadcast(EventKeyboard(KeyboardAction::Pressed, static_cast<int32_t>(event.key.code)));
            break;
        case sf::Event::KeyReleased:
            world.broadcast(EventKeyboard(KeyboardAction::Released, static_cast<int32_t>(event.key.code)));
            break;
        case sf::Event::MouseButtonPressed:
            world.broadcast(
                EventMouse(MouseAction::ButtonPressed, static_cast<int32_t>(event.mouseButton.button),
                           Vector(static_cast<float>(event.mouseButton.x), static_cast<float>(event.mouseButton.y))));
            break;
        case sf::Event::MouseMoved:
            world.broadcast(
                EventMouse(MouseAction::Moved, -1,
                           Vector(static_cast<float>(event.mouseMove.x), static_cast<float>(event.mouseMove.y))));
            break;
        default:
            break;
        }
    }
}

} // namespace zv
