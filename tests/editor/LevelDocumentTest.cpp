// SPDX-License-Identifier: MIT
#include "LevelDocument.h"

#include "EditorCells.h"
#include "EditorTestSupport.h"
#include "EntitySpawner.h"
#include "Guard.h"
#include "Level.h"
#include "LevelFiles.h"
#include "LevelGrid.h"
#include "LogManager.h"
#include "Platform.h"
#include "SpawnTable.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

const std::string ENTITY_FIXTURES = ZV_FIXTURES_DIR "/entities/";
const std::string CAMPAIGN = ZV_SOURCE_DIR "/assets/levels/";

const SpawnKind& kindNamed(const std::string& keyword)
{
    return *SpawnTable::find(keyword);
}

using editortest::documentOf;

// Where each actor of an entity file stands and walks, as a list of lines to compare.
std::vector<std::string> describeActors(const std::vector<const SpawnKind*>& kinds,
                                        const std::vector<zv::Vector>& positions,
                                        const std::vector<std::vector<zv::Vector>>& paths)
{
    std::vector<std::string> lines;
    for (size_t i = 0; i < kinds.size(); ++i)
    {
        std::string line = std::string(kinds[i]->keyword) + " at " + LevelDocument::formatNumber(positions[i].x) + "," +
                           LevelDocument::formatNumber(positions[i].y) + " path";
        for (const zv::Vector& point : paths[i])
        {
            line += " " + LevelDocument::formatNumber(point.x) + "," + LevelDocument::formatNumber(point.y);
        }
        lines.push_back(line);
    }
    return lines;
}

// The game's own reader, with real actors in the world.
class EditorReadsAsTheGame : public zvtest::WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        ASSERT_TRUE(zvtest::loadActorSprites()) << "run from the staged run folder";
        zv::LogManager::instance().setPath(zvtest::temporaryPath("document.log"));
        ASSERT_EQ(zv::LogManager::instance().start(), 0);
    }
    void TearDown() override
    {
        zv::LogManager::instance().stop();
        WorldTest::TearDown();
    }

    static std::vector<std::string> asTheGameReads(const std::string& path)
    {
        Level* level = new Level();
        EntityFileReport report;
        level->loadEntities(path, &report);
        std::vector<const SpawnKind*> kinds;
        std::vector<zv::Vector> positions;
        std::vector<std::vector<zv::Vector>> paths;
        for (const EntityFileReport::Actor& actor : report.actors)
        {
            kinds.push_back(actor.kind);
            positions.push_back(actor.object->getPosition());
            std::vector<zv::Vector> walk;
            if (const auto* guard = dynamic_cast<const Guard*>(actor.object))
            {
                walk.assign(guard->getPath().begin(), guard->getPath().begin() + guard->getPathLength());
            }
            paths.push_back(walk);
        }
        return describeActors(kinds, positions, paths);
    }

    static std::vector<std::string> asTheEditorReads(const std::string& path, bool& allPlaced)
    {
        LevelText text;
        readTextFile(path, 1 << 20, text.entities);
        LevelDocument document;
        document.setText(text);
        std::vector<const SpawnKind*> kinds;
        std::vector<zv::Vector> positions;
        std::vector<std::vector<zv::Vector>> paths;
        allPlaced = true;
        for (const EntityActor& actor : document.getActors())
        {
            kinds.push_back(actor.kind);
            positions.push_back(actor.position);
            paths.push_back(actor.path);
            allPlaced = allPlaced && actor.placed;
        }
        return describeActors(kinds, positions, paths);
    }
};

// Odd files included: the editor must show every actor where the game puts it, and walk it
// where the game walks it, or what the author sees is not what the game plays.
TEST_F(EditorReadsAsTheGame, EveryActorStandsAndWalksWhereTheGameHasIt)
{
    const std::string files[] = {
        ENTITY_FIXTURES + "guards-by-order.txt", ENTITY_FIXTURES + "two-players.txt", CAMPAIGN + "level0-entities.txt",
        CAMPAIGN + "level4-entities.txt",        CAMPAIGN + "level7-entities.txt",
    };
    for (const std::string& file : files)
    {
        SCOPED_TRACE(file);
        bool allPlaced = false;
        const std::vector<std::string> editor = asTheEditorReads(file, allPlaced);
        ASSERT_TRUE(allPlaced);
        EXPECT_EQ(editor, asTheGameReads(file));
    }
}

