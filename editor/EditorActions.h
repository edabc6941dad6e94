// SPDX-License-Identifier: MIT
#pragma once

#include "ActionMap.h"

#include <cstdint>

namespace zv
{
class Event;
}

// What a key does in the level editor; the values are ids in the editor's action map, apart from
// the game's (GameAction) so that a settings file's names can never reach them.
enum class EditorAction : zv::ActionId
{
    Up = 32,
    Left = 33,
    Down = 34,
    Right = 35,
    Backspace = 36,
    Delete = 37,
    Newline = 38,
    Help = 39,
    Agent = 40,
    Guard = 41,
    Waypoint = 42,
    NextGuard = 43,
    Goal = 44,
    Remove = 45,
    Preview = 46,
    Check = 47,
    Play = 48,
    Control = 49, // held with the three below
    Save = 50,
    Undo = 51,
    Redo = 52,
    Leave = 53,
    Yes = 54,
    No = 55,
    Camera = 56,
    Shift = 57, // held with an arrow: nudges a waypoint half a cell
    Mark = 58,  // with Control, as the four below
    Rectangle = 59,
    Line = 60,
    Copy = 61,
    Paste = 62,
    Restore = 63, // kept unsaved work, offered at the next open
    Discard = 64,
    Export = 65, // with Control: the player's levels as one pack
};

// The editor's keys, one fixed row per action in EditorAction order: what its help lists is what
// works, whatever the player's settings give the game's keys.
const zv::ActionBinding* editorActionRows();
int32_t editorActionCount();

// The editor's one action map, made from those rows; nothing changes it.
const zv::ActionMap& editorActions();

// Whether event is a press of one of action's keys.
bool isEditorPress(const zv::Event& event, EditorAction action);
// Whether one of action's keys is held down now.
bool isEditorHeld(EditorAction action);
