// SPDX-License-Identifier: MIT
#include "LevelChecker.h"

#include "EventKeyboard.h"
#include "EventStep.h"
#include "GameAssets.h"
#include "Guard.h"
#include "Level.h"
#include "LevelStage.h"
#include "LogCapture.h"
#include "Playtester.h"
#include "TestSupport.h"
#include "TitleScreen.h"
#include "WinScreen.h"
#include "WorldManager.h"

#include <SFML/Window/Keyboard.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

// Tests a checker of game levels from two sides. The LevelCheckerTest cases run it in this process
// on fixture folders and read the CampaignReport it returns: problems by file and line, guard
// periods and key plans. The LevelCheckerBinary cases run the built program through a shell and
// judge its exit status and standard output. Two cases go further and feed the plans back, one
// through Playtester::replay and one through the game itself from its title screen. A case that
// writes levels puts them in a temporary folder and removes that at its end.
const std::string FIXTURES = ZV_FIXTURES_DIR "/levelcheck/";
// The project's own sprites rather than fixtures: actors take their boxes from them, so the exact
// stopping points expected below, such as (18.4, 10.5) before a wall at column 20, depend on these
// files.
const std::string ASSETS = ZV_SOURCE_DIR "/assets";

// Turns a report into the text the tool would show, so that a failed expectation can print what
// the checker really found.
std::string printed(const CampaignReport& report)
{
    std::ostringstream text;
    report.print(text);
    return text.str();
}

// The size test must come first. With a text shorter than end the unsigned subtraction would wrap
// to a huge position, and compare would throw std::out_of_range instead of giving false.
bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Cases that build levels in this process share the one world, so they need the reset of WorldTest
// around them. The LevelCheckerBinary cases use plain TEST because their levels live in another
// process.
class LevelCheckerTest : public zvtest::WorldTest
{
};