// The quirks file places some actors nowhere: the game leaves them where they were made, which
// the editor does not claim to know, but every placed one and every path must agree.
TEST_F(EditorReadsAsTheGame, TheQuirksFileListsWhatTheGameIgnores)
{
    const std::string file = ENTITY_FIXTURES + "quirks.txt";
    LevelText text;
    readTextFile(file, 1 << 20, text.entities);
    LevelDocument document;
    document.setText(text);
    const std::vector<std::string> game = asTheGameReads(file);
    ASSERT_EQ(document.getActors().size(), game.size());
    bool allPlaced = false;
    const std::vector<std::string> editor = asTheEditorReads(file, allPlaced);
    for (size_t i = 0; i < game.size(); ++i)
    {
        if (document.getActors()[i].placed)
        {
            EXPECT_EQ(editor[i], game[i]);
        }
    }
    std::vector<int32_t> lines;
    for (const DocumentProblem& problem : document.getProblems())
    {
        lines.push_back(problem.line);
    }
    // The stray "pos" and "end" at the top, the player's "path", the "goal" inside a guard
    // block, the guard block left without a position.
    for (const int32_t expected : {2, 3, 7, 14})
    {
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << "line " << expected;
    }
}

// The campaign's own files are in the editor's form: opened and written back unchanged they
// are the same bytes.
TEST(LevelDocument, TheCampaignIsWrittenBackByteForByte)
{
    for (int n = 0; n < 8; ++n)
    {
        SCOPED_TRACE(n);
        for (const char* suffix : {LAYOUT_SUFFIX, ENTITIES_SUFFIX})
        {
            const std::string path = CAMPAIGN + "level" + std::to_string(n) + suffix;
            LevelText text;
            ASSERT_TRUE(readTextFile(path, 1 << 20, text.layout).exists);
            LevelDocument document;
            document.setText(text);
            EXPECT_EQ(LevelDocument::joinLines(document.getText().layout), zvtest::readFile(path));
        }
    }
}

// A level made from nothing with the editor's keys is the campaign's form.
TEST(LevelDocument, ANewLevelIsWrittenInTheCampaignsForm)
{
    LevelDocument document;
    document.setText(LevelText());
    ASSERT_EQ(document.setCell(0, 0, '='), 0);
    ASSERT_EQ(document.setCell(3, 2, '|'), 0);
    document.placeSingle(kindNamed("player"), zv::Vector(2.5f, 1.5f));
    const int32_t guard = document.addActor(kindNamed("guard"), zv::Vector(10.5f, 4.5f));
    ASSERT_EQ(document.addWaypoint(guard, zv::Vector(20.5f, 4.5f)), 0);
    document.placeSingle(kindNamed("goal"), zv::Vector(30.5f, 1.5f));
    document.placeSingle(kindNamed("player"), zv::Vector(1.5f, 1.5f)); // the one agent moves
    EXPECT_EQ(LevelDocument::joinLines(document.getText().layout), "=\n\n   |");
    EXPECT_EQ(LevelDocument::joinLines(document.getText().entities),
              "player\npos 1.5 1.5\nend\n\nguard\npos 10.5 4.5\npath 10.5 4.5\npath 20.5 4.5\nend\n\n"
              "goal\npos 30.5 1.5\nend\n");
    EXPECT_TRUE(document.getProblems().empty());
    document.removeActor(guard);
    EXPECT_EQ(LevelDocument::joinLines(document.getText().entities),
              "player\npos 1.5 1.5\nend\n\ngoal\npos 30.5 1.5\nend\n");
}

// Edits touch only their own lines: a comment, odd spacing and a block the editor does not know
// stay as they were.
TEST(LevelDocument, EditsKeepTheLinesTheyDoNotTouch)
{
    const std::string original =
        "# the yard\nplayer\npos  3 4\nend\n\nvault\npos 1 1\nend\n\nguard\npos 10 5\npath 10 5\n"
        "path 20 5\nend\n";
    LevelDocument document = documentOf("", original);
    const std::vector<int32_t> guards = document.pathActors();
    ASSERT_EQ(guards.size(), 1u);
    ASSERT_EQ(document.addWaypoint(guards[0], zv::Vector(20.5f, 9.5f)), 0);
    document.removeWaypoint(guards[0], 1);
    EXPECT_EQ(LevelDocument::joinLines(document.getText().entities),
              "# the yard\nplayer\npos  3 4\nend\n\nvault\npos 1 1\nend\n\nguard\npos 10 5\npath 10 5\n"
              "path 20.5 9.5\nend\n");
    EXPECT_EQ(document.getActors()[static_cast<size_t>(guards[0])].path.size(), 2u);
}

