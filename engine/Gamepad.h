// SPDX-License-Identifier: MIT
#pragma once

#include <SFML/Window/Joystick.hpp>

#include <array>
#include <cstdint>

namespace zv
{

// What the joysticks report, as the window library's sf::Joystick gives it; tests put a fake
// state in its place, since there is no device on a virtual X server.
class JoystickState
{
public:
    virtual ~JoystickState() = default;
    virtual bool isConnected(uint32_t joystick) const = 0;
    virtual bool isButtonPressed(uint32_t joystick, uint32_t button) const = 0;
    // -100 to 100; 0 for an axis the joystick lacks.
    virtual float getAxisPosition(uint32_t joystick, sf::Joystick::Axis axis) const = 0;

    // The window library's state, updated as the window's events are polled.
    static const JoystickState& system();
};

// The pad's controls the game listens to.
enum class PadControl : int32_t
{
    Up = 0,
    Down = 1,
    Left = 2,
    Right = 3,
    Start = 4, // button 0, A on an Xbox-style pad
    Back = 5,  // button 6
    Pause = 6, // button 7, Start on an Xbox-style pad
};
inline constexpr int32_t PAD_CONTROL_COUNT = 7;

// The pad's controls reach the game as keys of their own, numbered past the window library's
// key codes, so actions bind them as they bind keys (names in KeyName.h: "PadUp", "PadA", ...).
inline constexpr int32_t PAD_KEY_FIRST = 120;
inline constexpr int32_t padKey(PadControl control)
{
    return PAD_KEY_FIRST + static_cast<int32_t>(control);
}

inline constexpr uint32_t PAD_BUTTON_START = 0;
inline constexpr uint32_t PAD_BUTTON_BACK = 6;
inline constexpr uint32_t PAD_BUTTON_PAUSE = 7;
// A stick moves once it leans past the first value and stops once back under the second; the
// gap keeps a stick held near the edge from pressing and releasing on alternate passes.
inline constexpr float PAD_STICK_PRESS = 50.0f;   // of 100
inline constexpr float PAD_STICK_RELEASE = 30.0f; // of 100: the dead zone

// A control pressed or let go since the last poll.
struct PadChange
{
    PadControl control = PadControl::Up;
    bool pressed = false;
};

// Turns the first connected joystick into presses and releases of the game's controls: the D-pad
// and the left stick move, three buttons start, go back and pause.
class Gamepad
{
public:
    using Changes = std::array<PadChange, PAD_CONTROL_COUNT>;

    // state: borrowed, kept alive by the caller; by default the window library's.
    explicit Gamepad(const JoystickState& state = JoystickState::system());

    // Compares the pad with the last poll and writes what changed into changes, in control
    // order; returns how many. A pad unplugged while held releases everything it held.
    int32_t poll(Changes& changes);
    bool isHeld(PadControl control) const { return m_held[static_cast<size_t>(control)]; }
    // Reads another state from the next poll on; what was held counts as held there too.
    void setState(const JoystickState& state) { m_state = &state; }

private:
    bool isDown(uint32_t joystick, PadControl control) const;
    bool leans(uint32_t joystick, sf::Joystick::Axis axis, float sign, PadControl control) const;

    const JoystickState* m_state; // borrowed
    std::array<bool, PAD_CONTROL_COUNT> m_held{};
};

} // namespace zv