// Each broken level holds one kind of mistake; every problem must name its file and line, and
// nothing else may be reported.
TEST_F(LevelCheckerTest, ReportsEachProblemOfTheBrokenLevelsAtItsLine)
{
    struct Expected
    {
        int32_t level; // -1: the list
        const char* file;
        int32_t line;
        const char* words;
    };
    // The table has to be complete, as the number of rows for a level is compared with the number
    // of its problems. Levels 7 and 9 have no row, which requires them to have no problem.
    const Expected expected[] = {
        {-1, "names.txt", 14, "a line feed after the last name adds a level"},
        {0, "level0-entities.txt", 3, "\"path\" lines belong in guard blocks"},
        {0, "level0-entities.txt", 5, "\"end\" outside a block"},
        {0, "level0-entities.txt", 6, "\"gaurd\""},
        {0, "level0-entities.txt", 8, "two numbers"},
        {0, "level0-entities.txt", 14, "blocks do not nest"},
        {0, "level0-entities.txt", 16, "never closed"},
        {1, "level1-entities.txt", 10, "misses this waypoint (18.5, 10.5)"},
        {2, "level2-entities.txt", 8, "not on its first waypoint (10, 10.5) (line 9), so it never starts"},
        {3, "level3-entities.txt", 10, "is stopped at (18.4, 10.5) by a wall at column 20"},
        {4, "level4-entities.txt", 2, "starts inside or against a wall at column 6"},
        {4, "level4-entities.txt", 5, "no walk from the spawn (line 2) reaches this goal"},
        {5, "level5-entities.txt", 2, "seen or touched on the spawn by the guard from line 7"},
        {6, "level6-entities.txt", 5, "no walk from the spawn (line 2) reaches this goal"},
        {8, "level8-entities.txt", 0, "no \"player\" block"},
        {8, "level8-entities.txt", 0, "no \"goal\" block"},
        {10, "level10-entities.txt", 0, "cannot be read"},
        {11, "level11-entities.txt", 10, "is stopped at (17.4, 10.5) by the guard from line 12"},
        {11, "level11-entities.txt", 15, "is stopped at (20.6, 10.5) by the guard from line 7"},
        {12, "level12-entities.txt", 5, "a second player: every player walks with the keys"},
        {13, "level13-layout.txt", 0, "cannot be read"},
    };

    LevelChecker checker(CheckOptions{ASSETS});
    const CampaignReport report = checker.check(FIXTURES + "broken");
    SCOPED_TRACE(printed(report));
    // An ASSERT, since the loop and the checks after it index levels up to 13 and would read past
    // the end of a shorter list.
    ASSERT_EQ(report.levels.size(), 14u);
    EXPECT_FALSE(report.isClean());
    for (int32_t level = -1; level < 14; ++level)
    {
        SCOPED_TRACE("level " + std::to_string(level));
        // Level -1 stands for the campaign itself, so problems of names.txt go through the same
        // comparison as those of a level.
        const std::vector<Problem>& problems =
            level < 0 ? report.problems : report.levels[static_cast<size_t>(level)].problems;
        size_t count = 0;
        for (const Expected& e : expected)
        {
            if (e.level != level)
            {
                continue;
            }
            ++count;
            const bool found = std::any_of(problems.begin(), problems.end(),
                                           [&](const Problem& p)
                                           {
                                               // The slash makes the whole file name match and not
                                               // just its tail.
                                               return endsWith(p.file, std::string("/") + e.file) && p.line == e.line &&
                                                      p.message.find(e.words) != std::string::npos;
                                           });
            EXPECT_TRUE(found) << e.file << ":" << e.line << ": " << e.words;
        }
        // The search above proves that no expected problem is lost; equal counts prove that
        // nothing extra was reported. Level 0, for instance, has six rows, so a seventh problem
        // there fails here.
        EXPECT_EQ(problems.size(), count);
    }

    // A guard's walk into the goal wins the level, as the game's rule has it: a warning, and the
    // plan is to wait for it.
    const LevelSummary& taken = report.levels[7];
    // The one warning does not make the level unclean: isClean is still true below, although
    // warnings is not empty.
    ASSERT_EQ(taken.warnings.size(), 1u);
    EXPECT_TRUE(endsWith(taken.warnings[0].file, "/level7-entities.txt"));
    EXPECT_EQ(taken.warnings[0].line, 7);
    EXPECT_NE(taken.warnings[0].message.find("walks into the contact strip of the goal on line 5 at step 48"),
              std::string::npos)
        << taken.warnings[0].message;
    EXPECT_TRUE(taken.plan.found);
    // The plan and the warning have to agree: the guard touches the goal at step 48, so the
    // shortest plan presses nothing for 48 steps.
    EXPECT_EQ(taken.plan.keys, "wait x48");
    EXPECT_TRUE(taken.isClean());

    // The sight test reaches a unit past the drawn cone. The guard of level 2 stands facing right
    // from the cell (8, 9): 11 columns ahead (5.5 units) is caught though never drawn, 9 ahead is
    // drawn, 12 ahead (6 units) is out of reach.
    ASSERT_EQ(report.levels[2].guards.size(), 1u);
    const std::vector<zv::Vector>& past = report.levels[2].guards[0].catchesPastCone;
    // Exactly one match is asked for, so a cell listed twice fails just like one left out.
    const auto listed = [&](float x, float y) { return std::count(past.begin(), past.end(), zv::Vector(x, y)) == 1; };
    // The guard's column is 8, so 19 is 11 columns ahead, 17 is 9 ahead and 20 is 12 ahead. The
    // cell (18, 10) is 10 ahead and one row off the guard's own, which shows that the list covers
    // more than the centre line.
    EXPECT_TRUE(listed(19.0f, 9.0f));
    EXPECT_TRUE(listed(18.0f, 10.0f));
    EXPECT_FALSE(listed(17.0f, 9.0f));
    EXPECT_FALSE(listed(20.0f, 9.0f));

    // Patrols that go wrong are named but not trusted, so those levels are not played.
    EXPECT_EQ(report.levels[1].guards[0].period, 0);
    // searched tells a level that was never played from one that was played without success; in
    // the second case, level 9 below, searched is true and found is false.
    EXPECT_FALSE(report.levels[1].plan.searched);
    EXPECT_FALSE(report.levels[3].plan.searched);
    // A guard standing in the only doorway: nothing is wrong with the files, but nobody gets by.
    const PlanSummary& doorway = report.levels[9].plan;
    EXPECT_TRUE(doorway.searched);
    EXPECT_FALSE(doorway.found);
    EXPECT_NE(doorway.note.find("closest the player got to a goal"), std::string::npos) << doorway.note;
}

