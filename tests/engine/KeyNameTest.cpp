// SPDX-License-Identifier: MIT
#include "KeyName.h"

#include "Gamepad.h"
#include "Key.h"
#include "MouseButton.h"

#include <SFML/Window/Keyboard.hpp>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{

// Checks the mapping between key codes and key names in both directions: keyName gives nullptr for
// a number that is no key, and keyFromName gives -1 for a text that is no name. Gamepad controls
// take part as keys too, with codes that padKey supplies. One test walks every code there and
// back, one pins chosen codes to fixed numbers and names, and one covers how loosely a name may be
// written.
TEST(KeyName, EveryKeyCodeHasOneNameThatLeadsBackToIt)
{
    // Shared by both loops, so a pad control may not reuse the name of a keyboard key either.
    std::set<std::string> seen;
    for (int32_t key = 0; key < sf::Keyboard::KeyCount; ++key)
    {
        SCOPED_TRACE(key);
        const char* name = zv::keyName(key);
        // Must stop the test here, since building a std::string from a null name below is
        // undefined.
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(zv::keyFromName(name), key);
        EXPECT_TRUE(seen.insert(name).second) << name << " names two keys";
        EXPECT_EQ(std::string(name).find_first_of(" =#\t"), std::string::npos) << name;
    }
    for (int32_t control = 0; control < zv::PAD_CONTROL_COUNT; ++control)
    {
        const int32_t key = zv::padKey(static_cast<zv::PadControl>(control));
        SCOPED_TRACE(key);
        ASSERT_NE(zv::keyName(key), nullptr);
        EXPECT_EQ(zv::keyFromName(zv::keyName(key)), key);
        EXPECT_TRUE(seen.insert(zv::keyName(key)).second);
    }
    // The numbers just outside the two ranges have no name: keyboard codes end at KeyCount - 1,
    // and pad codes end at PAD_KEY_FIRST + PAD_CONTROL_COUNT - 1.
    EXPECT_EQ(zv::keyName(sf::Keyboard::Unknown), nullptr);
    EXPECT_EQ(zv::keyName(sf::Keyboard::KeyCount), nullptr);
    EXPECT_EQ(zv::keyName(zv::PAD_KEY_FIRST - 1), nullptr);
    EXPECT_EQ(zv::keyName(zv::PAD_KEY_FIRST + zv::PAD_CONTROL_COUNT), nullptr);
}

// The engine's codes are the numbers keyboard and mouse events carry, and each key's name in a
// settings file is its code's.
TEST(KeyCodes, AreTheEventsNumbersUnderTheirSettingsNames)
{
    struct Case
    {
        int32_t code;
        int32_t number;
        const char* name;
    };
    // The numbers are written out rather than taken from SFML, so a shift in the numbering fails
    // here even if both sides move together.
    const Case cases[] = {
        {zv::Key::A, 0, "A"},
        {zv::Key::D, 3, "D"},
        {zv::Key::Q, 16, "Q"},
        {zv::Key::S, 18, "S"},
        {zv::Key::W, 22, "W"},
        {zv::Key::Num0, 26, "0"},
        {zv::Key::Escape, 36, "Escape"},
        {zv::Key::LeftControl, 37, "LeftControl"},
        {zv::Key::RightShift, 42, "RightShift"},
        {zv::Key::Space, 57, "Space"},
        {zv::Key::Enter, 58, "Enter"},
        {zv::Key::NumpadPlus, 67, "NumpadPlus"},
        {zv::Key::Up, 73, "Up"},
        {zv::Key::F1, 85, "F1"},
        {zv::Key::Pause, 100, "Pause"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.code, c.number);
        ASSERT_NE(zv::keyName(c.code), nullptr);
        EXPECT_STREQ(zv::keyName(c.code), c.name);
    }
    EXPECT_EQ(zv::Key::Count, sf::Keyboard::KeyCount);
    EXPECT_EQ(zv::keyName(zv::Key::Unknown), nullptr);
    EXPECT_EQ(zv::MouseButton::Left, 0);
    EXPECT_EQ(zv::MouseButton::Right, 1);
    EXPECT_EQ(zv::MouseButton::Middle, 2);
}

TEST(KeyName, NamesAreReadIgnoringCaseAndMatchTheKeys)
{
    struct Case
    {
        const char* name;
        int32_t key;
    };
    // The keyboard's "Pause" and the pad's Pause control are different keys, the latter being
    // named "padstart" here. Only letter case is forgiven: "W " is not trimmed, and "Spacebar"
    // does not match on its first five letters.
    const Case cases[] = {
        {"W", sf::Keyboard::W},
        {"w", sf::Keyboard::W},
        {"space", sf::Keyboard::Space},
        {"Escape", sf::Keyboard::Escape},
        {"UP", sf::Keyboard::Up},
        {"3", sf::Keyboard::Num3},
        {"Numpad3", sf::Keyboard::Numpad3},
        {"F11", sf::Keyboard::F11},
        {"LeftShift", sf::Keyboard::LShift},
        {"Enter", sf::Keyboard::Enter},
        {"padstart", zv::padKey(zv::PadControl::Pause)},
        {"PadA", zv::padKey(zv::PadControl::Start)},
        {"NumpadPlus", sf::Keyboard::Add},
        {"Pause", sf::Keyboard::Pause},
        {"", -1},
        {"Jump", -1},
        {"W ", -1},
        {"Spacebar", -1},
        {"F16", -1},
        {"Unknown", -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(zv::keyFromName(c.name), c.key);
    }
}

} // namespace
