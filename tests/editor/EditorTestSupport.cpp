// SPDX-License-Identifier: MIT
#include "EditorTestSupport.h"

#include "EditorSession.h"
#include "EventKeyboard.h"
#include "EventText.h"
#include "InputManager.h"
#include "Key.h"
#include "TestSupport.h"

namespace editortest
{

LevelDocument documentOf(const std::string& layout, const std::string& entities)
{
    LevelText text;
    text.layout = zvtest::linesOf(layout);
    text.entities = zvtest::linesOf(entities);
    LevelDocument document;
    document.setText(text);
    return document;
}

void press(EditorSession& session, int32_t key, char typed)
{
    session.handleEvent(zv::EventKeyboard(zv::KeyboardAction::Pressed, key));
    if (typed != 0)
    {
        session.handleEvent(zv::EventText(static_cast<uint32_t>(typed)));
    }
    session.handleEvent(zv::EventKeyboard(zv::KeyboardAction::Released, key));
}

void withControl(EditorSession& session, int32_t key)
{
    zv::InputManager::instance().setKeyHeld(zv::Key::LeftControl, true);
    press(session, zv::Key::LeftControl);
    zv::InputManager::instance().setKeyHeld(zv::Key::LeftControl, true);
    press(session, key);
    zv::InputManager::instance().setKeyHeld(zv::Key::LeftControl, false);
}

} // namespace editortest