// Periods come from the legs: a slanting leg of 10 cells is 50 steps at 0.2, 8 cells across 40,
// 6 rows down 60; the two clocks take 2 x 50 and 2 x (50 + 30) steps and meet every 800.
TEST_F(LevelCheckerTest, GoodLevelsGetTheirPatrolPeriodsAndAConfirmedPlan)
{
    LevelChecker checker(CheckOptions{ASSETS});
    const CampaignReport report = checker.check(FIXTURES + "good");
    ASSERT_TRUE(report.isClean()) << printed(report);
    ASSERT_EQ(report.levels.size(), 2u);

    const LevelSummary& triangle = report.levels[0];
    EXPECT_EQ(triangle.width, 40);
    EXPECT_EQ(triangle.height, 14);
    ASSERT_EQ(triangle.guards.size(), 1u);
    EXPECT_EQ(triangle.guards[0].blockLine, 9);
    EXPECT_EQ(triangle.guards[0].waypoints, 3);
    EXPECT_TRUE(triangle.guards[0].patrols);
    // The patrol is a ring of three legs, so its period is their sum: 50 + 40 + 60 = 150 steps.
    EXPECT_EQ(triangle.guards[0].period, 150);

    const LevelSummary& clocks = report.levels[1];
    ASSERT_EQ(clocks.guards.size(), 2u);
    EXPECT_EQ(clocks.guards[0].period, 100);
    EXPECT_EQ(clocks.guards[1].period, 160);
    // The least common multiple of the two periods: eight rounds of 100 steps and five of 160 both
    // end at step 800, and no earlier step closes both.
    EXPECT_EQ(clocks.commonPeriod, 800);

    for (const LevelSummary& level : report.levels)
    {
        int32_t planned = 0;
        for (const PlanStretch& stretch : level.plan.stretches)
        {
            planned += stretch.steps;
        }
        EXPECT_GT(level.plan.steps, 0);
        // The win may come a few steps after the last planned key, while the last stretch is still
        // being held. Five steps is the slack allowed here, and the campaign test below adds the
        // same five to each plan.
        EXPECT_LE(level.plan.steps, planned + 5) << level.plan.keys;
    }
}

TEST_F(LevelCheckerTest, MissingListIsReportedAndNothingElse)
{
    LevelChecker checker(CheckOptions{ASSETS});
    // The folder is given with its trailing slash, and the expected ending has a single slash
    // before names.txt, so a path joined with two would fail.
    const CampaignReport report = checker.check(FIXTURES + "no-such-folder/");
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_TRUE(endsWith(report.problems[0].file, "no-such-folder/names.txt")) << report.problems[0].file;
    EXPECT_TRUE(report.levels.empty());
    EXPECT_FALSE(report.isClean());
}

TEST_F(LevelCheckerTest, MissingSpritesStopTheCheckWithTheirPath)
{
    LevelChecker checker(CheckOptions{FIXTURES + "no-such-assets"});
    const CampaignReport report = checker.check(FIXTURES + "good");
    // The levels in this folder pass with the real sprites, so these five problems come from the
    // asset folder alone. The empty level list below shows that the check stopped before any level
    // was looked at.
    ASSERT_EQ(report.problems.size(), 5u) << printed(report);
    EXPECT_NE(report.problems[0].file.find("no-such-assets/sprites/"), std::string::npos);
    EXPECT_TRUE(report.levels.empty());
}

// A leg the guard never finishes comes with a waypoint it does reach, which ends the leg indeed.
TEST_F(LevelCheckerTest, AMissedWaypointComesWithOneThatEndsTheLeg)
{
    // The case runs the checker twice on the same level: first with a second waypoint the guard
    // misses, then with the waypoint the first message proposes in its place.
    const std::string folder = zvtest::temporaryPath("missed-waypoint");
    std::filesystem::create_directories(folder);
    zvtest::writeFile(folder + "/names.txt", "Missed");
    // A failed ASSERT leaves this function before remove_all, so when the test is repeated in one
    // process the file may already be there; without this option copy_file would then fail.
    std::filesystem::copy_file(FIXTURES + "broken/level1-layout.txt", folder + "/level0-layout.txt",
                               std::filesystem::copy_options::overwrite_existing);
    const std::string entities = "player\npos 6 6\nend\ngoal\npos 30 5\nend\nguard\npos 8 10.5\npath 8 10.5\n";
    CheckOptions options{ASSETS};
    // This case is about the patrol, so no search for a plan is made.
    options.playtest = false;
    zvtest::writeFile(folder + "/level0-entities.txt", entities + "path 18.5 10.5\nend\n");
    std::string suggested;
    {
        // The first checker ends with this block, before the second one is made; just the
        // suggested waypoint is carried out of it.
        LevelChecker checker(options);
        const CampaignReport report = checker.check(folder);
        ASSERT_EQ(report.levels.size(), 1u);
        ASSERT_EQ(report.levels[0].problems.size(), 1u) << printed(report);
        const std::string& message = report.levels[0].problems[0].message;
        const std::string words = "a waypoint at (";
        const size_t at = message.find(words);
        ASSERT_NE(at, std::string::npos) << message;
        const size_t end = message.find(')', at);
        // Cuts out the text between the brackets and drops the comma, because a path line takes
        // its two numbers apart by a space: \"(18.6, 10.5)\" would become \"18.6 10.5\".
        suggested = message.substr(at + words.size(), end - at - words.size());
        suggested.erase(std::remove(suggested.begin(), suggested.end(), ','), suggested.end());
    }
    zvtest::writeFile(folder + "/level0-entities.txt", entities + "path " + suggested + "\nend\n");
    LevelChecker checker(options);
    const CampaignReport report = checker.check(folder);
    std::filesystem::remove_all(folder);
    ASSERT_EQ(report.levels.size(), 1u);
    EXPECT_TRUE(report.levels[0].problems.empty()) << "with path " << suggested << ": " << printed(report);
    ASSERT_EQ(report.levels[0].guards.size(), 1u);
    // A period above 0 shows that the guard now completes its round; the missed waypoint of broken
    // level 1 gives 0.
    EXPECT_GT(report.levels[0].guards[0].period, 0);
}

