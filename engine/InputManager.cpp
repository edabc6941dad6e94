// SPDX-License-Identifier: MIT
#include "InputManager.h"

#include "DisplayManager.h"
#include "EventKeyboard.h"
#include "EventMouse.h"
#include "EventText.h"
#include "GameManager.h"
#include "Key.h"
#include "MouseButton.h"
#include "WorldManager.h"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Window/Event.hpp>
#include <SFML/Window/Mouse.hpp>

namespace zv
{

// Takes SFML's window events and the gamepad's changes and broadcasts them to the world as engine
// events. Keyboard keys and pad controls share one path, onKey(), which records the state in
// m_held before it broadcasts; mouse buttons have a table of their own. Losing the focus releases
// what is held and marks it in m_releasedForFocus, which onKey() later uses to drop the real
// release. The display must be started before start() is called.
static_assert(Key::Count <= MAX_KEY_CODES, "a key code would not fit the held-key table");
// Pad keys take 120 to 126, so they share the 128-slot tables with the keyboard without meeting a
// keyboard code.
static_assert(Key::Count <= PAD_KEY_FIRST && PAD_KEY_FIRST + PAD_CONTROL_COUNT <= MAX_KEY_CODES,
              "the pad's keys must lie past the keyboard's and within the held-key table");
// Buttons are passed on unchanged, so the engine's numbers must be the window library's.
constexpr bool sameButton(MouseButton::Code button, sf::Mouse::Button library)
{
    return static_cast<int32_t>(button) == static_cast<int32_t>(library);
}
static_assert(sameButton(MouseButton::Left, sf::Mouse::Left) && sameButton(MouseButton::Right, sf::Mouse::Right) &&
                  sameButton(MouseButton::Middle, sf::Mouse::Middle) &&
                  sameButton(MouseButton::Extra1, sf::Mouse::XButton1) &&
                  sameButton(MouseButton::Extra2, sf::Mouse::XButton2) &&
                  sameButton(MouseButton::Count, sf::Mouse::ButtonCount),
              "each mouse button is the window library's number");
static_assert(MouseButton::Count <= MAX_MOUSE_BUTTONS, "a button would not fit the held-button table");

namespace
{

// SFML's unknown key is -1, which must not become a table index.
bool isTracked(int32_t key)
{
    return key >= 0 && key < MAX_KEY_CODES;
}

} // namespace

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
    // onKey() broadcasts a press even for a key already held, so with repeat left on a held key
    // would send a stream of presses.
    display.getWindow()->setKeyRepeatEnabled(false);
    // Clearing the tables keeps a second start from inheriting keys or stale-release marks from
    // before the stop.
    m_held.fill(false);
    m_releasedForFocus.fill(false);
    m_buttonsHeld.fill(false);
    m_focused = true;
    setStarted(true);
    return 0;
}

void InputManager::stop()
{
    sf::RenderWindow* window = DisplayManager::instance().getWindow();
    // stop() also runs when the display never opened a window, so there may be nothing to restore.
    if (window != nullptr)
    {
        window->setKeyRepeatEnabled(true);
    }
    setStarted(false);
}

void InputManager::setJoystickState(const JoystickState* state)
{
    m_gamepad.setState(state != nullptr ? *state : JoystickState::system());
}

void InputManager::pollGamepad()
{
    Gamepad::Changes changes;
    const int32_t count = m_gamepad.poll(changes);
    // Only the first count entries were written by this poll; the rest hold default values.
    for (int32_t i = 0; i < count; ++i)
    {
        const PadChange& change = changes[static_cast<size_t>(i)];
        onKey(padKey(change.control), change.pressed);
    }
}

