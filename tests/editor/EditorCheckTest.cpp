// SPDX-License-Identifier: MIT
// The editor's check through the real level checker program, as the editor runs it: beside the
// editor, on a copy of the level, its answer read from the checker's line records.
#include "EditorCheck.h"

#include "ChildProcess.h"
#include "EditorTestSupport.h"
#include "Level.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

const std::string CHECKER = ZV_LEVELCHECK_BINARY;
const std::string CHECKER_FIXTURES = ZV_FIXTURES_DIR "/levelcheck";

using zvtest::linesOf;

using editortest::documentOf;

EditorCheckResult checked(const LevelDocument& document)
{
    EditorCheckRun run;
    std::string error;
    EditorCheckResult result;
    if (run.start(CHECKER, document, "Room", ".", error) != 0)
    {
        ADD_FAILURE() << "the check did not start: " << error;
        return result;
    }
    run.wait(result);
    return result;
}

std::string roomLayout()
{
    std::string layout = std::string(40, '=') + "\n";
    for (int row = 1; row < 11; ++row)
    {
        layout += "|" + std::string(38, ' ') + "|\n";
    }
    return layout + std::string(40, '=');
}

// A finding as both sides can say it: kind, file (layout or entities), line, message.
std::string findingText(const char* kind, bool entities, int32_t line, const std::string& message)
{
    return std::string(kind) + " " + (entities ? "entities" : "layout") + ":" + std::to_string(line) + " " + message;
}

// The level's problems and warnings in the checker's own report ("  problem: FILE:LINE: ..."),
// with the file named by its part; the level list's own problems are left out.
std::vector<std::string> checkerFindings(const std::string& folder, int32_t number, bool& winnable)
{
    zv::ChildProcess process;
    std::string error;
    std::string output;
    EXPECT_EQ(process.start(CHECKER, {"--assets", ".", "--level", std::to_string(number), folder}, error), 0) << error;
    process.wait(output);
    const std::string prefix = folder + "/level" + std::to_string(number);
    std::vector<std::string> findings;
    winnable = false;
    for (const std::string& line : linesOf(output))
    {
        winnable = winnable || line.rfind("  winnable in ", 0) == 0;
        for (const char* kind : {"problem", "warning"})
        {
            for (const char* suffix : {LAYOUT_SUFFIX, ENTITIES_SUFFIX})
            {
                const std::string head = std::string("  ") + kind + ": " + prefix + suffix;
                if (line.rfind(head, 0) != 0)
                {
                    continue;
                }
                std::string rest = line.substr(head.size());
                int32_t at = 0;
                if (rest.size() > 1 && rest[0] == ':' && rest[1] >= '0' && rest[1] <= '9')
                {
                    at = static_cast<int32_t>(std::strtol(rest.c_str() + 1, nullptr, 10));
                    rest = rest.substr(rest.find(':', 1));
                }
                findings.push_back(findingText(kind, std::string(suffix) == ENTITIES_SUFFIX, at,
                                               rest.substr(std::string(": ").size())));
            }
        }
    }
    return findings;
}

// The checker's records as the editor reads them: each finding at its actor's cell (a guard's
// patrol problem at the guard; a guard the game never places has none), warnings listed as such,
// the route, and a check cut short said so, never taken for a verdict.
TEST(CheckLines, FindingsAreMarkedAndACutShortCheckIsNoVerdict)
{
    const LevelDocument document =
        documentOf(roomLayout(), "player\npos 4.5 6.5\nend\nguard\npos 20 3.5\npath 20 3.5\npath 30 3.5\nend\n"
                                 "guard\npath 8 9.5\npath 8 2.5\nend\n");
    const std::string file = "/tmp/x/levels/level0-entities.txt";
    const EditorCheckResult result =
        readCheckLines("level\t0\tRoom\n"
                       "problem\t" +
                           file +
                           "\t4\tthe guard from line 4 has not walked its patrol twice\n"
                           "problem\t" +
                           file +
                           "\t9\ta patrol problem at the second guard\n"
                           "problem\t/tmp/x/levels/level0-layout.txt\t0\ttoo big\n"
                           "warning\t" +
                           file +
                           "\t6\tthe guard walks into the goal\n"
                           "winnable\t120\tD x20\nroute\t4\t6\nroute\t5\t6\nend\tnot clean\n",
                       document, file);
    EXPECT_TRUE(result.done);
    EXPECT_TRUE(result.winnable);
    EXPECT_EQ(result.steps, 120);
    const std::vector<EditorCell> marks = {{20, 3}, {20, 3}};
    EXPECT_EQ(result.marks, marks);
    const std::vector<EditorCell> trail = {{4, 6}, {5, 6}};
    EXPECT_EQ(result.trail, trail);
    const std::vector<std::string> lines = {"entities line 4: the guard from line 4 has not walked its patrol twice",
                                            "entities line 9: a patrol problem at the second guard", "layout: too big",
                                            "Warning: entities line 6: the guard walks into the goal",
                                            "Winnable in 120 steps (2.4 s): the route is drawn in green dots"};
    EXPECT_EQ(result.lines, lines);
    ASSERT_EQ(result.warnings.size(), 1u);
    EXPECT_EQ(result.warnings[0].line, 6);

    const EditorCheckResult cut =
        readCheckLines("level\t0\tRoom\nwinnable\t120\tD x20\nSegmentation fault\n", document, file);
    EXPECT_TRUE(cut.done);
    EXPECT_FALSE(cut.winnable) << "a check without its end record proves nothing";
    ASSERT_GE(cut.lines.size(), 2u);
    EXPECT_EQ(cut.lines[cut.lines.size() - 2], "The check did not finish");
    EXPECT_EQ(cut.lines.back(), "Segmentation fault");
}

