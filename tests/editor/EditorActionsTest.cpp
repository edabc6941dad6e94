// SPDX-License-Identifier: MIT
#include "EditorActions.h"

#include "GameActions.h"
#include "Key.h"
#include "LogManager.h"
#include "Settings.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using Key = zv::Key;

// The keys bound to an action, in slot order with the empty slots dropped, so they compare with a
// short list. An action the map lacks gives an empty list.
std::vector<int32_t> keysOf(const zv::ActionMap& map, zv::ActionId action)
{
    std::vector<int32_t> keys;
    if (const zv::ActionBinding* row = map.find(action))
    {
        for (const int32_t k : row->keys)
        {
            if (k != zv::NO_KEY)
            {
                keys.push_back(k);
            }
        }
    }
    return keys;
}

// The editor's keys are what its help lists: every row fixed, none to be given other keys.
TEST(EditorActions, TheKeysAreTheHelpsAndFixed)
{
    // An action with the exact keys expected for it, in slot order.
    struct Case
    {
        EditorAction action;
        std::vector<int32_t> keys;
    };
    const Case cases[] = {
        {EditorAction::Up, {Key::Up}},
        {EditorAction::Backspace, {Key::Backspace}},
        {EditorAction::Newline, {Key::Enter}},
        {EditorAction::Help, {Key::F1}},
        {EditorAction::Agent, {Key::F2}},
        {EditorAction::NextGuard, {Key::Tab}},
        {EditorAction::Play, {Key::F9}},
        {EditorAction::Camera, {Key::F10}},
        {EditorAction::Control, {Key::LeftControl, Key::RightControl}},
        {EditorAction::Shift, {Key::LeftShift, Key::RightShift}},
        {EditorAction::Save, {Key::S}},
        {EditorAction::Leave, {Key::Escape}},
        {EditorAction::Discard, {Key::D}},
        {EditorAction::Export, {Key::E}},
    };
    // An empty string means the rows hold no fault.
    EXPECT_EQ(zv::ActionMap::findFault(editorActionRows(), editorActionCount()), "");
    ASSERT_EQ(editorActions().getCount(), editorActionCount());
    for (int32_t i = 0; i < editorActions().getCount(); ++i)
    {
        SCOPED_TRACE(editorActions().getBinding(i).name);
        EXPECT_TRUE(editorActions().getBinding(i).fixed);
    }
    // Rebinding is tried on a copy, so if a change did get through, the shared editorActions() map
    // would keep its keys for the other tests.
    zv::ActionMap copy(editorActionRows(), editorActionCount());
    for (const Case& c : cases)
    {
        const auto action = static_cast<zv::ActionId>(c.action);
        SCOPED_TRACE(action);
        EXPECT_EQ(keysOf(editorActions(), action), c.keys);
        // None of the cases above uses K, so a rebinding that went through would show in the
        // comparison below.
        const int32_t other = Key::K;
        // -1 is the refusal of a fixed action; the keys are compared as well, since a refused call
        // must leave them as they were.
        EXPECT_EQ(copy.setKeys(action, &other, 1), -1);
        EXPECT_EQ(keysOf(copy, action), c.keys);
    }
}

// A settings file may name the editor's keys: such lines are read as a fixed action's, change no
// key of the game's or the editor's, and go with the other key lines when the keys are reset.
class EditorActionsInSettings : public ::testing::Test
{
protected:
    // The folder has to exist before the log starts in it, and the editor's rows are registered
    // before a test makes its Settings, so that their names are known on loading.
    void SetUp() override
    {
        m_folder = zvtest::temporaryPath("editor-actions");
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        zv::LogManager::instance().setPath(m_folder + "/zorvane.log");
        ASSERT_EQ(zv::LogManager::instance().start(), 0);
        setOuterActions(editorActionRows(), editorActionCount());
    }

    void TearDown() override
    {
        // The outer rows outlive the fixture, so they are taken out again here; the log is stopped
        // before its folder is deleted.
        setOuterActions(nullptr, 0);
        zv::LogManager::instance().stop();
        fs::remove_all(m_folder);
    }

    std::string path(const char* name) const { return m_folder + "/" + name; }

    std::string takeLog()
    {
        // The log is stopped so that its text can be read whole, then started again for the next
        // part of the test. The exact comparisons below rely on each call returning only the
        // messages since the one before.
        zv::LogManager::instance().stop();
        const std::string text = zvtest::readFile(path("zorvane.log"));
        EXPECT_EQ(zv::LogManager::instance().start(), 0);
        return text;
    }

    std::string m_folder;
};

TEST_F(EditorActionsInSettings, AreReadAsFixedOnesAndChangeNoKey)
{
    const std::string file = path(SETTINGS_FILE);
    zvtest::writeFile(file, "zorvane settings 1\neditor-save = K\neditor-up = Nowhere\ndown = K\n");
    Settings settings(file);
    settings.load();
    EXPECT_EQ(takeLog(), file + " line 3: unknown key \"Nowhere\" for editor-up; its default kept\n")
        << "a known name, whose value is read as any key's";

    // A map of its own takes the settings, while defaultActionMap() supplies the expected keys.
    zv::ActionMap game(defaultGameActions(), defaultGameActionCount());
    settings.applyKeys(game);
    const zv::ActionMap& defaults = defaultActionMap();
    for (int32_t i = 0; i < game.getCount(); ++i)
    {
        const zv::ActionBinding& row = game.getBinding(i);
        SCOPED_TRACE(row.name);
        // "down = K" fills only the first slot of MoveDown: Down stays second and the third key is
        // the default one, so the default row must have at least three keys. Every other action
        // keeps its defaults.
        const std::vector<int32_t> expected =
            row.action == static_cast<zv::ActionId>(GameAction::MoveDown)
                ? std::vector<int32_t>{Key::K, Key::Down, keysOf(defaults, row.action)[2]}
                : keysOf(defaults, row.action);
        EXPECT_EQ(keysOf(game, row.action), expected);
    }
    // The file asked for K, but the fixed action still has S.
    EXPECT_EQ(keysOf(editorActions(), static_cast<zv::ActionId>(EditorAction::Save)), std::vector<int32_t>{Key::S});

    settings.resetBindings();
    // Only the header is left: the reset also rewrites the file, and drops the line with the
    // unknown key too.
    EXPECT_EQ(zvtest::readFile(file), "zorvane settings 1\n") << "every key line goes, the editor's too";

    // Without the editor's rows the same name is no action at all.
    setOuterActions(nullptr, 0);
    zvtest::writeFile(file, "zorvane settings 1\neditor-save = K\n");
    Settings plain(file);
    plain.load();
    EXPECT_EQ(takeLog(), file + " line 2: unknown action or setting \"editor-save\"; line skipped\n");
}

} // namespace
