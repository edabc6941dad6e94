// SPDX-License-Identifier: MIT
// The editor session driven by its keys, as the window would send them, in a copy of a levels
// folder: what is saved, when leaving asks, what a close keeps and the next open offers back,
// and that a key answering a question is never typed.
#include "EditorSession.h"

#include "EditorTestSupport.h"
#include "EventKeyboard.h"
#include "EventText.h"
#include "GameManager.h"
#include "InputManager.h"
#include "LevelFiles.h"
#include "LogManager.h"
#include "Platform.h"
#include "TestSupport.h"

#include <SFML/Window/Keyboard.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using Key = sf::Keyboard::Key;
using editortest::press;
using editortest::withControl;

const std::string LEVELS = ZV_FIXTURES_DIR "/e2e/levels";
const std::vector<std::string> LIST = {"E2E Dock", "E2E Guard Post", "The Last Room"};

class EditorSessionTest : public editortest::EditorFolderTest
{
protected:
    EditorSessionTest() : EditorFolderTest("editor-session") {}
    void prepare(const std::string& folder) override { fs::copy(LEVELS, folder + "/levels"); }

    // Level n of the fixture's list, as runEditor would open it.
    static EditorLevel level(int32_t n, const std::string& name = std::string())
    {
        EditorLevel opened;
        opened.number = n;
        opened.list = LIST;
        opened.listExists = true;
        opened.inList = n < static_cast<int32_t>(LIST.size());
        opened.name = opened.inList ? LIST[static_cast<size_t>(n)] : "Untitled " + std::to_string(n);
        if (!name.empty())
        {
            opened.renamed = opened.inList && name != opened.name;
            opened.name = name;
        }
        return opened;
    }
    static void type(EditorSession& session, char character)
    {
        press(session, static_cast<Key>(Key::A + (character | 0x20) - 'a'), character);
    }
    // Letters typed, "^s" for Ctrl+S and so on.
    static void keys(EditorSession& session, const std::string& keys)
    {
        for (size_t i = 0; i < keys.size(); ++i)
        {
            if (keys[i] == '^' && i + 1 < keys.size())
            {
                withControl(session, static_cast<Key>(Key::A + keys[++i] - 'a'));
            }
            else
            {
                type(session, keys[i]);
            }
        }
    }
    static std::string layoutLine(const EditorSession& session, size_t row = 0)
    {
        return session.getDocument().getText().layout[row];
    }
    static std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }
    static bool isLeaving() { return zv::GameManager::instance().isGameOver(); }
    std::string original(const std::string& name) const { return zvtest::readFile(LEVELS + "/" + name); }
    std::string saved(const std::string& name) const { return zvtest::readFile(m_folder + "/levels/" + name); }
    std::vector<std::string> levelNames() const
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_folder + "/levels"))
        {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

struct Answer
{
    const char* name;
    std::function<void(EditorSession&)> ask; // brings up the question or the overlay
    Key key;                                 // answers or closes it
    char typed;
};

// The answer's key comes with its text; neither the question's N nor a letter that closes the
// help reaches the level, and the next key types again.
TEST_F(EditorSessionTest, KeysThatAnswerOrCloseAreNeverTyped)
{
    const std::vector<Answer> answers = {
        // While the question shows, other keys do nothing.
        {"N to leave without saving?",
         [](EditorSession& s)
         {
             press(s, Key::Escape);
             type(s, 'w');
         },
         Key::N, 'n'},
        {"Escape to leave without saving?", [](EditorSession& s) { press(s, Key::Escape); }, Key::Escape, 0},
        {"a letter closing the help", [](EditorSession& s) { press(s, Key::F1); }, Key::Q, 'q'},
        {"a digit closing the help", [](EditorSession& s) { press(s, Key::F1); }, Key::Num5, '5'},
    };
    for (const Answer& answer : answers)
    {
        SCOPED_TRACE(answer.name);
        EditorSession session(level(0));
        session.open();
        type(session, 'x');
        answer.ask(session);
        press(session, answer.key, answer.typed);
        EXPECT_FALSE(isLeaving());
        EXPECT_THAT(session.getStatusLine(), Not(HasSubstr("(Y/N)")));
        type(session, 'z');
        EXPECT_EQ(layoutLine(session), "xz" + firstLine(original("level0-layout.txt")).substr(2));
        EXPECT_EQ(session.getCursor().column, 2);
    }
}

// Leaving asks only while there are unsaved changes: after a save, after undoing back to the
// saved text, not after undoing past it or editing again.
TEST_F(EditorSessionTest, LeavingAsksExactlyWhileTheTextIsNotTheSavedOne)
{
    struct Case
    {
        const char* name;
        std::function<void(EditorSession&)> edit;
        bool asks;
    };
    const std::vector<Case> cases = {
        {"nothing changed", [](EditorSession&) {}, false},
        {"an edit", [](EditorSession& s) { type(s, 'x'); }, true},
        {"an edit, saved", [](EditorSession& s) { keys(s, "x^s"); }, false},
        {"saved, then edited and undone", [](EditorSession& s) { keys(s, "x^sy^z"); }, false},
        {"saved, then undone past the save", [](EditorSession& s) { keys(s, "x^s^z"); }, true},
        {"saved, undone past it, then a new edit", [](EditorSession& s) { keys(s, "xy^s^zq"); }, true},
        {"undone past the save and redone", [](EditorSession& s) { keys(s, "x^s^z^y"); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        zv::GameManager::instance().setGameOver(false);
        EditorSession session(level(1));
        session.open();
        c.edit(session);
        press(session, Key::Escape);
        EXPECT_EQ(isLeaving(), !c.asks);
        EXPECT_EQ(session.getStatusLine() == "Unsaved changes: leave without saving? (Y/N)", c.asks);
        if (c.asks)
        {
            press(session, Key::Y, 'y');
            EXPECT_TRUE(isLeaving());
        }
        fs::remove_all(m_folder + "/levels");
        fs::copy(LEVELS, m_folder + "/levels");
    }
}

// A renamed level's new name is saved into the list, a new level joins it; other lines stay.
TEST_F(EditorSessionTest, ARenamedOrNewLevelIsSavedToTheList)
{
    struct Case
    {
        const char* name;
        EditorLevel opened;
        const char* list;
    };
    const std::vector<Case> cases = {
        {"as it is", level(1), "E2E Dock\nE2E Guard Post\nThe Last Room"},
        {"renamed", level(1, "The Yard"), "E2E Dock\nThe Yard\nThe Last Room"},
        {"new", level(3, "Roof"), "E2E Dock\nE2E Guard Post\nThe Last Room\nRoof"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EditorSession session(c.opened);
        session.open();
        type(session, 'x');
        withControl(session, Key::S);
        EXPECT_THAT(session.getStatus(), HasSubstr("Saved level"));
        EXPECT_EQ(saved("names.txt"), c.list);
        // A second save after another edit keeps the list as it is now.
        type(session, 'y');
        withControl(session, Key::S);
        EXPECT_EQ(saved("names.txt"), c.list);
        EXPECT_EQ(saved("level" + std::to_string(c.opened.number) + "-layout.txt").substr(0, 2), "xy");
        fs::remove_all(m_folder + "/levels");
        fs::copy(LEVELS, m_folder + "/levels");
    }
}

// A save is the level's files, its list and its par as one: a failure before any rename or at
// the last rename leaves every file as it was, the status says so and the changes stay unsaved.
TEST_F(EditorSessionTest, AFailedSaveLeavesEveryFileOfTheLevelAsItWas)
{
    struct Case
    {
        const char* name;
        std::string blocked; // made a folder
    };
    const std::vector<Case> cases = {
        {"the list's temporary name taken", zv::Platform::temporaryPathFor("levels/names.txt")},
        {"the par file's temporary name taken", zv::Platform::temporaryPathFor("levels/par.txt")},
        {"a folder in the list's place", "levels/names.txt"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The level's par was proven on its old files: a changed level loses it.
        zvtest::writeFile("levels/par.txt", "level0 200\nlevel1 300\n");
        EditorSession session(level(1, "The Yard"));
        session.open();
        type(session, 'x');
        press(session, Key::F2); // the agent moves: the entity file changes too
        fs::remove_all(c.blocked);
        fs::create_directories(c.blocked + "/in");
        withControl(session, Key::S);
        EXPECT_THAT(session.getStatus(), HasSubstr("Not saved (the level's files are as they were): "));
        EXPECT_EQ(saved("level1-layout.txt"), original("level1-layout.txt"));
        EXPECT_EQ(saved("level1-entities.txt"), original("level1-entities.txt"));
        EXPECT_EQ(saved("par.txt"), "level0 200\nlevel1 300\n");
        press(session, Key::Escape);
        EXPECT_FALSE(isLeaving()) << session.getStatusLine();
        fs::remove_all(c.blocked);
        for (const std::string& name : levelNames())
        {
            EXPECT_THAT(name, testing::EndsWith(".txt")) << "left beside the level";
        }
        // Once nothing is in the way the same save goes through, the par with it.
        fs::copy_file(LEVELS + "/names.txt", "levels/names.txt", fs::copy_options::overwrite_existing);
        press(session, Key::N, 'n');
        withControl(session, Key::S);
        EXPECT_THAT(session.getStatus(), HasSubstr("Saved level 1"));
        EXPECT_EQ(saved("names.txt"), "E2E Dock\nThe Yard\nThe Last Room");
        EXPECT_EQ(saved("level1-layout.txt").substr(0, 1), "x");
        EXPECT_THAT(saved("par.txt"), Not(HasSubstr("level1 ")));
        EXPECT_THAT(saved("par.txt"), HasSubstr("level0 200"));
        fs::remove_all(m_folder + "/levels");
        fs::copy(LEVELS, m_folder + "/levels");
    }
}

// Killed between two renames of a save, the level is put back whole at the next open.
TEST_F(EditorSessionTest, ASaveKilledHalfWayIsUndoneAtTheNextOpen)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0)
    {
        zv::Platform::setRenameHook([](size_t) { _exit(9); });
        EditorSession session(level(2, "Renamed"));
        session.open();
        type(session, 'x');
        withControl(session, Key::S);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9) << "the kill never came";
    EXPECT_NE(saved("level2-layout.txt"), original("level2-layout.txt"));
    EditorSession session(level(2));
    session.open();
    EXPECT_EQ(saved("level2-layout.txt"), original("level2-layout.txt"));
    EXPECT_EQ(saved("names.txt"), original("names.txt"));
    ASSERT_FALSE(session.getPanel().empty());
    EXPECT_THAT(session.getPanel().back(), HasSubstr("a save cut short was undone"));
    EXPECT_EQ(layoutLine(session), firstLine(original("level2-layout.txt")));
    for (const std::string& name : levelNames())
    {
        EXPECT_THAT(name, testing::EndsWith(".txt")) << "left beside the level";
    }
}

// A close request keeps the unsaved text beside the level; the next open offers it and takes
// no edit until answered; R brings it back unsaved, D throws it away, a save removes it.
TEST_F(EditorSessionTest, WorkKeptAtACloseIsOfferedAtTheNextOpen)
{
    {
        EditorSession unchanged(level(0));
        unchanged.open();
        zv::GameManager::instance().requestQuit();
        unchanged.finish();
        EXPECT_FALSE(fs::exists("levels/level0-layout.txt.unsaved"));
    }
    for (const bool restore : {true, false})
    {
        SCOPED_TRACE(restore ? "R" : "D");
        {
            EditorSession closed(level(0));
            closed.open();
            type(closed, 'x');
            closed.finish();
        }
        EXPECT_EQ(saved("level0-layout.txt"), original("level0-layout.txt"));
        ASSERT_EQ(saved("level0-layout.txt.unsaved").substr(0, 1), "x");
        EXPECT_EQ(saved("level0-entities.txt.unsaved"), original("level0-entities.txt"));

        EditorSession session(level(0));
        session.open();
        const std::string date = zv::Platform::fileTimeText("levels/level0-layout.txt.unsaved");
        ASSERT_FALSE(date.empty());
        EXPECT_EQ(session.getStatusLine(), "Unsaved changes from " + date + ": R restore, D discard");
        type(session, 'q'); // neither typed nor an answer
        EXPECT_EQ(session.getStatusLine(), "Unsaved changes from " + date + ": R restore, D discard");
        press(session, restore ? Key::R : Key::D, restore ? 'r' : 'd');
        EXPECT_EQ(layoutLine(session).substr(0, 1), restore ? "x" : "=");
        EXPECT_EQ(session.getHistory().isSaved(), !restore);
        EXPECT_EQ(fs::exists("levels/level0-layout.txt.unsaved"), restore);
        if (restore)
        {
            withControl(session, Key::S);
            EXPECT_EQ(saved("level0-layout.txt").substr(0, 1), "x");
            EXPECT_FALSE(fs::exists("levels/level0-layout.txt.unsaved"));
            EXPECT_FALSE(fs::exists("levels/level0-entities.txt.unsaved"));
            zvtest::writeFile("levels/level0-layout.txt", original("level0-layout.txt"));
        }
    }
}

// Run from a run folder staged from a source checkout, a save goes into the checkout's levels
// folder too (here a copy, never the real tree), the list with it.
TEST_F(EditorSessionTest, InASourceCheckoutTheTreeGetsTheSameSave)
{
    const std::string tree = m_folder + "/tree/assets/levels";
    fs::create_directories(m_folder + "/tree/assets");
    fs::copy(LEVELS, tree);
    zvtest::writeFile(SOURCE_CHECKOUT_FILE, tree + "\n");
    EditorSession session(level(3, "Roof"));
    session.open();
    EXPECT_EQ(session.getSourceLevels(), tree);
    type(session, 'x');
    withControl(session, Key::S);
    EXPECT_THAT(session.getStatus(), HasSubstr("also in the source tree"));
    for (const char* name : {"level3-layout.txt", "level3-entities.txt", "names.txt"})
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(zvtest::readFile(tree + "/" + name), saved(name));
    }
    EXPECT_EQ(zvtest::readFile(tree + "/names.txt"), "E2E Dock\nE2E Guard Post\nThe Last Room\nRoof");

    // A note that names no checkout, or the run folder's own levels, adds nothing.
    for (const std::string& note : {std::string("relative/levels"), m_folder + "/levels", m_folder + "/nowhere"})
    {
        SCOPED_TRACE(note);
        zvtest::writeFile(SOURCE_CHECKOUT_FILE, note);
        EditorSession other(level(0));
        other.open();
        EXPECT_EQ(other.getSourceLevels(), "");
    }
}

} // namespace
