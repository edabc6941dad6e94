// SPDX-License-Identifier: MIT
#include "Gamepad.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

namespace
{

// Joysticks as a test sets them: connected or not, buttons held, axes leaned.
class FakeJoysticks : public zv::JoystickState
{
public:
    // An index past the array reads as not connected instead of reading out of bounds, so a caller
    // may probe any number.
    bool isConnected(uint32_t joystick) const override
    {
        return joystick < m_connected.size() && m_connected[joystick];
    }
    bool isButtonPressed(uint32_t joystick, uint32_t button) const override
    {
        // find is used because operator[] would insert an entry and cannot be called in a const
        // method; a button no test has set reads as up.
        const auto found = m_buttons.find({joystick, button});
        return found != m_buttons.end() && found->second;
    }
    float getAxisPosition(uint32_t joystick, sf::Joystick::Axis axis) const override
    {
        const auto found = m_axes.find({joystick, axis});
        return found == m_axes.end() ? 0.0f : found->second;
    }

    // Indexes without a check, so joystick must be below sf::Joystick::Count. Disconnecting leaves
    // the held buttons and leaned axes in their maps.
    void connect(uint32_t joystick, bool connected = true) { m_connected[joystick] = connected; }
    void press(uint32_t joystick, uint32_t button, bool held = true) { m_buttons[{joystick, button}] = held; }
    void lean(uint32_t joystick, sf::Joystick::Axis axis, float position) { m_axes[{joystick, axis}] = position; }
    // Forgets the input of every joystick but keeps the connections, so the next poll sees the
    // same pad at rest rather than an unplugged one.
    void releaseAll()
    {
        m_buttons.clear();
        m_axes.clear();
    }

private:
    std::array<bool, sf::Joystick::Count> m_connected{};
    std::map<std::pair<uint32_t, uint32_t>, bool> m_buttons;
    std::map<std::pair<uint32_t, sf::Joystick::Axis>, float> m_axes;
};

// What one poll reported, as "+Up -Start".
std::string changesText(zv::Gamepad& pad)
{
    // Indexed by the numeric value of the control, so the entries must stay in the order of
    // zv::PadControl, and a new control needs a name here.
    static const char* names[] = {"Up", "Down", "Left", "Right", "Start", "Back", "Pause"};
    zv::Gamepad::Changes changes;
    // Only the first count entries of changes are read.
    const int32_t count = pad.poll(changes);
    std::string text;
    for (int32_t i = 0; i < count; ++i)
    {
        // The text keeps the order in which poll reported the changes, so the comparisons below
        // pin that order too.
        text += (text.empty() ? "" : " ") + std::string(changes[static_cast<size_t>(i)].pressed ? "+" : "-") +
                names[static_cast<int32_t>(changes[static_cast<size_t>(i)].control)];
    }
    return text;
}

TEST(Gamepad, HatSticksAndButtonsGiveTheGamesControls)
{
    struct Case
    {
        const char* name;
        std::vector<uint32_t> buttons;
        std::vector<std::pair<sf::Joystick::Axis, float>> axes;
        const char* pressed;
    };
    // The two vertical axes have opposite signs: PovY at 100 is up, while Y at -100 is up.
    const std::vector<Case> cases = {
        {"nothing held", {}, {}, ""},
        {"hat up", {}, {{sf::Joystick::PovY, 100.0f}}, "+Up"},
        {"hat down and left", {}, {{sf::Joystick::PovY, -100.0f}, {sf::Joystick::PovX, -100.0f}}, "+Down +Left"},
        {"hat right", {}, {{sf::Joystick::PovX, 100.0f}}, "+Right"},
        {"stick up", {}, {{sf::Joystick::Y, -100.0f}}, "+Up"},
        {"stick down-right", {}, {{sf::Joystick::Y, 70.0f}, {sf::Joystick::X, 70.0f}}, "+Down +Right"},
        {"stick inside the dead zone", {}, {{sf::Joystick::X, -29.0f}, {sf::Joystick::Y, 29.0f}}, ""},
        {"stick leaning but not past halfway", {}, {{sf::Joystick::X, 49.0f}}, ""},
        {"the right stick and triggers do nothing",
         {},
         {{sf::Joystick::U, 100.0f}, {sf::Joystick::R, -100.0f}, {sf::Joystick::Z, 100.0f}},
         ""},
        {"button 0 starts", {0}, {}, "+Start"},
        {"button 6 goes back", {6}, {}, "+Back"},
        {"button 7 pauses", {7}, {}, "+Pause"},
        {"other buttons do nothing", {1, 2, 3, 4, 5, 8, 9}, {}, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new fake and pad for each case, so nothing held in one case shows up as a change in
        // the next.
        FakeJoysticks joysticks;
        joysticks.connect(0);
        zv::Gamepad pad(joysticks);
        for (const uint32_t button : c.buttons)
        {
            joysticks.press(0, button);
        }
        for (const auto& [axis, position] : c.axes)
        {
            joysticks.lean(0, axis, position);
        }
        EXPECT_EQ(changesText(pad), c.pressed);
        // Held, nothing new; let go, each released once.
        EXPECT_EQ(changesText(pad), "");
        joysticks.releaseAll();
        std::string released = c.pressed;
        // Turns "+Down +Left" into "-Down -Left": the releases are expected in the same order as
        // the presses, and a case that pressed nothing expects nothing.
        for (char& ch : released)
        {
            ch = ch == '+' ? '-' : ch;
        }
        EXPECT_EQ(changesText(pad), released);
    }
}

TEST(Gamepad, AStickHeldNearTheEdgeDoesNotFlicker)
{
    FakeJoysticks joysticks;
    joysticks.connect(0);
    zv::Gamepad pad(joysticks);
    // One pad lives through the whole sequence, so the answer depends on what came before: 45 does
    // not press Right, 55 does, and 45 and 35 then keep it held. Only 25 releases it, after which
    // 45 again presses nothing.
    const std::vector<std::pair<float, const char*>> leans = {
        {45.0f, ""}, {55.0f, "+Right"}, {45.0f, ""}, {35.0f, ""}, {55.0f, ""}, {25.0f, "-Right"}, {45.0f, ""},
    };
    for (const auto& [position, change] : leans)
    {
        SCOPED_TRACE(position);
        joysticks.lean(0, sf::Joystick::X, position);
        EXPECT_EQ(changesText(pad), change);
    }
}

TEST(Gamepad, TheHatAndTheStickTogetherHoldOneControl)
{
    FakeJoysticks joysticks;
    joysticks.connect(0);
    zv::Gamepad pad(joysticks);
    joysticks.lean(0, sf::Joystick::PovX, -100.0f);
    EXPECT_EQ(changesText(pad), "+Left");
    // The stick takes over before the hat is let go and no poll comes between, so Left always has
    // one source holding it.
    joysticks.lean(0, sf::Joystick::X, -100.0f);
    joysticks.lean(0, sf::Joystick::PovX, 0.0f);
    EXPECT_EQ(changesText(pad), "");
    // An empty change list alone does not tell whether Left is held or up; this does.
    EXPECT_TRUE(pad.isHeld(zv::PadControl::Left));
    joysticks.lean(0, sf::Joystick::X, 0.0f);
    EXPECT_EQ(changesText(pad), "-Left");
}

TEST(Gamepad, TheFirstConnectedPadCountsAndUnpluggingReleasesWhatItHeld)
{
    FakeJoysticks joysticks;
    zv::Gamepad pad(joysticks);
    joysticks.press(2, 0);
    joysticks.lean(2, sf::Joystick::PovY, 100.0f);
    EXPECT_EQ(changesText(pad), "") << "no pad connected";
    joysticks.connect(2);
    // Joystick 3 holds button 7 but stays unread while the lower-numbered joystick 2 is connected,
    // so no "+Pause" comes yet.
    joysticks.press(3, 7);
    joysticks.connect(3);
    EXPECT_EQ(changesText(pad), "+Up +Start");
    // The fake still has button 0 and the hat of joystick 2 set, so the releases can come only
    // from the lost connection.
    joysticks.connect(2, false);
    EXPECT_EQ(changesText(pad), "-Up -Start +Pause") << "the next pad takes over";
    joysticks.connect(3, false);
    EXPECT_EQ(changesText(pad), "-Pause");
    EXPECT_FALSE(pad.isHeld(zv::PadControl::Pause));
}

} // namespace
