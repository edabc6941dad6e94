// SPDX-License-Identifier: MIT
#pragma once

#include "ActionMap.h"

#include <cstdint>
#include <string>

namespace zv
{
class Event;
}

// What a key can do in the game; the values are ids in the game's action map.
enum class GameAction : zv::ActionId
{
    MoveUp = 0,
    MoveLeft = 1,
    MoveDown = 2,
    MoveRight = 3,
    Start = 4,    // start a game on the title; back to the title from the win screen
    Back = 5,     // give up a game; quit on the title
    Pause = 6,    // pause and resume a game
    Restart = 7,  // start the level again at once
    Continue = 8, // on the title: a game at the furthest level reached
    Mute = 9,     // all sound off and on, anywhere
    Fullscreen = 10,
    Ghosts = 11,        // the ghost of a level's best run shown or not, anywhere
    Options = 12,       // the options screen, from the title or a pause
    OptionsCancel = 13, // fixed: leaves the wait for a key to bind, which any other key ends
    // The screens that explain the game.
    Help = 16,   // the keys bound, shown and hidden, on the game's screens
    Levels = 17, // on the title: the levels reached, to play one or view its best run
    View = 18,   // on the levels screen: the chosen level's kept best run played back
};

// The game's default keys, one row per action in GameAction order.
const zv::ActionBinding* defaultGameActions();
int32_t defaultGameActionCount();

// The fixed rows of a program built above the game, with keys of its own: a settings file line
// naming one of them is read as a fixed action's (kept, changing no key) rather than reported as
// unknown. Borrowed: the rows must outlive every settings file read. A name the game's table has
// too is a programmer's mistake: it asserts, and the rows are not taken.
void setOuterActions(const zv::ActionBinding* rows, int32_t count);
// Whether a settings file's name is an action: of the game's table or of those outer rows.
bool isActionName(const std::string& name);

// The game's one action map, which the screens and the player read; it holds the defaults until
// something replaces them.
zv::ActionMap& gameActions();

// Whether event is a press of a key bound to action in the game's map.
bool isActionPress(const zv::Event& event, GameAction action);
// Whether key is bound to action in the game's map.
bool isActionKey(GameAction action, int32_t key);
// Whether one of action's keys is held down now.
bool isActionHeld(GameAction action);
// The name of the action's first key in the game's map, for texts that tell the player which key
// to press ("P"); "(no key)" for an action left without one.
std::string actionKeyName(GameAction action);
// The same in another map.
std::string actionKeyName(const zv::ActionMap& map, GameAction action);
// A map that always holds the defaults, for texts that tell whether the keys differ from them.
const zv::ActionMap& defaultActionMap();
// "W A S D": the first keys of up, left, down and right in map.
std::string moveKeysText(const zv::ActionMap& map);