// The world holds 20000 objects: a layout of more cells would lose walls in the game.
TEST_F(LevelCheckerTest, LevelTooLargeForTheWorldIsReported)
{
    // 200 columns by 101 rows make 20200 cells, just over the 20000 the world holds.
    const std::string folder = zvtest::temporaryPath("huge-levels");
    std::filesystem::create_directories(folder);
    zvtest::writeFile(folder + "/names.txt", "Huge");
    std::string rows;
    for (int32_t r = 0; r < 101; ++r)
    {
        // Solid rows at the top and bottom, blank ones between. The last row gets no line feed, so
        // the text ends with row 101 and not with an empty one after it.
        rows += std::string(200, r == 0 || r == 100 ? '=' : ' ') + (r < 100 ? "\n" : "");
    }
    zvtest::writeFile(folder + "/level0-layout.txt", rows);
    zvtest::writeFile(folder + "/level0-entities.txt", "player\npos 10 10\nend\n");
    LevelChecker checker(CheckOptions{ASSETS});
    const CampaignReport report = checker.check(folder);
    std::filesystem::remove_all(folder);
    ASSERT_EQ(report.levels.size(), 1u);
    // The entities have no goal block, which is a problem of its own in broken level 8. Exactly
    // one problem here means that the size ends the check of this level before its entities are
    // judged.
    ASSERT_EQ(report.levels[0].problems.size(), 1u) << printed(report);
    EXPECT_TRUE(endsWith(report.levels[0].problems[0].file, "level0-layout.txt"));
    EXPECT_NE(report.levels[0].problems[0].message.find("200 x 101 cells"), std::string::npos);
    EXPECT_FALSE(report.levels[0].plan.searched);
}

// The reader's report: every line it skipped, and which lines made and placed each actor.
TEST_F(LevelCheckerTest, EntityReportListsIgnoredLinesAndEachActorsLines)
{
    // Not deleted here: the level belongs to the world, which the fixture resets after the test.
    Level* level = new Level();
    EntityFileReport report;
    level->loadEntities(ZV_FIXTURES_DIR "/entities/quirks.txt", &report);
    EXPECT_TRUE(report.readable);
    std::vector<int32_t> ignored;
    for (const EntityFileReport::IgnoredLine& line : report.ignored)
    {
        ignored.push_back(line.line);
    }
    // Line 26 is the empty line after the last line feed, inside the goal block left open.
    EXPECT_EQ(ignored, (std::vector<int32_t>{1, 2, 3, 4, 7, 14, 26}));
    EXPECT_EQ(report.ignored[5].text, "goal");
    // The loop below walks both lists with one index, so their lengths must agree first.
    ASSERT_EQ(report.actors.size(), level->getEntities().size());
    struct Lines
    {
        int32_t block;
        int32_t position;
        std::vector<int32_t> path;
    };
    // One row for each actor in file order: the line that opens its block, the line that places
    // it, and its path lines, which stay empty for an actor without a patrol.
    const Lines lines[] = {{5, 6, {}}, {9, 10, {}}, {12, 13, {15, 16}}, {18, 19, {20, 21, 22}}, {24, 25, {}}};
    for (size_t k = 0; k < report.actors.size(); ++k)
    {
        SCOPED_TRACE("actor " + std::to_string(k));
        EXPECT_EQ(report.actors[k].object, level->getEntities()[k]);
        EXPECT_EQ(report.actors[k].blockLine, lines[k].block);
        EXPECT_EQ(report.actors[k].positionLine, lines[k].position);
        EXPECT_EQ(report.actors[k].pathLines, lines[k].path);
    }
    EXPECT_EQ(report.openBlockLine, 24);

    // A fresh report, so that nothing filled in by the first load can be mistaken for the result
    // of this one.
    EntityFileReport missing;
    level->loadEntities(zvtest::temporaryPath("no-such-entities.txt"), &missing);
    EXPECT_FALSE(missing.readable);
    EXPECT_TRUE(missing.actors.empty());
}

