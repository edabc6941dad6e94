// SPDX-License-Identifier: MIT
#include "GameActions.h"

#include "Gamepad.h"
#include "InputManager.h"
#include "Key.h"
#include "KeyName.h"

namespace
{

using Key = zv::Key;

// One of the editor's keys, which cannot be rebound.
zv::ActionBinding editorKey(GameAction action, const char* name, int32_t key)
{
    return {static_cast<zv::ActionId>(action), name, {key, zv::NO_KEY, zv::NO_KEY, zv::NO_KEY}, true};
}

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
    editorKey(GameAction::OptionsCancel, "options-cancel", Key::Escape),
    editorKey(GameAction::EditorUp, "editor-up", Key::Up),
    editorKey(GameAction::EditorLeft, "editor-left", Key::Left),
    editorKey(GameAction::EditorDown, "editor-down", Key::Down),
    editorKey(GameAction::EditorRight, "editor-right", Key::Right),
    editorKey(GameAction::EditorBackspace, "editor-backspace", Key::Backspace),
    editorKey(GameAction::EditorDelete, "editor-delete", Key::Delete),
    editorKey(GameAction::EditorNewline, "editor-newline", Key::Enter),
    editorKey(GameAction::EditorHelp, "editor-help", Key::F1),
    editorKey(GameAction::EditorAgent, "editor-agent", Key::F2),
    editorKey(GameAction::EditorGuard, "editor-guard", Key::F3),
    editorKey(GameAction::EditorWaypoint, "editor-waypoint", Key::F4),
    editorKey(GameAction::EditorNextGuard, "editor-next-guard", Key::Tab),
    editorKey(GameAction::EditorGoal, "editor-goal", Key::F5),
    editorKey(GameAction::EditorRemove, "editor-remove", Key::F6),
    editorKey(GameAction::EditorPreview, "editor-preview", Key::F7),
    editorKey(GameAction::EditorCheck, "editor-check", Key::F8),
    editorKey(GameAction::EditorPlay, "editor-play", Key::F9),
    {static_cast<zv::ActionId>(GameAction::EditorControl),
     "editor-control",
     {Key::LeftControl, Key::RightControl, zv::NO_KEY, zv::NO_KEY},
     true},
    editorKey(GameAction::EditorSave, "editor-save", Key::S),
    editorKey(GameAction::EditorUndo, "editor-undo", Key::Z),
    editorKey(GameAction::EditorRedo, "editor-redo", Key::Y),
    editorKey(GameAction::EditorLeave, "editor-leave", Key::Escape),
    editorKey(GameAction::EditorYes, "editor-yes", Key::Y),
    editorKey(GameAction::EditorNo, "editor-no", Key::N),
    editorKey(GameAction::EditorCamera, "editor-camera", Key::F10),
    {static_cast<zv::ActionId>(GameAction::EditorShift),
     "editor-shift",
     {Key::LeftShift, Key::RightShift, zv::NO_KEY, zv::NO_KEY},
     true},
    editorKey(GameAction::EditorMark, "editor-mark", Key::M),
    editorKey(GameAction::EditorRectangle, "editor-rectangle", Key::R),
    editorKey(GameAction::EditorLine, "editor-line", Key::L),
    editorKey(GameAction::EditorCopy, "editor-copy", Key::C),
    editorKey(GameAction::EditorPaste, "editor-paste", Key::V),
    editorKey(GameAction::EditorRestore, "editor-restore", Key::R),
    editorKey(GameAction::EditorDiscard, "editor-discard", Key::D),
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
    return actionKeyName(gameActions(), action);
}

const zv::ActionMap& defaultActionMap()
{
    static const zv::ActionMap map(DEFAULT_ACTIONS, DEFAULT_ACTION_COUNT);
    return map;
}

std::string moveKeysText(const zv::ActionMap& map)
{
    return actionKeyName(map, GameAction::MoveUp) + " " + actionKeyName(map, GameAction::MoveLeft) + " " +
           actionKeyName(map, GameAction::MoveDown) + " " + actionKeyName(map, GameAction::MoveRight);
}

std::string actionKeyName(const zv::ActionMap& map, GameAction action)
{
    const zv::ActionBinding* row = map.find(static_cast<zv::ActionId>(action));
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

bool isActionHeld(GameAction action)
{
    const zv::ActionBinding* row = gameActions().find(static_cast<zv::ActionId>(action));
    if (row == nullptr)
    {
        return false;
    }
    for (const int32_t key : row->keys)
    {
        if (key != zv::NO_KEY && zv::InputManager::instance().isKeyHeld(key))
        {
            return true;
        }
    }
    return false;
}