// Typing past a line's end pads it; blanking never shifts a row; growth stays within the
// engine's limits and a refused edit changes nothing.
TEST(LevelDocument, TheLayoutGrowsAsTypedWithinTheLimits)
{
    struct Case
    {
        const char* name;
        int32_t column;
        int32_t row;
        int expected;
        const char* layout;
    };
    const Case cases[] = {
        {"past the line", 4, 0, 0, "ab  x\ncd"},
        {"a new row", 1, 3, 0, "ab\ncd\n\n x"},
        {"inside", 1, 1, 0, "ab\ncx"},
        {"negative", -1, 0, -1, "ab\ncd"},
        {"past the grid cap", 3000, 3000, -1, "ab\ncd"},
        {"past the tiles", levelTileRoom(0) + 5, 0, -1, "ab\ncd"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LevelDocument document = documentOf("ab\ncd", "");
        EXPECT_EQ(document.setCell(c.column, c.row, 'x'), c.expected);
        EXPECT_EQ(LevelDocument::joinLines(document.getText().layout), c.layout);
    }
    // The last character the game has a tile for, then one past it: 4 characters and a row of
    // room - 3 more, padded, is room.
    for (const int32_t past : {0, 1})
    {
        LevelDocument full = documentOf("ab\ncd", "player\npos 1 1\nend\n");
        EXPECT_EQ(full.setCell(levelTileRoom(1) - 3 + past, 0, 'x'), past == 0 ? 0 : -1);
    }
    LevelDocument document = documentOf("abc\nde", "");
    document.blankCell(1, 0);
    document.blankCell(5, 1); // beyond the line: nothing to blank
    EXPECT_EQ(LevelDocument::joinLines(document.getText().layout), "a c\nde");
}

// A waypoint put in a cell keeps to the column or row of a neighbour in that column or row, else
// sits in the cell where the point it stands for sat in its own.
TEST(EditorCells, WaypointsKeepTheirLegsAxis)
{
    struct Case
    {
        const char* name;
        EditorCell cell;
        std::vector<zv::Vector> neighbours;
        zv::Vector like;
        zv::Vector expected;
    };
    const Case cases[] = {
        {"down a whole column", {90, 30}, {{90.0f, 4.5f}, {90.0f, 4.5f}}, {90.0f, 34.5f}, {90.0f, 30.5f}},
        {"along a row", {40, 4}, {{20.0f, 4.5f}, {60.0f, 24.5f}}, {60.0f, 4.5f}, {40.0f, 4.5f}},
        {"a corner of two legs", {60, 24}, {{60.0f, 4.5f}, {20.0f, 24.25f}}, {0.5f, 0.5f}, {60.0f, 24.25f}},
        {"no neighbour near", {7, 8}, {{1.0f, 1.0f}}, {3.0f, 2.5f}, {7.0f, 8.5f}},
        {"a new guard's middles", {25, 5}, {{25.5f, 2.5f}}, {25.5f, 2.5f}, {25.5f, 5.5f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const zv::Vector point = waypointIn(c.cell, c.neighbours, c.like);
        EXPECT_EQ(point.x, c.expected.x);
        EXPECT_EQ(point.y, c.expected.y);
        EXPECT_EQ(cellOf(point), c.cell);
    }
}

// Undo and redo walk the steps back and forth; a new edit drops what was undone; the saved
// mark follows the text, not the number of steps.
TEST(EditHistory, UndoAndRedoWalkTheSteps)
{
    const auto textOf = [](const std::string& layout)
    {
        LevelText text;
        text.layout = {layout};
        return text;
    };
    EditHistory history;
    history.reset(textOf("a"));
    EXPECT_TRUE(history.isSaved());
    history.record(textOf("ab"));
    history.record(textOf("ab")); // no change, no step
    history.record(textOf("abc"));
    EXPECT_EQ(history.getStepCount(), 3u);
    EXPECT_FALSE(history.isSaved());
    struct Step
    {
        bool undo;
        bool done;
        const char* text;
        bool saved;
    };
    const Step steps[] = {
        {true, true, "ab", false},  {true, true, "a", true},     {true, false, "a", true},
        {false, true, "ab", false}, {false, true, "abc", false}, {false, false, "abc", false},
    };
    LevelText text = textOf("abc");
    for (size_t i = 0; i < std::size(steps); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(steps[i].undo ? history.undo(text) : history.redo(text), steps[i].done);
        EXPECT_EQ(text.layout[0], steps[i].text);
        EXPECT_EQ(history.isSaved(), steps[i].saved);
    }
    history.undo(text);
    history.record(textOf("abX"));
    EXPECT_FALSE(history.canRedo());
    EXPECT_FALSE(history.isSaved());
}

TEST(EditHistory, KeepsAtLeastAHundredSteps)
{
    EditHistory history;
    LevelText text;
    history.reset(text);
    for (int i = 1; i <= EDITOR_UNDO_STEPS + 50; ++i)
    {
        text.layout = {std::string(static_cast<size_t>(i), '=')};
        history.record(text);
    }
    int undone = 0;
    while (history.undo(text))
    {
        ++undone;
    }
    EXPECT_EQ(undone, EDITOR_UNDO_STEPS);
    EXPECT_GE(undone, 100);
    EXPECT_EQ(text.layout[0].size(), 50u);
    EXPECT_FALSE(history.isSaved()); // the saved step has been dropped
}

// The saved mark stays on the saved text while old steps are dropped from the front, and goes
// for good when an edit after an undo drops the saved step from the back.
TEST(EditHistory, TheSavedMarkFollowsTheSavedTextAsStepsAreDropped)
{
    const auto textOf = [](size_t length)
    {
        LevelText text;
        text.layout = {std::string(length, '=')};
        return text;
    };
    EditHistory history;
    history.reset(textOf(0));
    for (size_t i = 1; i <= 10; ++i)
    {
        history.record(textOf(i));
    }
    history.markSaved();
    for (size_t i = 11; i <= static_cast<size_t>(EDITOR_UNDO_STEPS) + 5; ++i)
    {
        history.record(textOf(i));
    }
    LevelText text = textOf(EDITOR_UNDO_STEPS + 5);
    int savedSeen = 0;
    while (history.undo(text))
    {
        EXPECT_EQ(history.isSaved(), text.layout[0].size() == 10u) << text.layout[0].size();
        savedSeen += history.isSaved() ? 1 : 0;
    }
    EXPECT_EQ(savedSeen, 1);

    // Saved at step 2, back to step 1, a new edit: step 2 is gone, and with it the saved text.
    history.reset(textOf(0));
    history.record(textOf(1));
    history.record(textOf(2));
    history.markSaved();
    ASSERT_TRUE(history.undo(text));
    history.record(textOf(7));
    EXPECT_FALSE(history.isSaved());
    ASSERT_TRUE(history.undo(text));
    EXPECT_FALSE(history.isSaved());
}

TEST(LevelDocument, NumbersAreWrittenShortAndReadBackExactly)
{
    for (const float value : {0.0f, 12.0f, 12.5f, 4.5f, -3.25f, 0.1f, 1234.5f, 1e-7f})
    {
        SCOPED_TRACE(value);
        const std::string text = LevelDocument::formatNumber(value);
        EXPECT_EQ(std::strtof(text.c_str(), nullptr), value);
        EXPECT_EQ(text.find('e'), std::string::npos);
    }
    EXPECT_EQ(LevelDocument::formatNumber(12.5f), "12.5");
    EXPECT_EQ(LevelDocument::formatNumber(40.0f), "40");
    EXPECT_EQ(LevelDocument::formatNumber(-0.5f), "-0.5");
}

// Safe saving: a file that cannot be replaced keeps its old text, and nothing is left beside it.
TEST(LevelFiles, AFailedSaveLeavesTheOldFile)
{
    const std::string path = zvtest::temporaryPath("saved-layout.txt");
    std::string error;
    ASSERT_EQ(writeTextFile(path, "first", error), 0);
    EXPECT_EQ(zvtest::readFile(path), "first");
    ASSERT_EQ(writeTextFile(path, "second\n", error), 0);
    EXPECT_EQ(zvtest::readFile(path), "second\n");
    const std::string folder = zvtest::temporaryPath("a-folder-in-the-way");
    std::filesystem::create_directories(folder + "/inside");
    EXPECT_EQ(writeTextFile(folder, "third", error), -1);
    EXPECT_NE(error.find(folder), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(folder + "/inside"));
    EXPECT_FALSE(std::filesystem::exists(zv::Platform::temporaryPathFor(folder)));
    // A file left beside by a crash, even a link, is replaced, and the link's target untouched.
    const std::string target = zvtest::temporaryPath("not-a-level.txt");
    zvtest::writeFile(target, "keep");
    // One of this process's own id, as a crash of an earlier process with the same id leaves it.
    std::filesystem::create_symlink(target, zv::Platform::temporaryPathFor(path));
    ASSERT_EQ(writeTextFile(path, "third", error), 0) << error;
    EXPECT_EQ(zvtest::readFile(path), "third");
    EXPECT_EQ(zvtest::readFile(target), "keep");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(zv::Platform::temporaryPathFor(path))));
}

} // namespace

namespace
{

// A closed room of 40 x 12 with the agent on the left and the briefcase on the right.
} // namespace
