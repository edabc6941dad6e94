// SPDX-License-Identifier: MIT
// Ctrl+E through the editor session, driven by its keys in a copy of a levels folder: the
// questions for the pack's name and author (their keys never reach the level), what a pack
// cannot be made from, and the pack written. With the real checker program, the export proves
// what can be won and the checker's --pack takes the file it wrote.
#include "ChildProcess.h"
#include "EditorSession.h"
#include "EditorTestSupport.h"
#include "EventKeyboard.h"
#include "EventStep.h"
#include "EventText.h"
#include "GameManager.h"
#include "InputManager.h"
#include "LevelPack.h"
#include "LogManager.h"
#include "ParTimes.h"
#include "Platform.h"
#include "TestSupport.h"

#include <SFML/Window/Keyboard.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using Key = sf::Keyboard::Key;
using editortest::press;
using editortest::withControl;

const std::string E2E_LEVELS = ZV_FIXTURES_DIR "/e2e/levels";
// "Open Room", won in a few steps, and "Guarded Door", whose standing guard no plan gets past.
const std::string EXPORT_LEVELS = ZV_FIXTURES_DIR "/editor/export";
const std::string CHECKER = ZV_LEVELCHECK_BINARY;

class PackExportTest : public editortest::EditorFolderTest
{
protected:
    PackExportTest() : EditorFolderTest("pack-export") {}
    void prepare(const std::string& folder) override
    {
        // The run folder's sprites, which the checker sizes the actors by.
        fs::create_directory_symlink(fs::absolute("sprites"), folder + "/sprites");
        fs::copy(E2E_LEVELS, folder + "/levels");
    }

    static void useLevels(const std::string& from)
    {
        fs::remove_all("levels");
        fs::copy(from, "levels");
    }
    // An editor on level 0 of the folder, checking with checker.
    static std::unique_ptr<EditorSession> openEditor(const std::string& checker)
    {
        EditorLevel level;
        level.list = zvtest::linesOf(zvtest::readFile("levels/names.txt"));
        level.listExists = true;
        level.inList = true;
        level.name = level.list[0];
        auto session = std::make_unique<EditorSession>(level);
        session->setLevelChecker(checker);
        session->open();
        return session;
    }
    // Each character with the key that types it on a US keyboard.
    static void typeText(EditorSession& session, const std::string& text)
    {
        for (const char c : text)
        {
            const char lower = static_cast<char>(c | 0x20);
            const Key key = lower >= 'a' && lower <= 'z' ? static_cast<Key>(Key::A + lower - 'a')
                            : c >= '0' && c <= '9'       ? static_cast<Key>(Key::Num0 + c - '0')
                            : c == ' '                   ? Key::Space
                            : c == '.'                   ? Key::Period
                            : c == '/'                   ? Key::Slash
                                                         : Key::Unknown;
            press(session, key, c);
        }
    }
    // Ctrl+E, the name and Enter, the author and Enter.
    static void exportAs(EditorSession& session, const std::string& name, const std::string& author)
    {
        withControl(session, Key::E);
        typeText(session, name);
        press(session, Key::Return);
        typeText(session, author);
        press(session, Key::Return);
    }
    static LevelPack packAt(const std::string& path)
    {
        LevelPack pack;
        std::string error;
        EXPECT_EQ(LevelPack::read(path, pack, error), 0) << error;
        return pack;
    }
    // The checker's exit status on the pack, with what it said in output.
    static int checkPack(const std::string& path, std::string& output)
    {
        zv::ChildProcess process;
        std::string error;
        EXPECT_EQ(process.start(CHECKER, {"--assets", ".", "--pack", path}, error), 0) << error;
        process.wait(output);
        return process.getExitStatus();
    }
};

