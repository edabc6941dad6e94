// SPDX-License-Identifier: MIT
#include "ActionMap.h"

#include "EventKeyboard.h"
#include "EventMouse.h"
#include "TestSupport.h"

#include <SFML/Window/Keyboard.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using zv::ActionBinding;
using zv::ActionMap;
using zv::NO_KEY;
using Key = sf::Keyboard;

// Drives ActionMap with a small fixed table of rows, each tying an action id and a name to key
// codes. The tests look keys and rows up, feed events to isPress, rebind keys with setKeys, and
// swap whole tables with setTable. Refused changes are followed by lookups showing that the old
// bindings still stand. Each map is built inside its test, so no rebinding carries over to
// another.
constexpr zv::ActionId GO = 3;
constexpr zv::ActionId STOP = 7;
constexpr zv::ActionId EDIT = 9;

// Row order matters: getBinding(2) expects EDIT, and the fault texts below quote row numbers.
// Space is in two rows on purpose, and the true in the last row makes setKeys refuse EDIT.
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
    // Both lookups must lead to the same row, as the pointers are compared. Names match by exact
    // case, and a miss gives nullptr.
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
        // A reference keeps the event's derived type, which a copy into zv::Event would slice off.
        // The events must therefore outlive the table of cases.
        const zv::Event& event;
        bool press;
    };
    const zv::EventKeyboard enter(zv::KeyboardAction::Pressed, Key::Enter);
    const zv::EventKeyboard released(zv::KeyboardAction::Released, Key::Enter);
    const zv::EventKeyboard other(zv::KeyboardAction::Pressed, Key::Q);
    const zv::EventMouse mouse(zv::MouseAction::ButtonPressed, 0, zv::Vector(1.0f, 1.0f));
    // This object has the keyboard type name but is no EventKeyboard, so the name alone must not
    // make it a press.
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
    // One key replaces the whole set: Q and Space both stop triggering STOP.
    ASSERT_EQ(map.setKeys(STOP, one, 1), 0);
    EXPECT_TRUE(map.isKeyFor(STOP, Key::Escape));
    EXPECT_FALSE(map.isKeyFor(STOP, Key::Q));
    EXPECT_FALSE(map.isKeyFor(STOP, Key::Space));

    // Five keys are one more than a row's four slots. The other two refusals pass a count of 1, so
    // only their action can be the reason.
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
    // A refusal changes nothing: GO has not even taken the first of the five keys.
    EXPECT_TRUE(map.isKeyFor(EDIT, Key::E));
    EXPECT_TRUE(map.isKeyFor(GO, Key::Enter));
    EXPECT_FALSE(map.isKeyFor(GO, Key::A));
}

// Each fault a table can have is named; setTable refuses it quietly and keeps the old table,
// while building a map of it is a programmer's mistake that asserts.
TEST(ActionMap, ABadTableIsNamedRefusedAndTheOldOneKept)
{
    struct Case
    {
        const char* what;
        std::vector<ActionBinding> rows;
        const char* fault;
    };
    ActionBinding negative = TABLE[1];
    negative.action = -2;
    ActionBinding nameless = TABLE[1];
    nameless.name = "";
    // It needs an id of its own, or it would repeat the 7 of row 1 as well as the name.
    ActionBinding sameName = TABLE[1];
    sameName.action = 12;
    sameName.name = "go";
    // Some tables have two faults, and the text expected fixes which is reported. Row 2 of the
    // first repeats both id 3 and "go", and the id is named; the 65 identical rows are refused for
    // their count.
    const Case cases[] = {
        {"an id twice", {TABLE[0], TABLE[1], TABLE[0]}, "row 2 (\"go\") has the action id 3 of row 0"},
        {"a name twice", {TABLE[0], TABLE[1], sameName}, "row 2 has the name \"go\" of row 0"},
        {"a negative id", {TABLE[0], negative}, "row 1 has the action id -2"},
        {"no name", {TABLE[0], nameless}, "row 1 has no name"},
        {"too many rows", std::vector<ActionBinding>(zv::MAX_ACTIONS + 1), "65 rows, where a table holds 0 to 64"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto count = static_cast<int32_t>(c.rows.size());
        EXPECT_EQ(ActionMap::findFault(c.rows.data(), count), c.fault);
        ActionMap map(TABLE, 3);
        // The catcher must exist before the constructor call below, whose failed assertion would
        // otherwise stop the program.
        zvtest::AssertCatcher asserts;
        EXPECT_EQ(map.setTable(c.rows.data(), count), -1);
        EXPECT_TRUE(asserts.take().empty()) << "a refusal the caller sees is no assertion";
        EXPECT_EQ(map.getCount(), 3);
        EXPECT_TRUE(map.isKeyFor(STOP, Key::Q));

        // A map built from a bad table ends up empty, without even the sound rows.
        EXPECT_EQ(ActionMap(c.rows.data(), count).getCount(), 0);
        EXPECT_EQ(asserts.take(),
                  zvtest::AssertCatcher::oneWhereChecked(std::string("an action table is not sound: ") + c.fault));
    }
    ActionMap map(TABLE, 3);
    EXPECT_EQ(ActionMap::findFault(TABLE, 3), "");
    // With a count of 1 only the GO row is taken, so STOP is gone: a new table replaces the old
    // one and is not merged into it.
    EXPECT_EQ(map.setTable(TABLE, 1), 0);
    EXPECT_EQ(map.find(STOP), nullptr);
}

// Unless a test catches them, failed assertions stop the program with their message; where they
// are compiled out the map is only empty.
TEST(AssertDeathTest, AFailedAssertionStopsWithItsMessage)
{
    const ActionBinding twice[] = {TABLE[0], TABLE[0]};
    if (zv::ASSERTS_ENABLED)
    {
        // The statement runs in a child process, so this one survives. The text is a regular
        // expression, where the dots match the parentheses around the name.
        EXPECT_DEATH(ActionMap(twice, 2),
                     "assertion failed: an action table is not sound: row 1 .\"go\". has the action id 3");
    }
    else
    {
        EXPECT_EQ(ActionMap(twice, 2).getCount(), 0);
    }
}

} // namespace
