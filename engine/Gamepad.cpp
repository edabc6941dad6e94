// SPDX-License-Identifier: MIT
#include "Gamepad.h"

namespace zv
{

namespace
{

// Turns the raw state of a joystick into presses and releases. poll() takes the lowest-numbered
// connected joystick, asks isDown() about each control and reports those whose answer differs from
// m_held. Directions go through leans(), which itself reads m_held to choose its threshold, so the
// last poll's result shapes the next one. Readings come through JoystickState; this class answers
// them from SFML's static joystick functions.
class SystemJoystickState : public JoystickState
{
public:
    bool isConnected(uint32_t joystick) const override { return sf::Joystick::isConnected(joystick); }
    bool isButtonPressed(uint32_t joystick, uint32_t button) const override
    {
        return sf::Joystick::isButtonPressed(joystick, button);
    }
    float getAxisPosition(uint32_t joystick, sf::Joystick::Axis axis) const override
    {
        return sf::Joystick::hasAxis(joystick, axis) ? sf::Joystick::getAxisPosition(joystick, axis) : 0.0f;
    }
};

} // namespace

const JoystickState& JoystickState::system()
{
    static const SystemJoystickState state;
    return state;
}

Gamepad::Gamepad(const JoystickState& state) : m_state(&state) {}

// The control's own held state picks the threshold, and both comparisons are strict. At 40 a
// control that is up stays up (40 > 50 fails), while one already held stays down (40 > 30).
bool Gamepad::leans(uint32_t joystick, sf::Joystick::Axis axis, float sign, PadControl control) const
{
    const float along = sign * m_state->getAxisPosition(joystick, axis);
    return along > (isHeld(control) ? PAD_STICK_RELEASE : PAD_STICK_PRESS);
}

bool Gamepad::isDown(uint32_t joystick, PadControl control) const
{
    // The stick's y grows downward; the hat's PovY grows upward.
    switch (control)
    {
    case PadControl::Up:
        return leans(joystick, sf::Joystick::PovY, 1.0f, control) || leans(joystick, sf::Joystick::Y, -1.0f, control);
    case PadControl::Down:
        return leans(joystick, sf::Joystick::PovY, -1.0f, control) || leans(joystick, sf::Joystick::Y, 1.0f, control);
    case PadControl::Left:
        return leans(joystick, sf::Joystick::PovX, -1.0f, control) || leans(joystick, sf::Joystick::X, -1.0f, control);
    case PadControl::Right:
        return leans(joystick, sf::Joystick::PovX, 1.0f, control) || leans(joystick, sf::Joystick::X, 1.0f, control);
    case PadControl::Start:
        return m_state->isButtonPressed(joystick, PAD_BUTTON_START);
    case PadControl::Back:
        return m_state->isButtonPressed(joystick, PAD_BUTTON_BACK);
    case PadControl::Pause:
        return m_state->isButtonPressed(joystick, PAD_BUTTON_PAUSE);
    }
    return false;
}

int32_t Gamepad::poll(Changes& changes)
{
    int32_t pad = -1;
    for (uint32_t joystick = 0; joystick < sf::Joystick::Count && pad < 0; ++joystick)
    {
        if (m_state->isConnected(joystick))
        {
            pad = static_cast<int32_t>(joystick);
        }
    }
    int32_t count = 0;
    for (int32_t i = 0; i < PAD_CONTROL_COUNT; ++i)
    {
        const auto control = static_cast<PadControl>(i);
        // With no pad connected this is false for all controls, so whatever was held comes out as
        // a release.
        const bool down = pad >= 0 && isDown(static_cast<uint32_t>(pad), control);
        if (down != isHeld(control))
        {
            // Safe to update inside the loop, since isDown() reads only the slot of the control it
            // is asked about.
            m_held[static_cast<size_t>(i)] = down;
            changes[static_cast<size_t>(count)] = {control, down};
            ++count;
        }
    }
    return count;
}

} // namespace zv