// The name and author are typed on the status line: no key of theirs edits the level, moves the
// cursor, plays or leaves; Backspace takes back, an empty answer is asked again, Escape cancels
// at either question and writes nothing.
TEST_F(PackExportTest, TheQuestionsTakeEveryKeyAndEscapeWritesNothing)
{
    const std::unique_ptr<EditorSession> session = openEditor("");
    const LevelText before = session->getDocument().getText();
    withControl(*session, Key::E);
    EXPECT_EQ(session->getStatusLine(), "Pack name: _  (Enter confirms, Escape cancels)");
    press(*session, Key::Return);
    EXPECT_THAT(session->getStatusLine(), HasSubstr("a pack needs a name"));
    typeText(*session, "  Yard ny");
    press(*session, Key::BackSpace);
    press(*session, Key::BackSpace);
    press(*session, Key::BackSpace);
    for (const Key key : {Key::F9, Key::F2, Key::Down, Key::Tab, Key::Delete})
    {
        press(*session, key);
    }
    withControl(*session, Key::S);
    typeText(*session, "s");
    EXPECT_EQ(session->getStatusLine(), "Pack name:   Yards_  (Enter confirms, Escape cancels)");
    press(*session, Key::Return);
    EXPECT_EQ(session->getStatusLine(), "Author: _  (Enter confirms, Escape cancels)");
    typeText(*session, "Ann");
    press(*session, Key::Escape);
    EXPECT_FALSE(zv::GameManager::instance().isGameOver()) << "Escape answered, it did not leave";
    EXPECT_THAT(session->getStatusLine(), HasSubstr("No pack exported"));
    EXPECT_EQ(session->getDocument().getText(), before);
    EXPECT_TRUE(session->getHistory().isSaved());
    EXPECT_EQ(session->getCursor().column, 0);
    EXPECT_EQ(session->getCursor().row, 0);
    EXPECT_FALSE(fs::exists("packs"));
    // The question gone, keys edit again; Ctrl+E asks with the last name given.
    typeText(*session, "x");
    EXPECT_EQ(session->getDocument().getText().layout[0].substr(0, 1), "x");
    withControl(*session, Key::E);
    EXPECT_EQ(session->getStatusLine(), "Pack name: Yards_  (Enter confirms, Escape cancels)");
}

// Without a checker to run, the export still writes the saved levels, as they are on the disk
// (not this level's unsaved edit), every one unproven, and says why; the file's name is the
// pack's name made safe, inside the player's packs folder.
TEST_F(PackExportTest, WithoutACheckerEveryLevelGoesInUnproven)
{
    const std::unique_ptr<EditorSession> session = openEditor(m_folder + "/no-checker-here");
    typeText(*session, "x");
    exportAs(*session, "../Night/Shift", "Ann Author");
    EXPECT_FALSE(session->isExporting());
    const std::string path = "packs/night-shift.zvpack";
    EXPECT_THAT(session->getStatus(), StartsWith("Exported 3 levels to " + path +
                                                 ": 0 proven, the others marked "
                                                 "unproven ("));
    const LevelPack pack = packAt(path);
    EXPECT_EQ(pack.getName(), "../Night/Shift");
    EXPECT_EQ(pack.getAuthor(), "Ann Author");
    EXPECT_EQ(pack.getVersion(), "1");
    ASSERT_EQ(pack.getLevels().size(), 3u);
    const std::vector<std::string> names = {"E2E Dock", "E2E Guard Post", "The Last Room"};
    for (size_t n = 0; n < names.size(); ++n)
    {
        SCOPED_TRACE(n);
        const PackLevel& level = pack.getLevels()[n];
        EXPECT_EQ(level.name, names[n]);
        const std::string prefix = E2E_LEVELS + "/level" + std::to_string(n);
        EXPECT_EQ(level.layoutBytes(), zvtest::readFile(prefix + "-layout.txt"));
        EXPECT_EQ(level.entitiesBytes(), zvtest::readFile(prefix + "-entities.txt"));
        EXPECT_EQ(level.par, NO_PAR);
        EXPECT_TRUE(level.recording.empty());
    }
    EXPECT_EQ(session->getDocument().getText().layout[0].substr(0, 1), "x") << "the edit stays, unsaved";
    EXPECT_FALSE(session->getHistory().isSaved());
}