// The strongest proof: the game itself, from the title screen on, steered through every shipped
// level by the keys the checker found, down to the win screen.
TEST_F(LevelCheckerTest, ShippedCampaignIsWonFromTheTitleScreenWithTheCheckersPlans)
{
    // Declared outside the block below because the plans are needed long after the checker is
    // gone.
    CampaignReport report;
    {
        // The run folder holds the shipped levels and the sprites beside them.
        LevelChecker checker(CheckOptions{});
        report = checker.check("levels");
    }
    ASSERT_TRUE(report.isClean()) << printed(report);
    // A lower bound and not an exact count: levels can be added to the campaign without touching
    // this test, while a folder that lost many of them still fails.
    ASSERT_GE(report.levels.size(), 8u);

    // The world is reset before the assets are loaded and the title screen is made, so that the
    // game starts from nothing the checker's run left in it.
    resetWorld();
    loadGameAssets();
    zv::WorldManager& world = zv::WorldManager::instance();
    new TitleScreen();
    world.broadcast(zv::EventStep(0));
    world.update();
    world.broadcast(zv::EventKeyboard(zv::KeyboardAction::Pressed, sf::Keyboard::Space));
    world.broadcast(zv::EventKeyboard(zv::KeyboardAction::Released, sf::Keyboard::Space));

    // won counts the levels finished and is also the index of the next plan. playing is null
    // between levels, which keeps the steering below idle until the next one is loaded.
    size_t won = 0;
    std::vector<PlanStretch> plan;
    size_t stretch = 0;
    int32_t left = 0;
    std::vector<int32_t> held;
    const Level* playing = nullptr;
    // 30000 steps, ten minutes of play at 50 steps a second. It ends the loop when the campaign
    // gets stuck, and the two checks after the loop then fail.
    constexpr int32_t MAX_STEPS = 50 * 60 * 10;
    for (int32_t step = 0; step < MAX_STEPS && world.objectsOfType(WIN_SCREEN_TYPE).isEmpty(); ++step)
    {
        const zv::ObjectList levels = world.objectsOfType(LEVEL_TYPE);
        const Level* level = levels.isEmpty() ? nullptr : dynamic_cast<const Level*>(levels[0]);
        // A level counts as started once it has a player. If the game went on to any other level
        // than the next one in the list, the getCurrentLevel check below would stop the test
        // before a wrong plan is played.
        if (playing == nullptr && level != nullptr && level->getPlayer() != nullptr)
        {
            // The level has just been loaded: its plan starts with the next step.
            ASSERT_LT(won, report.levels.size());
            ASSERT_EQ(level->getCurrentLevel(), static_cast<int32_t>(won));
            playing = level;
            plan = report.levels[won].plan.stretches;
            // Holds the keys of the last stretch for five more steps, the slack by which a win may
            // come after the planned steps. This needs a plan with at least one stretch.
            plan.push_back({plan.back().keys, 5});
            stretch = 0;
            left = plan[0].steps;
            // Forgets the keys of the level before without sending their release into the new one.
            held.clear();
        }
        if (playing != nullptr)
        {
            // Keys go up and down again before the step event, so the step already sees the keys
            // of the current stretch. Releasing first means that no key of an earlier stretch
            // stays down when the plan moves on.
            for (const int32_t key : held)
            {
                world.broadcast(zv::EventKeyboard(zv::KeyboardAction::Released, key));
            }
            held = plan[stretch].keys;
            for (const int32_t key : held)
            {
                world.broadcast(zv::EventKeyboard(zv::KeyboardAction::Pressed, key));
            }
        }
        world.broadcast(zv::EventStep(step + 1));
        world.update();
        // A countdown of 0 or more means that the level is decided, either way. isCaught tells a
        // loss from a win, so won goes up for a win alone.
        if (playing != nullptr && playing->getCountdown() >= 0)
        {
            ASSERT_FALSE(playing->isCaught()) << "caught in level " << won << " at step " << step;
            ++won;
            playing = nullptr;
        }
        else if (playing != nullptr && --left == 0)
        {
            // Reached when the current stretch has used up its steps. Running out of stretches
            // here means that even the five extra steps did not win the level.
            ASSERT_LT(++stretch, plan.size()) << "level " << won << " was not won by its plan";
            left = plan[stretch].steps;
        }
    }
    EXPECT_EQ(won, report.levels.size());
    EXPECT_FALSE(world.objectsOfType(WIN_SCREEN_TYPE).isEmpty());
}

