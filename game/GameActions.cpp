// SPDX-License-Identifier: MIT
#include "GameActions.h"

#include <SFML/Window/Keyboard.hpp>

namespace
{

using Key = sf::Keyboard;

const zv::ActionBinding DEFAULT_ACTIONS[] = {
    {static_cast<zv::ActionId>(GameAction::MoveUp), "up", {Key::W, Key::Up, zv::NO_KEY, zv::NO_KEY}, false},
    {static_cast<zv::ActionId>(GameAction::MoveLeft), "left", {Key::A, Key::Left, zv::NO_KEY, zv::NO_KEY}, false},
    {static_cast<zv::ActionId>(GameAction::MoveDown), "down", {Key::S, Key::Down, zv::NO_KEY, zv::NO_KEY}, false},
    {static_cast<zv::ActionId>(GameAction::MoveRight), "right", {Key::D, Key::Right, zv::NO_KEY, zv::NO_KEY}, false},
    {static_cast<zv::ActionId>(GameAction::Start), "start", {Key::Space, zv::NO_KEY, zv::NO_KEY, zv::NO_KEY}, false},
    {static_cast<zv::ActionId>(GameAction::Back), "back", {Key::Q, zv::NO_KEY, zv::NO_KEY, zv::NO_KEY}, false},
    {static_cast<zv::ActionId>(GameAction::Pause), "pause", {Key::P, Key::Escape, zv::NO_KEY, zv::NO_KEY}, false},
    {static_cast<zv::ActionId>(GameAction::Restart), "restart", {Key::R, zv::NO_KEY, zv::NO_KEY, zv::NO_KEY}, false},
    {static_cast<zv::ActionId>(GameAction::Continue), "continue", {Key::C, zv::NO_KEY, zv::NO_KEY, zv::NO_KEY}, false},
    {static_cast<zv::ActionId>(GameAction::Mute), "mute", {Key::M, zv::NO_KEY, zv::NO_KEY, zv::NO_KEY}, false},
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
