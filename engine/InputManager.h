// SPDX-License-Identifier: MIT
#pragma once

#include "Gamepad.h"
#include "Manager.h"

#include <array>
#include <cstdint>

namespace zv
{

// Room for every key code the window library has (checked where the codes are read).
inline constexpr int32_t MAX_KEY_CODES = 128;
inline constexpr int32_t MAX_MOUSE_BUTTONS = 8;

// Turns the window's pending key and mouse events into engine events for every object.
class InputManager : public Manager
{
public:
    static InputManager& instance();
    ~InputManager() override;

    // -1 unless the display has started; turns key repeat off so a held key presses once.
    int start() override;
    void stop() override;

    // Broadcasts one event per key press or release, mouse button press and mouse move, in the
    // window's order, and one text event per character typed. When the window loses the focus,
    // every key still held is released (a release event each, in key-code order), since its real
    // release would go to another window; the late release that may follow is dropped, and a key
    // held while the focus came back acts only once pressed again. A close request ends the game
    // (GameManager::requestQuit). Every other window event is dropped. Returns at once without
    // a window. Then the first joystick's changes, each a press or release of its pad key
    // (padKey()), as if typed: these come with or without a window.
    void pollInput();
    // Where joystick states are read: the window library's unless a test gives its own (borrowed,
    // kept alive by the caller; nullptr goes back to the library's).
    void setJoystickState(const JoystickState* state);

    // Whether the mouse button (a MouseButton code) went down in the window and has not come up
    // since; releases send no event, so a drag is a press, moves while this holds, and no more.
    bool isButtonHeld(int32_t button) const;
    // Whether a press of the key has been passed on and its release not yet.
    bool isKeyHeld(int32_t key) const;
    // For tests without a window: the key counts as held (or let go) as if its press (or its
    // release) had been polled; no event is sent.
    void setKeyHeld(int32_t key, bool held);
    // Whether the window has the keyboard focus, as its last focus event said (true until one
    // says otherwise: a new window takes the focus). A game may pause while it is false.
    bool hasFocus() const { return m_focused; }

private:
    InputManager();
    void onKey(int32_t key, bool pressed);
    void releaseHeldKeys();
    void setButtonHeld(int32_t button, bool held);
    void pollGamepad();

    std::array<bool, MAX_KEY_CODES> m_held{};
    // Released when the focus went, and not pressed since: its real release is a stale one.
    std::array<bool, MAX_KEY_CODES> m_releasedForFocus{};
    bool m_focused = true;
    std::array<bool, MAX_MOUSE_BUTTONS> m_buttonsHeld{};
    Gamepad m_gamepad;
};

} // namespace zv
