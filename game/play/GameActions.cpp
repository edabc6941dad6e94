// SPDX-License-Identifier: MIT
#include "GameActions.h"

#include "Assert.h"
#include "Gamepad.h"
#include "Key.h"
#include "KeyName.h"

namespace
{

using Key = zv::Key;

// A key that cannot be rebound.
zv::ActionBinding fixedKey(GameAction action, const char* name, int32_t key)
{
    // The key goes in the first of the four slots and the rest stay empty; the closing true marks
    // the row as fixed, where the rebindable rows of the table below pass false.
    return {static_cast<zv::ActionId>(action), name, {key, zv::NO_KEY, zv::NO_KEY, zv::NO_KEY}, true};
}

// Turns a pad control into a key number, so that pad and keyboard keys can sit side by side in one
// row's slots.
constexpr int32_t pad(zv::PadControl control)
{
    return zv::padKey(control);
}

// The pad's controls are keys past the keyboard's (Gamepad.h): its D-pad and left stick move,
// button 0 (A) starts, 6 (Back) goes back, 7 (Start) pauses.
const zv::ActionBinding DEFAULT_ACTIONS[] = {
    {static_cast<zv::ActionId>(GameAction::MoveUp),
     "up",
     {Key::W, Key::Up, pad(zv::PadControl::Up), zv::NO_KEY},
     false},
    {static_cast<zv::ActionId>(GameAction::MoveLeft),
     "left",
     {Key::A, Key::Left, pad(zv::PadControl::Left), zv::NO_KEY},
     false},
    {static_cast<zv::ActionId>(GameAction::MoveDown),
     "down",
     {Key::S, Key::Down, pad(zv::PadControl::Down), zv::NO_KEY},
     false},
    {static_cast<zv::ActionId>(GameAction::MoveRight),
     "right",
     {Key::D, Key::Right, pad(zv::PadControl::Right), zv::NO_KEY},
     false},
    {static_cast<zv::ActionId>(GameAction::Start),
     "start",
     {Key::Space, pad(zv::PadControl::Start), zv::NO_KEY, zv::NO_KEY},
     false},
    {static_cast<zv::ActionId>(GameAction::Back),
     "back",
     {Key::Q, pad(zv::PadControl::Back), zv::NO_KEY, zv::NO_KEY},
     false},
    {static_cast<zv::ActionId>(GameAction::Pause),
     "pause",
     {Key::P, Key::Escape, pad(zv::PadControl::Pause), zv::NO_KEY},
     false},
    {static_cast<zv::ActionId>(GameAction::Restart), "restart", {Key::R, zv::NO_KEY, zv::NO_KEY, zv::NO_KEY}, false},
    {static_cast<zv::ActionId>(GameAction::Continue), "continue", {Key::C, zv::NO_KEY, zv::NO_KEY, zv::NO_KEY}, false},
    {static_cast<zv::ActionId>(GameAction::Mute), "mute", {Key::M, zv::NO_KEY, zv::NO_KEY, zv::NO_KEY}, false},
    {static_cast<zv::ActionId>(GameAction::Fullscreen),
     "fullscreen",
     {Key::F11, zv::NO_KEY, zv::NO_KEY, zv::NO_KEY},
     false},
    // Not "ghost": that is the setting that remembers what the key chose.
    {static_cast<zv::ActionId>(GameAction::Ghosts), "ghosts", {Key::G, zv::NO_KEY, zv::NO_KEY, zv::NO_KEY}, false},
    {static_cast<zv::ActionId>(GameAction::Options), "options", {Key::O, zv::NO_KEY, zv::NO_KEY, zv::NO_KEY}, false},
    {static_cast<zv::ActionId>(GameAction::Help), "help", {Key::F1, zv::NO_KEY, zv::NO_KEY, zv::NO_KEY}, false},
    {static_cast<zv::ActionId>(GameAction::Levels), "levels", {Key::L, zv::NO_KEY, zv::NO_KEY, zv::NO_KEY}, false},
    {static_cast<zv::ActionId>(GameAction::View), "view", {Key::V, zv::NO_KEY, zv::NO_KEY, zv::NO_KEY}, false},
    fixedKey(GameAction::OptionsCancel, "options-cancel", Key::Escape),
};

// Taken from the table itself, so a new row is counted without an edit here. It counts rows and is
// no bound for ids: there are 17 rows, yet View has id 18, because 14 and 15 are unused.
constexpr int32_t DEFAULT_ACTION_COUNT = static_cast<int32_t>(sizeof DEFAULT_ACTIONS / sizeof DEFAULT_ACTIONS[0]);

// Null with a count of 0 until setOuterActions takes a table; hasName then runs no turn of its
// loop and never reads the pointer.
const zv::ActionBinding* outerRows = nullptr; // borrowed from the program above, which keeps them
int32_t outerCount = 0;

// Compares the text of the names, not their addresses, and case counts: "Up" does not match "up".
// Each row needs a non-null name.
bool hasName(const zv::ActionBinding* rows, int32_t count, const std::string& name)
{
    for (int32_t i = 0; i < count; ++i)
    {
        if (name == rows[i].name)
        {
            return true;
        }
    }
    return false;
}

} // namespace