// What no pack can be made from is said on the status line and writes no file: a level's file
// missing or not a file, no list. A list ending with a line feed has no level after it, and a
// name the pack could not read back is mended.
TEST_F(PackExportTest, AListThePackCannotHoldWritesNothing)
{
    struct Case
    {
        const char* name;
        std::function<void()> spoil;
        const char* status; // empty: exported
    };
    const std::vector<Case> cases = {
        {"a layout missing", [] { fs::remove("levels/level1-layout.txt"); },
         "No pack exported: level 1 \"E2E Guard Post\": levels/level1-layout.txt is missing"},
        {"an entity file that is a folder",
         []
         {
             fs::remove("levels/level2-entities.txt");
             fs::create_directories("levels/level2-entities.txt/in");
         },
         "No pack exported: level 2 \"The Last Room\": levels/level2-entities.txt: not a regular file"},
        {"no list", [] { fs::remove("levels/names.txt"); },
         "No pack exported: levels/names.txt is missing: there are no levels to export"},
        {"a line feed after the last name, a tab and blanks in a name",
         [] { zvtest::writeFile("levels/names.txt", "E2E Dock\n\tGuard\tPost \nThe Last Room\n"); }, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        useLevels(E2E_LEVELS);
        const std::unique_ptr<EditorSession> session = openEditor("");
        c.spoil();
        exportAs(*session, "Spoilt", "Ann");
        const bool exported = std::string(c.status).empty();
        EXPECT_EQ(fs::exists("packs/spoilt.zvpack"), exported);
        if (!exported)
        {
            EXPECT_EQ(session->getStatus(), c.status);
            continue;
        }
        const LevelPack pack = packAt("packs/spoilt.zvpack");
        ASSERT_EQ(pack.getLevels().size(), 3u);
        EXPECT_EQ(pack.getLevels()[1].name, "Guard Post");
        fs::remove_all("packs");
    }
}

// A pack holds up to MAX_LEVELS levels: a list of that many exports, one more writes nothing.
TEST_F(PackExportTest, AListOfMoreLevelsThanAPackHoldsWritesNothing)
{
    for (const int32_t count : {LevelPack::MAX_LEVELS, LevelPack::MAX_LEVELS + 1})
    {
        SCOPED_TRACE(count);
        std::string names;
        for (int32_t n = 0; n < count; ++n)
        {
            names += (n == 0 ? "" : "\n") + std::string("Room ") + std::to_string(n);
            for (const char* part : {"-layout.txt", "-entities.txt"})
            {
                fs::copy_file(E2E_LEVELS + "/level0" + part, "levels/level" + std::to_string(n) + part,
                              fs::copy_options::overwrite_existing);
            }
        }
        zvtest::writeFile("levels/names.txt", names);
        const std::unique_ptr<EditorSession> session = openEditor("");
        exportAs(*session, "Many", "Ann");
        const bool fits = count <= LevelPack::MAX_LEVELS;
        ASSERT_EQ(fs::exists("packs/many.zvpack"), fits) << session->getStatus();
        if (fits)
        {
            EXPECT_EQ(packAt("packs/many.zvpack").getLevels().size(), static_cast<size_t>(count));
            fs::remove_all("packs");
        }
        else
        {
            EXPECT_EQ(session->getStatus(),
                      "No pack exported: levels/names.txt names 201 levels, where a pack holds 1 to 200");
        }
    }
}

// A pack exported again under its name is replaced whole, its author offered back and its
// version one more; a write that fails leaves the old file as it was and says so.
TEST_F(PackExportTest, ExportingAgainReplacesThePackWholeOrNotAtAll)
{
    const std::unique_ptr<EditorSession> session = openEditor("");
    exportAs(*session, "Yards", "Ann");
    const std::string path = "packs/yards.zvpack";
    const std::string first = zvtest::readFile(path);

    fs::create_directories(zv::Platform::temporaryPathFor(path) + "/in");
    withControl(*session, Key::E);
    press(*session, Key::Return);
    EXPECT_EQ(session->getStatusLine(), "Author: Ann_  (Enter confirms, Escape cancels)");
    press(*session, Key::Return);
    EXPECT_THAT(session->getStatus(), StartsWith("No pack exported: "));
    EXPECT_EQ(zvtest::readFile(path), first);

    fs::remove_all(zv::Platform::temporaryPathFor(path));
    zvtest::writeFile("levels/names.txt", "Dock\nGuard Post\nLast Room");
    withControl(*session, Key::E);
    press(*session, Key::Return);
    press(*session, Key::BackSpace);
    typeText(*session, "na");
    press(*session, Key::Return);
    const LevelPack pack = packAt(path);
    EXPECT_EQ(pack.getAuthor(), "Anna");
    EXPECT_EQ(pack.getVersion(), "2");
    EXPECT_EQ(pack.getLevels()[0].name, "Dock");
    for (const fs::directory_entry& entry : fs::directory_iterator("packs"))
    {
        EXPECT_EQ(entry.path().filename().string(), "yards.zvpack") << "left beside the pack";
    }
}

using PackExportCheckedTest = PackExportTest;

// The real checker proves each level while the editor takes its steps: the winnable level goes
// in with its winning run and par, the one no plan wins without, the status says how many were
// proven, and the checker's --pack re-runs the stored run to its win and finds the pack whole
// (1: a level without a winning plan, not 2 or 3, an unreadable pack or a run that parts).
TEST_F(PackExportCheckedTest, TheCheckerTakesTheExportAndItsProofs)
{
    struct Case
    {
        const char* name;
        std::string levels;
        std::vector<bool> proven;
        int status;
    };
    const std::vector<Case> cases = {
        {"all winnable", E2E_LEVELS, {true, true, true}, 0},
        {"one no plan wins", EXPORT_LEVELS, {true, false}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        useLevels(c.levels);
        const std::unique_ptr<EditorSession> session = openEditor(CHECKER);
        exportAs(*session, "Shared", "Ann");
        for (int32_t step = 1; session->isExporting(); ++step)
        {
            EXPECT_THAT(session->getStatusLine(),
                        ContainsRegex("  Exporting [0-9]/" + std::to_string(c.proven.size()) + "\\.\\.\\.  "));
            session->handleEvent(zv::EventStep(step));
        }
        const size_t count = c.proven.size();
        int32_t proven = 0;
        for (const bool p : c.proven)
        {
            proven += p ? 1 : 0;
        }
        EXPECT_EQ(session->getStatus(),
                  "Exported " + std::to_string(count) + " levels to packs/shared.zvpack: " + std::to_string(proven) +
                      " proven" + (proven == static_cast<int32_t>(count) ? "" : ", the others marked unproven"));
        const LevelPack pack = packAt("packs/shared.zvpack");
        ASSERT_EQ(pack.getLevels().size(), count);
        for (size_t n = 0; n < count; ++n)
        {
            SCOPED_TRACE(n);
            const PackLevel& level = pack.getLevels()[n];
            EXPECT_EQ(!level.recording.empty(), c.proven[n]);
            EXPECT_EQ(level.par > 0, c.proven[n]);
        }
        std::string output;
        EXPECT_EQ(checkPack("packs/shared.zvpack", output), c.status) << output;
        EXPECT_THAT(output, HasSubstr("recording of level 0")) << "the stored run is re-run";
        EXPECT_THAT(output, Not(HasSubstr("parts from"))) << output;
        fs::remove_all("packs");
    }
}

// Escape while the levels are checked leaves once the pack is written, proofs and all; a close
// request or quit signal cannot wait, and writes no pack. No step comes between: the export has
// not taken a single answer when the session finishes.
TEST_F(PackExportCheckedTest, LeavingWaitsForTheExportAndAQuitStopsIt)
{
    // The quit last: nothing takes a quit request back in this process.
    for (const bool quit : {false, true})
    {
        SCOPED_TRACE(quit ? "a quit signal" : "Escape");
        zv::GameManager::instance().setGameOver(false);
        {
            const std::unique_ptr<EditorSession> session = openEditor(CHECKER);
            exportAs(*session, "Shared", "Ann");
            ASSERT_TRUE(session->isExporting());
            if (quit)
            {
                zv::GameManager::instance().requestQuit();
            }
            else
            {
                press(*session, Key::Escape);
                EXPECT_TRUE(zv::GameManager::instance().isGameOver());
            }
            session->finish();
            EXPECT_FALSE(session->isExporting());
        }
        EXPECT_EQ(fs::exists("packs/shared.zvpack"), !quit);
        if (!quit)
        {
            const LevelPack pack = packAt("packs/shared.zvpack");
            for (const PackLevel& level : pack.getLevels())
            {
                EXPECT_FALSE(level.recording.empty()) << level.name;
            }
        }
        fs::remove_all("packs");
    }
}

} // namespace
