// SPDX-License-Identifier: MIT
#include "EditorTestSupport.h"

#include "EditorSession.h"
#include "EventKeyboard.h"
#include "EventText.h"
#include "GameManager.h"
#include "InputManager.h"
#include "Key.h"
#include "LogManager.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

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

void EditorFolderTest::SetUp()
{
    WorldTest::SetUp();
    // Taken before the folder changes, so that TearDown can go back to it.
    m_home = std::filesystem::current_path().string();
    m_folder = zvtest::temporaryPath(m_name);
    // A run that died may have left this folder, and a plain copy in prepare() fails on files
    // already there.
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
    prepare(m_folder);
    std::filesystem::current_path(m_folder);
    zv::LogManager::instance().setPath(m_folder + "/zorvane.log");
    ASSERT_EQ(zv::LogManager::instance().start(), 0);
    // The flag lives in a singleton, so a test that left the session would otherwise make the next
    // one look finished.
    zv::GameManager::instance().setGameOver(false);
}

void EditorFolderTest::TearDown()
{
    zv::LogManager::instance().stop();
    // Step out before the delete, or the process would be left in a removed folder.
    std::filesystem::current_path(m_home);
    std::error_code ignored;
    // With the error code a failed delete does not throw, so the base TearDown still runs.
    std::filesystem::remove_all(m_folder, ignored);
    WorldTest::TearDown();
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
    // The press above ends with Control's release event, so the held state is set again before the
    // real key.
    zv::InputManager::instance().setKeyHeld(zv::Key::LeftControl, true);
    press(session, key);
    // Let go, so that the next key is not taken with Control.
    zv::InputManager::instance().setKeyHeld(zv::Key::LeftControl, false);
}

} // namespace editortest
