// SPDX-License-Identifier: MIT
#include "GameActions.h"

#include "Gamepad.h"
#include "KeyName.h"

#include <SFML/Window/Keyboard.hpp>

namespace
{

using Key = sf::Keyboard;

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
};

constexpr int32_t DEFAULT_ACTION_COUNT = static_cast<int32_t>(sizeof DEFAULT_ACTIONS / sizeof DEFAULT_ACTIONS[0]);

} // namespace

const zv::ActionBinding* defaultGameActions()
{
    return DEFAULT_ACTIONS;
}

int32_t defaultGameActionCount()
{
    return DEFAULT_ACTION_COUNT;
}

zv::ActionMap& gameActions()
{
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
    const zv::ActionBinding* row = gameActions().find(static_cast<zv::ActionId>(action));
    if (row != nullptr)
    {
        for (const int32_t key : row->keys)
        {
            if (const char* name = zv::keyName(key))
            {
                return name;
            }
        }
    }
    return "(no key)";
}
