// SPDX-License-Identifier: MIT
#include "EntityReader.h"

#include "EntitySpawner.h"
#include "Guard.h"
#include "Level.h"
#include "LevelFile.h"
#include "LogManager.h"
#include "SpawnTable.h"
#include "TestSupport.h"
#include "WorldManager.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Code = EntityProblemCode;
using Role = EntityLineRole;

using zvtest::linesOf;

// The problems of the model at one line, in the model's order.
std::vector<Code> codesAt(const EntityModel& model, int32_t line)
{
    std::vector<Code> codes;
    for (const EntityProblem& problem : model.problems)
    {
        if (problem.line == line)
        {
            codes.push_back(problem.code);
        }
    }
    return codes;
}

// One file, a row per line: what the line does and what is wrong with it. Guards take their
// "pos" lines in file order, so the second guard block's first "pos" places the first guard and
// its path goes there too; the others are placed by their own block.
TEST(EntityReader, EachLineIsReadByItsRule)
{
    struct Row
    {
        const char* text;
        Role role;
        // Index into model.actors of the actor the line opens, places, extends or ends, which need
        // not be the one whose block the line stands in; -1 for an ignored line.
        int32_t actor;
        // The whole list is compared, so an empty one demands that the line has no problem at all.
        // Unplaced and Unclosed are expected at the line that opens the block, not where the file
        // ends.
        std::vector<Code> codes;
    };
    const Row rows[] = {
        {"# the yard", Role::Ignored, -1, {Code::OutsideBlock}},
        {"end", Role::Ignored, -1, {Code::EndOutsideBlock}},
        {" \t", Role::Ignored, -1, {Code::BlankLine}},
        {"player", Role::Opens, 0, {}},
        {"pos x 1", Role::Ignored, -1, {Code::BadPoint}},
        {"path 1 1", Role::Ignored, -1, {Code::PathNotTaken}},
        {"guard", Role::Ignored, -1, {Code::NestedBlock}},
        {"pos 3 4", Role::Position, 0, {}},
        {"end ", Role::Ignored, -1, {Code::UnknownInBlock}},
        {"end", Role::Ends, 0, {}},
        {"guard", Role::Opens, 1, {}},
        {"path 5 5", Role::Ignored, -1, {Code::PathBeforePosition}},
        {"end", Role::Ends, 1, {}},
        {"guard", Role::Opens, 2, {Code::Unplaced}},
        {"pos 6 6", Role::Position, 1, {Code::PlacesAnother}},
        {"path 6 6", Role::PathPoint, 1, {}},
        {"pos x 8", Role::Ignored, -1, {Code::BadPoint}}, // still the second guard's turn
        {"pos 9 9", Role::Ignored, -1, {Code::NoActorLeft}},
        {"path 7 7", Role::PathPoint, 2, {}},
        {"path 7", Role::Ignored, -1, {Code::BadPoint}},
        {"end", Role::Ends, 2, {}},
        {"goal", Role::Opens, 3, {Code::Unclosed}},
        {"pos 1e99 1", Role::Ignored, -1, {Code::BadPoint}},
        {"pos 70  13 and more", Role::Position, 3, {}}, // y starts after the second space
    };
    std::vector<std::string> lines;
    for (const Row& row : rows)
    {
        lines.emplace_back(row.text);
    }
    const EntityModel model = EntityReader::read(lines);
    // The model keeps one entry per input line, ignored lines included. Stopping here on a
    // mismatch keeps the loop below from indexing past the end.
    ASSERT_EQ(model.lines.size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
    {
        SCOPED_TRACE("line " + std::to_string(i + 1) + ": " + lines[i]);
        EXPECT_EQ(model.lines[i].role, rows[i].role);
        EXPECT_EQ(model.lines[i].actor, rows[i].actor);
        // Line numbers in the model count from 1, while the rows count from 0.
        EXPECT_EQ(codesAt(model, static_cast<int32_t>(i) + 1), rows[i].codes);
    }
    EXPECT_TRUE(codesAt(model, 0).empty()) << "every kind a level needs is there";

    struct Expected
    {
        const char* keyword;
        int32_t block;
        int32_t end;
        bool placed;
        // 0 when no line places the actor.
        int32_t position;
        zv::Vector at;
        std::vector<int32_t> pathLines;
    };
    const Expected actors[] = {
        {"player", 4, 10, true, 8, {3.0f, 4.0f}, {}},
        {"guard", 11, 13, true, 15, {6.0f, 6.0f}, {16}},
        {"guard", 14, 21, false, 0, {}, {19}},
        {"goal", 22, 0, true, 24, {70.0f, 13.0f}, {}},
    };
    ASSERT_EQ(model.actors.size(), std::size(actors));
    for (size_t a = 0; a < model.actors.size(); ++a)
    {
        SCOPED_TRACE("actor " + std::to_string(a));
        const EntityActor& actor = model.actors[a];
        EXPECT_STREQ(actor.kind->keyword, actors[a].keyword);
        EXPECT_EQ(actor.blockLine, actors[a].block);
        EXPECT_EQ(actor.endLine, actors[a].end);
        EXPECT_EQ(actor.placed, actors[a].placed);
        EXPECT_EQ(actor.positionLine, actors[a].position);
        // For an actor without a position the table's point is only filler, so it is not compared.
        if (actor.placed)
        {
            EXPECT_EQ(actor.position, actors[a].at);
        }
        EXPECT_EQ(actor.pathLines, actors[a].pathLines);
        // The two lists run side by side, one source line for each accepted point; a path line
        // that was ignored must add to neither.
        EXPECT_EQ(actor.path.size(), actor.pathLines.size());
    }
}

// What holds for whole blocks and the file: every block left without a position, the second of
// a kind a level needs one of, the kinds a level needs that it lacks, a path past its capacity.
TEST(EntityReader, FindsWhatTheWholeFileLacks)
{
    std::string longPath = "guard\npos 1 1\n";
    // Two points more than a path can hold. Path line i stands on line i + 3 of the file, so the
    // last one that fits (i = MAX_WAYPOINTS - 1) is on line MAX_WAYPOINTS + 2 and the two refused
    // ones are on the lines after it.
    for (int32_t i = 0; i < MAX_WAYPOINTS + 2; ++i)
    {
        longPath += "path 1 " + std::to_string(i) + "\n";
    }
    struct Case
    {
        const char* name;
        std::string text;
        std::vector<std::pair<int32_t, Code>> problems; // without blank lines
    };
    const Case cases[] = {
        {"empty", "", {{0, Code::Missing}, {0, Code::Missing}}},
        {"two players",
         "player\nend\nplayer\npos 1 1\nend\ngoal\npos 2 2",
         {{1, Code::Unplaced}, {3, Code::Second}, {6, Code::Unclosed}}},
        {"no goal", "player\npos 1 1\nend\n", {{0, Code::Missing}}},
        {"long path",
         longPath + "end\nplayer\npos 1 1\nend\ngoal\npos 2 2\nend\n",
         {{MAX_WAYPOINTS + 3, Code::PathFull}, {MAX_WAYPOINTS + 4, Code::PathFull}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const EntityModel model = EntityReader::read(linesOf(c.text));
        std::vector<std::pair<int32_t, Code>> problems;
        for (const EntityProblem& problem : model.problems)
        {
            if (problem.code != Code::BlankLine)
            {
                problems.emplace_back(problem.line, problem.code);
            }
        }
        // The order counts as well as the content.
        EXPECT_EQ(problems, c.problems);
        for (const EntityActor& actor : model.actors)
        {
            // The capacity belongs to the actor's kind, so the check holds for each actor in every
            // case and not just for the guard with the long path.
            EXPECT_LE(actor.path.size(), static_cast<size_t>(actor.kind->pathCapacity));
        }
    }
}

// The seam between the model and the world: the game makes the model's actors, in its order,
// each of the kind its block names, standing where the model places it and walking its path.
class EntitySpawnerTest : public zvtest::WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        ASSERT_TRUE(zvtest::loadActorSprites()) << "run from the staged run folder";
        zv::LogManager& log = zv::LogManager::instance();
        // The level logs the entity lines it ignores, and several files below have such lines. The
        // path has to be set before the log starts, so that they go to a temporary file.
        log.setPath(zvtest::temporaryPath("spawner.log"));
        ASSERT_EQ(log.start(), 0);
    }

    void TearDown() override
    {
        zv::LogManager::instance().stop();
        WorldTest::TearDown();
    }
};

TEST_F(EntitySpawnerTest, TheGameMakesWhatTheModelSays)
{
    std::string longPath = "guard\npos 30 3\n";
    // Three points more than fit, with x running from 30 to 36 and then starting again at 30, so
    // neighbouring points always differ.
    for (int32_t i = 0; i < MAX_WAYPOINTS + 3; ++i)
    {
        longPath += "path " + std::to_string(30 + i % 7) + " 3\n";
    }
    // No expected results stand here: the model read from the same text is the expectation, and
    // the tests above check the reader itself. A new row needs only a name and a text.
    const std::pair<const char*, std::string> files[] = {
        {"guards in file order", "guard\nend\nguard\npos 10 5\npos 20 5\npath 20 5\npath 25 5\nend\n"},
        {"two players", "player\npos 3 4\nend\nplayer\npos 10 12\nend\ngoal\npos 40 10\nend\n"},
        {"bad numbers keep the guards' turns",
         "guard\npos x 5\npath 11 5\nend\nguard\npos 12 5\npath 12 5\npath 14 5\nend\npath 1 1\n"},
        {"blocks left open", "player\npos 5 5\nguard\npos 7 7\npath 7 7\ngoal\npos 8 8"},
        {"crlf", "player\r\npos 10 12\r\nend\r\nguard\r\npos 20 6.5\r\npath 20 6.5\r\npath 30 6.5\r\nend\r\n"},
        {"a full path", longPath + "end\n"},
        {"nothing to make", "# only a note\n\nend\n"},
    };
    for (const auto& [name, text] : files)
    {
        SCOPED_TRACE(name);
        const std::string path = zvtest::temporaryPath("spawner-entities.txt");
        zvtest::writeFile(path, text);
        std::vector<std::string> lines;
        // The test reads the file it has just written rather than splitting the text itself, so
        // the model comes from the bytes that the level loads, carriage returns included.
        ASSERT_TRUE(LevelFile::readLines(path, MAX_ENTITY_FILE_BYTES, lines));
        const EntityModel model = EntityReader::read(lines);

        // The level is never deleted here; the world takes it out through the scheduled removal at
        // the end of the round.
        Level* level = new Level();
        EntityFileReport report;
        level->loadEntities(path, &report);
        const std::vector<zv::Object*>& made = level->getEntities();
        // Everything below pairs made[a], model.actors[a] and report.actors[a] by index, so a
        // different count has to stop the test here.
        ASSERT_EQ(made.size(), model.actors.size());
        const zv::Object* lastSteered = nullptr;
        for (size_t a = 0; a < made.size(); ++a)
        {
            SCOPED_TRACE("actor " + std::to_string(a));
            const EntityActor& actor = model.actors[a];
            EXPECT_EQ(report.actors[a].object, made[a]);
            EXPECT_EQ(made[a]->getTypeName(), actor.kind->keyword);
            if (actor.placed)
            {
                EXPECT_EQ(made[a]->getPosition(), actor.position);
            }
            // Only guards are asked for a path; for other kinds the cast gives a null pointer and
            // the check is skipped.
            if (const auto* guard = dynamic_cast<const Guard*>(made[a]))
            {
                // The guard's path container can be longer than the path in use, so only its first
                // getPathLength() points are copied for the comparison.
                const std::vector<zv::Vector> walk(guard->getPath().begin(),
                                                   guard->getPath().begin() + guard->getPathLength());
                EXPECT_EQ(walk, actor.path);
            }
            // With several steered actors the last one wins, so in the file with two players the
            // second must be the level's player. In a file without any this stays null.
            lastSteered = actor.kind->steered ? made[a] : lastSteered;
        }
        EXPECT_EQ(level->getPlayer(), lastSteered);
        // The world is shared by all rounds. The third file has no player and follows one that has
        // two, so a view target left over from the round before would show up here.
        EXPECT_EQ(zv::WorldManager::instance().getViewTarget(), lastSteered);
        level->clearLevel();
        // scheduleRemoval only marks the level and the world's update carries it out. Without the
        // update, this round's level would still be in the world when the next one is made.
        zv::WorldManager::instance().scheduleRemoval(level);
        zv::WorldManager::instance().update();
    }
}

} // namespace