void InputManager::pollInput()
{
    sf::RenderWindow* window = DisplayManager::instance().getWindow();
    if (window == nullptr)
    {
        pollGamepad();
        return;
    }
    WorldManager& world = WorldManager::instance();
    const DisplayManager& display = DisplayManager::instance();
    sf::Event event;
    while (window->pollEvent(event))
    {
        switch (event.type)
        {
        case sf::Event::KeyPressed:
            onKey(static_cast<int32_t>(event.key.code), true);
            break;
        case sf::Event::KeyReleased:
            onKey(static_cast<int32_t>(event.key.code), false);
            break;
        case sf::Event::LostFocus:
            // Set before the releases go out, so an object that asks hasFocus() while handling one
            // gets false.
            m_focused = false;
            m_buttonsHeld.fill(false);
            // Pad keys lie in the same table and are released too. The gamepad still counts them
            // as held, so it reports nothing until the control is let go, and onKey() then drops
            // that release.
            releaseHeldKeys();
            break;
        case sf::Event::GainedFocus:
            m_focused = true;
            break;
        case sf::Event::Closed:
            GameManager::instance().requestQuit();
            break;
        case sf::Event::TextEntered:
            world.broadcast(EventText(static_cast<uint32_t>(event.text.unicode)));
            break;
        case sf::Event::MouseButtonReleased:
            setButtonHeld(static_cast<int32_t>(event.mouseButton.button), false);
            break;
        // Positions are the picture's pixels, whatever the window's scale or fullscreen.
        case sf::Event::MouseButtonPressed:
            // Recorded before the broadcast, so isButtonHeld() is already true for an object
            // handling the press.
            setButtonHeld(static_cast<int32_t>(event.mouseButton.button), true);
            world.broadcast(EventMouse(MouseAction::ButtonPressed, static_cast<int32_t>(event.mouseButton.button),
                                       display.toPicture(event.mouseButton.x, event.mouseButton.y)));
            break;
        case sf::Event::MouseMoved:
            world.broadcast(
                EventMouse(MouseAction::Moved, -1, display.toPicture(event.mouseMove.x, event.mouseMove.y)));
            break;
        default:
            break;
        }
    }
    // The window library reads the joysticks as it takes the window's events.
    pollGamepad();
}

bool InputManager::isButtonHeld(int32_t button) const
{
    return button >= 0 && button < MAX_MOUSE_BUTTONS && m_buttonsHeld[static_cast<size_t>(button)];
}

void InputManager::setButtonHeld(int32_t button, bool held)
{
    if (button >= 0 && button < MAX_MOUSE_BUTTONS)
    {
        m_buttonsHeld[static_cast<size_t>(button)] = held;
    }
}

bool InputManager::isKeyHeld(int32_t key) const
{
    return isTracked(key) && m_held[static_cast<size_t>(key)];
}

void InputManager::setKeyHeld(int32_t key, bool held)
{
    if (isTracked(key))
    {
        m_held[static_cast<size_t>(key)] = held;
    }
}

// Updates the tables first and broadcasts last, so isKeyHeld() agrees with the event being
// handled. A key outside the tables is still broadcast, but nothing is remembered about it.
void InputManager::onKey(int32_t key, bool pressed)
{
    if (isTracked(key))
    {
        const size_t slot = static_cast<size_t>(key);
        // The release was already sent when the focus went. Say Space is held at that moment:
        // releaseHeldKeys() sends its release and marks it, and the real release arriving later
        // ends here, so objects see one release, not two.
        if (!pressed && m_releasedForFocus[slot])
        {
            m_releasedForFocus[slot] = false;
            return;
        }
        m_held[slot] = pressed;
        // A new press clears the mark; otherwise the release belonging to this press would be
        // dropped and objects would take the key as still down.
        m_releasedForFocus[slot] = false;
    }
    WorldManager::instance().broadcast(
        EventKeyboard(pressed ? KeyboardAction::Pressed : KeyboardAction::Released, key));
}

// Both tables are changed before each broadcast, so the key already reads as up while its release
// is handled. Keys not held are left unmarked, so a later release of theirs is passed on as usual.
void InputManager::releaseHeldKeys()
{
    for (int32_t key = 0; key < MAX_KEY_CODES; ++key)
    {
        const size_t slot = static_cast<size_t>(key);
        if (m_held[slot])
        {
            m_held[slot] = false;
            m_releasedForFocus[slot] = true;
            WorldManager::instance().broadcast(EventKeyboard(KeyboardAction::Released, key));
        }
    }
}

} // namespace zv