const zv::ActionBinding* defaultGameActions()
{
    return DEFAULT_ACTIONS;
}

int32_t defaultGameActionCount()
{
    return DEFAULT_ACTION_COUNT;
}

// Checks every row before storing anything, so a clash in the last row leaves the earlier outer
// table, or none, fully in place.
void setOuterActions(const zv::ActionBinding* rows, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
    {
        const bool shared = hasName(DEFAULT_ACTIONS, DEFAULT_ACTION_COUNT, rows[i].name);
        ZV_ASSERT(!shared, (std::string("an outer action has a name of the game's: ") + rows[i].name).c_str());
        // Still refuses the table where the assertion lets the program run on.
        if (shared)
        {
            return;
        }
    }
    // Pointer and count change together, since isActionName walks one by the other. A second call
    // replaces the first table rather than adding to it.
    outerRows = rows;
    outerCount = count;
}

bool isActionName(const std::string& name)
{
    return hasName(DEFAULT_ACTIONS, DEFAULT_ACTION_COUNT, name) || hasName(outerRows, outerCount, name);
}

zv::ActionMap& gameActions()
{
    // Built from the defaults on the first call and shared from then on, so a key changed through
    // this reference shows at once in isActionPress, isActionKey and isActionHeld.
    static zv::ActionMap map(DEFAULT_ACTIONS, DEFAULT_ACTION_COUNT);
    return map;
}

bool isActionPress(const zv::Event& event, GameAction action)
{
    return gameActions().isPress(event, static_cast<zv::ActionId>(action));
}

bool isActionKey(GameAction action, int32_t key)
{
    return gameActions().isKeyFor(static_cast<zv::ActionId>(action), key);
}

std::string actionKeyName(GameAction action)
{
    return actionKeyName(gameActions(), action);
}

const zv::ActionMap& defaultActionMap()
{
    // A second map, apart from the one in gameActions, so rebinding there leaves it alone.
    // Course::addKeyHints compares the move keys of both and adds no hints when they read the
    // same.
    static const zv::ActionMap map(DEFAULT_ACTIONS, DEFAULT_ACTION_COUNT);
    return map;
}

std::string moveKeysText(const zv::ActionMap& map)
{
    // Only the first named key of each direction shows, so changing a later slot leaves the text
    // as it was. A direction without a key still takes its place, as in "(no key) A S D".
    return actionKeyName(map, GameAction::MoveUp) + " " + actionKeyName(map, GameAction::MoveLeft) + " " +
           actionKeyName(map, GameAction::MoveDown) + " " + actionKeyName(map, GameAction::MoveRight);
}

std::string actionKeyName(const zv::ActionMap& map, GameAction action)
{
    const zv::ActionBinding* row = map.find(static_cast<zv::ActionId>(action));
    if (row != nullptr)
    {
        // Slots are tried in order and those without a name are skipped, so the result need not
        // come from the first: with P cleared from pause, Escape is named instead.
        for (const int32_t key : row->keys)
        {
            if (const char* name = zv::keyName(key))
            {
                return name;
            }
        }
    }
    // Reached both when the map has no row for the action and when none of its keys has a name.
    return "(no key)";
}

bool isActionHeld(GameAction action)
{
    return gameActions().isHeld(static_cast<zv::ActionId>(action));
}