// Problems are marked at the cells of the actors their lines place, and a level the checker
// wins shows a route from the agent's start to the briefcase.
TEST(EditorCheck, ProblemsAreMarkedAtTheirActorsAndAWinShowsItsRoute)
{
    const EditorCheckResult won =
        checked(documentOf(roomLayout(), "player\npos 4.5 6.5\nend\n\ngoal\npos 34.5 7.5\nend\n"));
    ASSERT_TRUE(won.winnable) << (won.lines.empty() ? std::string() : won.lines.back());
    ASSERT_FALSE(won.trail.empty());
    EXPECT_LE(std::abs(won.trail.front().column - 4) + std::abs(won.trail.front().row - 6), 1);
    EXPECT_LE(std::abs(won.trail.back().column - 34), 4);
    EXPECT_TRUE(won.marks.empty());

    // The agent inside the left wall: the problem is at its "pos" line, marked at its cell.
    const EditorCheckResult stuck =
        checked(documentOf(roomLayout(), "player\npos 0.5 6.5\nend\n\ngoal\npos 34.5 7.5\nend\n"));
    EXPECT_FALSE(stuck.winnable);
    EXPECT_TRUE(stuck.trail.empty());
    ASSERT_FALSE(stuck.marks.empty());
    EXPECT_EQ(stuck.marks.front(), (EditorCell{0, 6}));
    bool named = false;
    for (const std::string& line : stuck.lines)
    {
        named = named || line.rfind("entities line 2: ", 0) == 0;
    }
    EXPECT_TRUE(named) << "no problem at the player's pos line";
}

// Every level of every checker fixture: the editor lists the problems and warnings the checker
// prints for it, in its order, and the same verdict.
TEST(EditorCheck, SaysWhatTheCheckerSaysOnEveryFixture)
{
    int32_t levels = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(CHECKER_FIXTURES))
    {
        const std::string folder = entry.path().string();
        const std::vector<std::string> names = linesOf(zvtest::readFile(folder + "/names.txt"));
        for (int32_t n = 0; n < static_cast<int32_t>(names.size()); ++n)
        {
            if (names[static_cast<size_t>(n)].empty())
            {
                continue;
            }
            SCOPED_TRACE(folder + " level " + std::to_string(n));
            const std::string prefix = folder + "/level" + std::to_string(n);
            const LevelDocument document =
                documentOf(zvtest::readFile(prefix + LAYOUT_SUFFIX), zvtest::readFile(prefix + ENTITIES_SUFFIX));
            // A file the fixture lacks is an empty one to the editor, which saves it so: the
            // checker is asked about the level as the editor would save it.
            const bool whole = fs::exists(prefix + LAYOUT_SUFFIX) && fs::exists(prefix + ENTITIES_SUFFIX);
            std::string error;
            const std::string copy = whole ? std::string() : writeScratchLevel(document.getText(), "Copy", error);
            ASSERT_TRUE(whole || !copy.empty()) << error;
            bool winnable = false;
            const std::vector<std::string> expected =
                whole ? checkerFindings(folder, n, winnable)
                      : checkerFindings(fs::path(copy).parent_path().string(), 0, winnable);
            removeScratchLevel(copy);
            const EditorCheckResult result = checked(document);
            std::vector<std::string> found;
            for (const EditorFinding& finding : result.problems)
            {
                found.push_back(findingText("problem", finding.entities, finding.line, finding.message));
            }
            for (const EditorFinding& finding : result.warnings)
            {
                found.push_back(findingText("warning", finding.entities, finding.line, finding.message));
            }
            EXPECT_EQ(found, expected);
            EXPECT_EQ(result.winnable, winnable);
            ++levels;
        }
    }
    EXPECT_GT(levels, 10) << "the fixtures were not found in " << CHECKER_FIXTURES;
}

} // namespace