// The tool's output and exit status for a run; timeout ends a run that hangs.
std::pair<int, std::string> runChecker(const std::string& arguments)
{
    // The arguments are pasted into a shell command without quotes, so paths in them must not
    // contain spaces. Standard error is thrown away, which means that whatever a test looks for
    // has to be on standard output.
    const std::string command = "timeout 60 " + std::string(ZV_LEVELCHECK_BINARY) + " " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
    {
        // No program can exit with -1, so a pipe that never opened fails any status a test
        // expects.
        return {-1, ""};
    }
    std::string output;
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    {
        // Appends by count, since fread puts no terminating zero after the bytes.
        output.append(buffer, got);
    }
    // Called after the output was read to its end: pclose waits for the program, which could not
    // finish while blocked on a full pipe.
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// Level files that are not what they seem: a FIFO (the checker used to wait on it for ever), a
// link to /dev/zero, 2 MB of line feeds and a 1 GB file (it used to die reading them whole).
// Each is refused unread and reported at its file; the tool ends with status 1.
TEST(LevelCheckerBinary, FilesThatAreNotWhatTheySeemAreReportedNotRead)
{
    // Each of the four levels gets one odd file beside an ordinary one, so a message can be traced
    // to a single cause.
    const std::string folder = zvtest::temporaryPath("odd-levels");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    const std::string good = FIXTURES + "good/";
    zvtest::writeFile(folder + "/names.txt", "Fifo\nZero\nLine feeds\nHuge");
    // Nothing ever writes to this FIFO, so a plain open for reading would block until the timeout
    // ended the run.
    ASSERT_EQ(::mkfifo((folder + "/level0-layout.txt").c_str(), 0600), 0);
    std::filesystem::copy_file(good + "level0-entities.txt", folder + "/level0-entities.txt");
    std::filesystem::copy_file(good + "level0-layout.txt", folder + "/level1-layout.txt");
    ASSERT_EQ(::symlink("/dev/zero", (folder + "/level1-entities.txt").c_str()), 0);
    // 2097152 bytes, twice the limit of 1048576 that the expected message names.
    zvtest::writeFile(folder + "/level2-layout.txt", std::string(size_t{2} << 20, '\n'));
    std::filesystem::copy_file(good + "level0-entities.txt", folder + "/level2-entities.txt");
    std::filesystem::copy_file(good + "level0-layout.txt", folder + "/level3-layout.txt");
    zvtest::writeFile(folder + "/level3-entities.txt", "");
    // Stretches the empty file to 1073741824 bytes that read as zeros, without the test writing
    // them.
    ASSERT_EQ(::truncate((folder + "/level3-entities.txt").c_str(), off_t{1} << 30), 0);

    const auto [status, output] = runChecker("--no-playtest --assets " + ASSETS + " " + folder);
    EXPECT_EQ(status, 1) << output;
    const std::string lines[] = {
        folder + "/level0-layout.txt: cannot be read: Unable to open level file: " + folder +
            "/level0-layout.txt (not a regular file)",
        folder + "/level1-entities.txt: cannot be read",
        folder + "/level2-layout.txt: cannot be read: Unable to open level file: " + folder +
            "/level2-layout.txt (larger than 1048576 bytes)",
        folder + "/level3-entities.txt: cannot be read",
        "4 levels checked: ",
    };
    // Looked for as pieces of the whole output, so their order and any lines between them do not
    // matter.
    for (const std::string& line : lines)
    {
        EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
    }

    // The list itself as a FIFO.
    std::filesystem::remove(folder + "/names.txt");
    ASSERT_EQ(::mkfifo((folder + "/names.txt").c_str(), 0600), 0);
    const auto [listStatus, listOutput] = runChecker("--assets " + ASSETS + " " + folder);
    EXPECT_EQ(listStatus, 1) << listOutput;
    EXPECT_NE(listOutput.find(folder + "/names.txt: cannot be read: Unable to open level file: " + folder +
                              "/names.txt (not a regular file)"),
              std::string::npos)
        << listOutput;
    std::filesystem::remove_all(folder);
}

// The camera plays in its fixture level through the game's own level code: the checker's plan,
// which waits for the sweep to turn away, wins; walking straight for the goal is seen.
TEST_F(LevelCheckerTest, TheCameraLevelIsWonByWaitingForItsSweep)
{
    LevelChecker checker(CheckOptions{ASSETS});
    const CampaignReport report = checker.check(FIXTURES + "camera");
    ASSERT_EQ(report.levels.size(), 1u);
    const LevelSummary& level = report.levels[0];
    ASSERT_TRUE(level.isClean()) << printed(report);
    ASSERT_EQ(level.guards.size(), 1u);
    // The sweep goes there and back, so the camera is in the same state again after 300 steps.
    EXPECT_EQ(level.guards[0].period, 300) << "twice the 150 steps of its sweep";

    LogCapture log(zvtest::temporaryPath("camera-replay.log"));
    // The part that the names of the level's layout and entity files have in common.
    const std::string prefix = FIXTURES + "camera/level0";
    const ReplayResult won = Playtester::replay(prefix, log, level.plan.stretches);
    EXPECT_TRUE(won.won) << won.note;
    // The replay must win at the very step the report gives, which shows that the plan's length is
    // that of a real run.
    EXPECT_EQ(won.steps, level.plan.steps);
    // One stretch that holds D for 200 steps, with no waiting. The note checked below makes sure
    // the run was lost to the camera and not just for want of steps.
    const ReplayResult rushed = Playtester::replay(prefix, log, {{{sf::Keyboard::D}, 200}});
    EXPECT_FALSE(rushed.won);
    EXPECT_NE(rushed.note.find("the camera from line 9 caught the player at step"), std::string::npos) << rushed.note;
}

// The tool itself: the exit status a script can test, and the problems as file:line lines.
// A pack is checked as a folder is, every message at the pack's own line (entity lines named
// inside a message too), and each run it holds is re-run in its level: 3 when one parts from it.
TEST(LevelCheckerBinary, ChecksAPackAtItsOwnLinesAndReRunsItsRecordings)
{
    const std::string packs = ZV_FIXTURES_DIR "/packs/";
    const std::string edited = zvtest::temporaryPath("edited.zvpack");
    const std::string good = zvtest::readFile(packs + "good.zvpack");
    struct Run
    {
        const char* what;
        std::string text;      // written to edited when not empty
        std::string arguments; // after --pack
        int status;
        std::vector<std::string> lines;
    };
    // Returns the good pack with the first match changed, or an empty string when there is none.
    // An empty text is not written, so the run then meets a missing or earlier file and fails its
    // expectations instead of passing on an unchanged pack.
    const auto replaced = [&good](const std::string& from, const std::string& to)
    {
        std::string text = good;
        const size_t at = text.find(from);
        return at == std::string::npos ? std::string() : text.replace(at, from.size(), to);
    };
    // The expected statuses: 0 when everything holds, 1 for problems in the levels, 2 when the
    // pack cannot be used at all, 3 when the levels are fine but a recording does not fit them.
    // The changed digest is noticed at its own step, 100; the changed layout is noticed as other
    // level files.
    const Run runs[] = {
        {"good",
         "",
         packs + "good.zvpack",
         0,
         {"level 0 \"Triangle\": 40 x 14, player at (34, 10), 1 goal at (4, 5), 1 guard", "guard (line 32) at (10, 4)",
          "2 levels checked: all winnable, no problems",
          packs + "good.zvpack:40: recording of level 0 \"Triangle\": won in 188 steps",
          packs + "good.zvpack:92: recording of level 1 \"Two clocks\": won in 118 steps"}},
        {"broken",
         "",
         packs + "broken.zvpack",
         1,
         {packs + "broken.zvpack:32: the guard from line 29 misses this waypoint (18.5, 10.5)",
          "its leg from (8, 10.5) (line 31)", packs + "broken.zvpack:54: the player starts inside or against a wall",
          packs + "broken.zvpack:57: no walk from the spawn (line 54) reaches this goal",
          packs + "broken.zvpack:61: no \"player\" block", "3 levels checked: 3 levels with problems"}},
        {"a digest changed",
         replaced("digest 100 0c", "digest 100 1c"),
         edited,
         3,
         {edited + ":40: recording of level 0 \"Triangle\": the run parts from the recording at step 100"}},
        {"the level changed after its run",
         replaced("|                                      |", "|                                     ||"),
         edited,
         3,
         {edited + ":40: recording of level 0 \"Triangle\": made on other level files"}},
        {"one level", "", packs + "good.zvpack --level 1", 0, {"1 level checked", "good.zvpack:92: recording"}},
        {"as lines", "", packs + "good.zvpack --format lines", 0, {"recording\t0\t0\twon in 188 steps"}},
        {"not a pack", "zorvane-recording 1\n", edited, 2, {}},
        {"no such pack", "", packs + "missing.zvpack", 2, {}},
    };
    for (const Run& run : runs)
    {
        SCOPED_TRACE(run.what);
        // Runs without a text name a fixture pack in their arguments and leave the edited file
        // alone.
        if (!run.text.empty())
        {
            zvtest::writeFile(edited, run.text);
        }
        const auto [status, output] = runChecker("--assets " + ASSETS + " --pack " + run.arguments);
        EXPECT_EQ(status, run.status) << output;
        for (const std::string& line : run.lines)
        {
            EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
        }
        EXPECT_EQ(output.find("zorvane-pack-"), std::string::npos) << "a temporary file named\n" << output;
    }
    // A pack and a folder together are a usage error, although either one alone would pass.
    const auto [both, ignored] = runChecker("--pack " + packs + "good.zvpack " + FIXTURES + "good");
    EXPECT_EQ(both, 2);
}

TEST(LevelCheckerBinary, ExitsNonZeroAndListsProblemsByFileAndLine)
{
    struct Run
    {
        std::string arguments;
        int status;
        std::vector<std::string> lines;
    };
    // Step counts become seconds at 50 steps a second: 48 steps are 0.96 s and 218 are 4.36 s. The
    // run with --no-playtest ends with 1 although its level has no mistakes, because a level
    // nobody has played is not shown to be winnable. The last two rows are usage errors, so their
    // status alone is checked.
    const Run runs[] = {
        {"--assets " + ASSETS + " " + FIXTURES + "broken",
         1,
         {FIXTURES + "broken/level1-entities.txt:10: the guard from line 7 misses this waypoint",
          FIXTURES + "broken/level8-entities.txt: no \"player\" block", "14 levels checked: "}},
        {"--assets " + ASSETS + " " + FIXTURES + "good",
         0,
         {"level 0 \"Triangle\": 40 x 14, player at (34, 10), 1 goal at (4, 5), 1 guard",
          "guard (line 9) at (10, 4): 3 waypoints, patrol period 150 steps (3 s)", "winnable in ",
          "2 levels checked: all winnable, no problems"}},
        // Warnings leave the exit status alone.
        {"--assets " + ASSETS + " " + FIXTURES + "warned",
         0,
         {"warning: " + FIXTURES + "warned/level0-entities.txt:7: the guard from line 7 walks into the contact strip",
          "winnable in 48 steps (0.96 s): wait x48", "1 level checked: all winnable, no problems"}},
        // A camera's sweep repeats by its settings: the search folds time by its period and waits
        // for the cone to turn away.
        {"--assets " + ASSETS + " " + FIXTURES + "camera",
         0,
         {"level 0 \"Sweeping watch\": 40 x 9, player at (4, 6), 1 goal at (35, 6), 1 camera",
          "camera (line 9) at (20, 1.5): sweep period 300 steps (6 s)", "winnable in 218 steps (4.36 s): wait x85",
          "1 level checked: all winnable, no problems"}},
        {"--level 1 --no-playtest --assets " + ASSETS + " " + FIXTURES + "good",
         1,
         {"not playtested: playtesting is off"}},
        {"", 2, {}},
        {"--level x " + FIXTURES + "good", 2, {}},
    };
    for (const Run& run : runs)
    {
        SCOPED_TRACE(run.arguments);
        const std::string command = std::string(ZV_LEVELCHECK_BINARY) + " " + run.arguments + " 2>/dev/null";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char buffer[4096];
        for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        {
            output.append(buffer, got);
        }
        const int status = pclose(pipe);
        // WEXITSTATUS has a meaning just for a program that exited normally, so this must hold
        // before the status is compared.
        ASSERT_TRUE(WIFEXITED(status)) << output;
        EXPECT_EQ(WEXITSTATUS(status), run.status) << output;
        for (const std::string& line : run.lines)
        {
            EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
        }
    }
}

} // namespace
