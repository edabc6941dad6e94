// SPDX-License-Identifier: MIT
#include "EditorActions.h"

#include "Key.h"

namespace
{

using Key = zv::Key;

// Makes a row for an action with a single key; the other three key slots are filled with NO_KEY.
// Control and Shift have a left and a right key, so their rows are written out in full below.
zv::ActionBinding fixedKey(EditorAction action, const char* name, int32_t key)
{
    return {static_cast<zv::ActionId>(action), name, {key, zv::NO_KEY, zv::NO_KEY, zv::NO_KEY}, true};
}

// Two keys serve two actions each: Y is Redo and Yes, R is Rectangle and Restore. The table does
// not tell them apart, so the code that asks must know from its own state, or from Control being
// held, which one is meant.
const zv::ActionBinding EDITOR_ACTIONS[] = {
    fixedKey(EditorAction::Up, "editor-up", Key::Up),
    fixedKey(EditorAction::Left, "editor-left", Key::Left),
    fixedKey(EditorAction::Down, "editor-down", Key::Down),
    fixedKey(EditorAction::Right, "editor-right", Key::Right),
    fixedKey(EditorAction::Backspace, "editor-backspace", Key::Backspace),
    fixedKey(EditorAction::Delete, "editor-delete", Key::Delete),
    fixedKey(EditorAction::Newline, "editor-newline", Key::Enter),
    fixedKey(EditorAction::Help, "editor-help", Key::F1),
    fixedKey(EditorAction::Agent, "editor-agent", Key::F2),
    fixedKey(EditorAction::Guard, "editor-guard", Key::F3),
    fixedKey(EditorAction::Waypoint, "editor-waypoint", Key::F4),
    fixedKey(EditorAction::NextGuard, "editor-next-guard", Key::Tab),
    fixedKey(EditorAction::Goal, "editor-goal", Key::F5),
    fixedKey(EditorAction::Remove, "editor-remove", Key::F6),
    fixedKey(EditorAction::Preview, "editor-preview", Key::F7),
    fixedKey(EditorAction::Check, "editor-check", Key::F8),
    fixedKey(EditorAction::Play, "editor-play", Key::F9),
    {static_cast<zv::ActionId>(EditorAction::Control),
     "editor-control",
     {Key::LeftControl, Key::RightControl, zv::NO_KEY, zv::NO_KEY},
     true},
    fixedKey(EditorAction::Save, "editor-save", Key::S),
    fixedKey(EditorAction::Undo, "editor-undo", Key::Z),
    fixedKey(EditorAction::Redo, "editor-redo", Key::Y),
    fixedKey(EditorAction::Leave, "editor-leave", Key::Escape),
    fixedKey(EditorAction::Yes, "editor-yes", Key::Y),
    fixedKey(EditorAction::No, "editor-no", Key::N),
    fixedKey(EditorAction::Camera, "editor-camera", Key::F10),
    {static_cast<zv::ActionId>(EditorAction::Shift),
     "editor-shift",
     {Key::LeftShift, Key::RightShift, zv::NO_KEY, zv::NO_KEY},
     true},
    fixedKey(EditorAction::Mark, "editor-mark", Key::M),
    fixedKey(EditorAction::Rectangle, "editor-rectangle", Key::R),
    fixedKey(EditorAction::Line, "editor-line", Key::L),
    fixedKey(EditorAction::Copy, "editor-copy", Key::C),
    fixedKey(EditorAction::Paste, "editor-paste", Key::V),
    fixedKey(EditorAction::Restore, "editor-restore", Key::R),
    fixedKey(EditorAction::Discard, "editor-discard", Key::D),
    fixedKey(EditorAction::Export, "editor-export", Key::E),
};

// Taken from the array's size, so a new row is counted by itself. It still needs its EditorAction
// value at the matching place: ids run from 32 (row 0) to 65 (row 33).
constexpr int32_t EDITOR_ACTION_COUNT = static_cast<int32_t>(sizeof EDITOR_ACTIONS / sizeof EDITOR_ACTIONS[0]);

} // namespace

const zv::ActionBinding* editorActionRows()
{
    // No row marks the end of the array; a caller walks it with editorActionCount() as the bound.
    return EDITOR_ACTIONS;
}

int32_t editorActionCount()
{
    return EDITOR_ACTION_COUNT;
}

const zv::ActionMap& editorActions()
{
    // Built from the rows at the first call and kept until the program ends, so references handed
    // out stay valid and each caller shares one map.
    static const zv::ActionMap map(EDITOR_ACTIONS, EDITOR_ACTION_COUNT);
    return map;
}

bool isEditorPress(const zv::Event& event, EditorAction action)
{
    // The Save row holds S alone and says nothing of Control, so a caller that wants Control+S
    // also has to ask isEditorHeld(EditorAction::Control).
    return editorActions().isPress(event, static_cast<zv::ActionId>(action));
}

bool isEditorHeld(EditorAction action)
{
    return editorActions().isHeld(static_cast<zv::ActionId>(action));
}
