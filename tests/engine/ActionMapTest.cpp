// SPDX-License-Identifier: MIT
#include "ActionMap.h"

#include "EventKeyboard.h"
#include "EventMouse.h"

#include <SFML/Window/Keyboard.hpp>

#include <gtest/gtest.h>

#include <vector>

namespace
{

using zv::ActionBinding;
using zv::ActionMap;
using zv::NO_KEY;
using Key = sf::Keyboard;

constexpr zv::ActionId GO = 3;
constexpr zv::ActionId STOP = 7;
constexpr zv::ActionId EDIT = 9;

const ActionBinding TABLE[] = {
    {GO, "go", {Key::Space, Key::Enter, NO_KEY, NO_KEY}, false},
    {STOP, "stop", {Key::Q, Key::Space, NO_KEY, NO_KEY}, false},
    {EDIT, "edit", {Key::E, NO_KEY, NO_KEY, NO_KEY}, true},
};

TEST(ActionMap, KeysTriggerTheActionsTheirRowsName)
{
    const ActionMap map(TABLE, 3);
    ASSERT_EQ(map.getCount(), 3);
    EXPECT_TRUE(map.isKeyFor(GO, Key::Enter));
    EXPECT_TRUE(map.isKeyFor(GO, Key::Space));
    EXPECT_TRUE(map.isKeyFor(STOP, Key::Space)) << "a key may trigger several actions";
    EXPECT_FALSE(map.isKeyFor(GO, Key::Q));
    EXPECT_FALSE(map.isKeyFor(GO, NO_KEY)) << "an unused slot is no key";
    EXPECT_FALSE(map.isKeyFor(42, Key::Space)) << "an action not in the table has no keys";
    EXPECT_EQ(map.findByName("stop"), map.find(STOP));
    EXPECT_EQ(map.findByName("Stop"), nullptr);
    EXPECT_EQ(map.find(5), nullptr);
    EXPECT_EQ(map.getBinding(2).action, EDIT);
}

TEST(ActionMap, OnlyAKeyboardPressOfABoundKeyIsAPress)
{
    const ActionMap map(TABLE, 3);
    struct Case
    {
        const char* what;
        const zv::Event& event;
        bool press;
    };
    const zv::EventKeyboard enter(zv::KeyboardAction::Pressed, Key::Enter);
    const zv::EventKeyboard released(zv::KeyboardAction::Released, Key::Enter);
    const zv::EventKeyboard other(zv::KeyboardAction::Pressed, Key::Q);
    const zv::EventMouse mouse(zv::MouseAction::ButtonPressed, 0, zv::Vector(1.0f, 1.0f));
    zv::Event namedLikeAKey;
    namedLikeAKey.setTypeName(zv::KEYBOARD_EVENT);
    const Case cases[] = {{"the press", enter, true},
                          {"its release", released, false},
                          {"another key", other, false},
                          {"a mouse button", mouse, false},
                          {"a bare event named as a key event", namedLikeAKey, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(map.isPress(c.event, GO), c.press);
    }
}

TEST(ActionMap, RebindingReplacesKeysAndRefusesWhatItCannotHold)
{
    ActionMap map(TABLE, 3);
    const int32_t one[] = {Key::Escape};
    ASSERT_EQ(map.setKeys(STOP, one, 1), 0);
    EXPECT_TRUE(map.isKeyFor(STOP, Key::Escape));
    EXPECT_FALSE(map.isKeyFor(STOP, Key::Q));
    EXPECT_FALSE(map.isKeyFor(STOP, Key::Space));

    const int32_t five[] = {Key::A, Key::B, Key::C, Key::D, Key::E};
    struct Case
    {
        const char* what;
        zv::ActionId action;
        int32_t count;
    };
    const Case refused[] = {{"a fixed action", EDIT, 1}, {"an unknown action", 42, 1}, {"too many keys", GO, 5}};
    for (const Case& c : refused)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(map.setKeys(c.action, five, c.count), -1);
    }
    EXPECT_TRUE(map.isKeyFor(EDIT, Key::E));
    EXPECT_TRUE(map.isKeyFor(GO, Key::Enter));
    EXPECT_FALSE(map.isKeyFor(GO, Key::A));
}

TEST(ActionMap, ABadTableIsRefusedAndTheOldOneKept)
{
    ActionMap map(TABLE, 3);
    const ActionBinding twice[] = {TABLE[0], TABLE[0]};
    ActionBinding negative = TABLE[1];
    negative.action = -2;
    const std::vector<ActionBinding> tooMany(zv::MAX_ACTIONS + 1);
    EXPECT_EQ(map.setTable(twice, 2), -1);
    EXPECT_EQ(map.setTable(&negative, 1), -1);
    EXPECT_EQ(map.setTable(tooMany.data(), static_cast<int32_t>(tooMany.size())), -1);
    EXPECT_EQ(map.getCount(), 3);
    EXPECT_TRUE(map.isKeyFor(STOP, Key::Q));
    EXPECT_EQ(ActionMap(twice, 2).getCount(), 0);
    EXPECT_EQ(map.setTable(TABLE, 1), 0);
    EXPECT_EQ(map.find(STOP), nullptr);
}

} // namespace
