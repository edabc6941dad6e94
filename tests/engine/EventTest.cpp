// SPDX-License-Identifier: MIT
#include "Event.h"

#include "EventCollision.h"
#include "EventGameover.h"
#include "EventKeyboard.h"
#include "EventMouse.h"
#include "EventOut.h"
#include "EventStep.h"
#include "EventWin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Makes one event of each kind and reads its type name back through a base class pointer, then
// checks that the values given to the step, keyboard and mouse constructors come back from their
// getters.
TEST(EventTypeNames, EveryKindCarriesItsOwnName)
{
    const zv::Event bare;
    const zv::EventStep step(4);
    const zv::EventCollision collision(nullptr, nullptr, zv::Vector(1.0f, 2.0f));
    const zv::EventOut out;
    const zv::EventKeyboard keyboard(zv::KeyboardAction::Released, 16);
    const zv::EventMouse mouse(zv::MouseAction::Moved, -1, zv::Vector(3.0f, 4.0f));
    const EventGameover gameover;
    const EventWin win;
    // The table keeps the addresses of the locals above, so they must outlive it. Going through
    // zv::Event pointers tests the name a handler sees when it only knows the base type.
    const std::vector<std::pair<const zv::Event*, std::string>> cases = {
        {&bare, "zv::undefined"},    {&step, "zv::step"},   {&collision, "zv::collision"}, {&out, "zv::out"},
        {&keyboard, "zv::keyboard"}, {&mouse, "zv::mouse"}, {&gameover, "zv::gameover"},   {&win, ""},
    };
    for (const auto& [event, name] : cases)
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(event->getTypeName(), name);
        // Only the win event may have the empty name that win handlers look for.
        EXPECT_EQ(event->getTypeName().empty(), event == &win);
    }
    EXPECT_EQ(step.getStepCount(), 4);
    EXPECT_EQ(keyboard.getKey(), 16);
    // The casts pin the enumerators' numeric values: Released here and Moved below must both be 1,
    // so reordering either enum fails the test.
    EXPECT_EQ(static_cast<int>(keyboard.getAction()), 1);
    EXPECT_EQ(mouse.getButton(), -1);
    EXPECT_EQ(static_cast<int>(mouse.getAction()), 1);
}

} // namespace
