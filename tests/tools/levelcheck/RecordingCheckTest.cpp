// SPDX-License-Identifier: MIT
// The checker's recordings: --record writes the run it confirmed, --verify re-runs one and says
// how it ends, through the real binary; and the replay underneath, in this process.
#include "Guard.h"
#include "Level.h"
#include "LevelChecker.h"
#include "LogCapture.h"
#include "ParTimes.h"
#include "Recording.h"
#include "RunPlayer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{

const std::string GOOD = ZV_FIXTURES_DIR "/levelcheck/good";
const std::string BROKEN = ZV_FIXTURES_DIR "/levelcheck/broken";
const std::string RECORDINGS = ZV_FIXTURES_DIR "/recordings";
const std::string ASSETS = ZV_SOURCE_DIR "/assets";
const std::string CAMPAIGN = ZV_SOURCE_DIR "/assets/levels";

struct ToolRun
{
    int status = -1;
    std::string output;
};

// The tool's exit status and output; with both, standard error follows standard output.
ToolRun runChecker(const std::string& arguments, bool withErrors = true)
{
    const std::string command =
        "timeout 300 " + std::string(ZV_LEVELCHECK_BINARY) + " " + arguments + (withErrors ? " 2>&1" : " 2>/dev/null");
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
    {
        return {};
    }
    ToolRun run;
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    {
        run.output.append(buffer, got);
    }
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The steps of "winnable in N steps" in a report, or -1.
int32_t plannedSteps(const std::string& report)
{
    std::smatch found;
    return std::regex_search(report, found, std::regex("winnable in ([0-9]+) steps")) ? std::stoi(found[1]) : -1;
}

// The record of the good fixture's Triangle (a guard on a loop) as --record wrote it, and a
// bad file or a different run made from it per case: each ends with its own status and words.
TEST(LevelCheckerBinary, VerifyTellsHowARecordingEndsAndWhereItParts)
{
    const std::string path = zvtest::temporaryPath("triangle.zvrec");
    std::filesystem::remove(path);
    const std::string check = "--assets " + ASSETS + " --level 0 " + GOOD;
    const ToolRun plain = runChecker(check, false);
    const ToolRun recorded = runChecker("--record " + path + " " + check, false);
    ASSERT_EQ(recorded.status, 0) << recorded.output;
    // --record adds a file, not a word: the report is the same byte for byte.
    EXPECT_EQ(recorded.output, plain.output);
    Recording recording;
    std::string error;
    ASSERT_EQ(Recording::read(path, recording, error), 0) << error;
    const int32_t steps = plannedSteps(plain.output);
    ASSERT_EQ(recording.getSteps(), steps) << plain.output;
    ASSERT_GE(steps, 151) << "the cases below change the digests of steps 50, 100 and 150";
    EXPECT_EQ(recording.getLevelName(), "Triangle");
    EXPECT_EQ(recording.getEnd(), RunEnd::Won);
    ASSERT_EQ(recording.getDigests().size(), static_cast<size_t>(steps / 50));
    const std::string last = std::to_string(steps);

    const ToolRun won = runChecker("--assets " + ASSETS + " --verify " + path + " " + GOOD);
    EXPECT_EQ(won.status, 0) << won.output;
    std::smatch spare;
    ASSERT_TRUE(
        std::regex_match(won.output, spare, std::regex("won in " + last + " steps, ([0-9]+) steps? to spare\n")))
        << won.output;
    // The plan was found at a margin of 1, so the sight test spares it at least that.
    EXPECT_GE(std::stoi(spare[1]), 1);
    const ToolRun capped = runChecker("--assets " + ASSETS + " --margin 0 --verify " + path + " " + GOOD);
    EXPECT_EQ(capped.output, "won in " + last + " steps, 0 steps to spare\n");

    // Walking left at once runs into the guard: the game over comes CATCH_STEPS + 1 steps after
    // the catch, and only then does the level end.
    const std::string file = zvtest::temporaryPath("case.zvrec");
    const auto verify = [&](const Recording& run)
    {
        std::string why;
        EXPECT_EQ(run.write(file, why), 0) << why;
        return runChecker("--assets " + ASSETS + " --verify " + file + " " + GOOD);
    };
    const auto variant = [&](const std::function<void(Recording&)>& change)
    {
        Recording changed = recording;
        change(changed);
        return changed;
    };
    const auto walk = [&](uint8_t moves, int32_t count, RunEnd end)
    {
        return variant(
            [&](Recording& run)
            {
                run.setMoves(std::vector<uint8_t>(static_cast<size_t>(count), moves));
                run.setDigests({});
                run.setEnd(end);
            });
    };
    const ToolRun longer = verify(walk(MOVE_LEFT, 300, RunEnd::Caught));
    std::smatch over;
    ASSERT_TRUE(std::regex_search(longer.output, over,
                                  std::regex("at step ([0-9]+): the level ended there with a game over, but the "
                                             "recording goes on to step 300")))
        << longer.output;
    EXPECT_EQ(longer.status, 3);
    const int32_t gameOver = std::stoi(over[1]);

    std::vector<RecordedDigest> digests = recording.getDigests();
    const auto flipped = [&](size_t d)
    {
        std::vector<RecordedDigest> changed = digests;
        changed[d].value ^= 1;
        return changed;
    };
    std::vector<uint8_t> late = recording.getMoves();
    late.insert(late.begin(), 10, 0);
    std::vector<uint8_t> past = recording.getMoves();
    past.insert(past.end(), 20, 0);
    struct Case
    {
        const char* what;
        Recording run;
        int status;
        std::string words;
    };
    const Case cases[] = {
        {"the last digest changed", variant([&](Recording& run) { run.setDigests(flipped(2)); }), 3,
         "the run parts from the recording at step 150, the first whose digest differs (step 100 agreed): the "
         "replay has agent at ("},
        {"the first digest changed", variant([&](Recording& run) { run.setDigests(flipped(0)); }), 3,
         "the run parts from the recording at step 50, the first whose digest differs: the replay has agent at ("},
        {"set off ten steps late", variant([&](Recording& run) { run.setMoves(late); }), 3,
         "the first whose digest differs"},
        {"twenty steps past the goal", variant([&](Recording& run) { run.setMoves(past); }), 3,
         "the run parts from the recording at step " + last +
             ": the level ended there with a win, but the recording goes on to step " + std::to_string(steps + 20)},
        {"a win recorded as a game over", variant([&](Recording& run) { run.setEnd(RunEnd::Caught); }), 3,
         "the run parts from the recording at step " + last +
             ", its last: the recording ends with a game over, the replay with a win"},
        {"a win recorded short of the goal", walk(0, 100, RunEnd::Won), 3,
         "the run parts from the recording at step 100, its last: the recording ends with a win, the replay with "
         "the level still in play"},
        {"given up short of the goal", walk(0, 100, RunEnd::GaveUp), 1,
         "the run ended at step 100 without reaching a goal (gave-up)"},
        {"caught as recorded", walk(MOVE_LEFT, gameOver, RunEnd::Caught), 1,
         "the guard from line 9 caught the player at step " + std::to_string(gameOver - CATCH_STEPS - 1)},
        {"another level's files", variant([&](Recording& run) { run.setLevelSha256(std::string(64, '0')); }), 2,
         "zorvane-levelcheck: no level of " + GOOD + "/names.txt has the files of \"Triangle\", the level " + file +
             " was recorded in"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const ToolRun run = verify(c.run);
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_NE(run.output.find(c.words), std::string::npos) << c.words << "\n" << run.output;
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    }

    // A file that is no recording: the reader's words, on standard error.
    zvtest::writeFile(file, "zorvane-progress 1\n");
    const ToolRun bad = runChecker("--assets " + ASSETS + " --verify " + file + " " + GOOD);
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.output, "zorvane-levelcheck: " + file +
                              ":1: not a recording: the first line must be "
                              "\"zorvane-recording 1\"\n");
}

// --record asks for one level, writes only a plan the engine won with, and a file it cannot
// write is a failure; --verify takes no level, plan or search of its own.
TEST(LevelCheckerBinary, RecordWritesOnlyAConfirmedPlan)
{
    const std::string path = zvtest::temporaryPath("record.zvrec");
    std::filesystem::remove(path);
    struct Case
    {
        std::string arguments;
        int status;
        std::string words;
    };
    const Case cases[] = {
        {"--record " + path + " " + GOOD, 2,
         "zorvane-levelcheck: --record needs --level N: a recording is of one level"},
        {"--verify " + path + " --level 0 " + GOOD, 2, "--level excludes --verify"},
        {"--verify " + path + " --record " + path + " " + GOOD, 2, "excludes"},
        {"--verify " + path + " --no-playtest " + GOOD, 2, "excludes"},
        {"--assets " + ASSETS + " --level 0 --record " + zvtest::temporaryPath("no-such-folder/run.zvrec") + " " + GOOD,
         1,
         "zorvane-levelcheck: the recording cannot be written to " + zvtest::temporaryPath("no-such-folder/run.zvrec")},
        // No plan: the doorway's guard lets nobody by; the report is today's, and no file is made.
        {"--assets " + ASSETS + " --level 9 --record " + path + " " + BROKEN, 1, "  no plan found: "},
        {"--assets " + ASSETS + " --level 0 --no-playtest --record " + path + " " + GOOD, 1,
         "  not playtested: playtesting is off"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.arguments);
        const ToolRun run = runChecker(c.arguments);
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_NE(run.output.find(c.words), std::string::npos) << c.words << "\n" << run.output;
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    const ToolRun plain = runChecker("--assets " + ASSETS + " --level 9 " + BROKEN);
    const ToolRun recorded = runChecker("--assets " + ASSETS + " --level 9 --record " + path + " " + BROKEN);
    EXPECT_EQ(recorded.output, plain.output);
}

// The campaign's levels, each a test of its own so that they run side by side: the slowest
// searches at a margin of 50 steps take half a minute.
constexpr int32_t CAMPAIGN_LEVELS = 8;

TEST(LevelCheckerBinary, CampaignHoldsTheLevelsItsPlansAreTestedFor)
{
    EXPECT_EQ(Level::readLines(CAMPAIGN + "/names.txt").size(), static_cast<size_t>(CAMPAIGN_LEVELS))
        << "a level was added or taken away: change CAMPAIGN_LEVELS to match";
}

class CampaignPlan : public ::testing::TestWithParam<int32_t>
{
};

// Every campaign level's plan at a margin of 50 steps, recorded and verified: the run the checker
// confirmed is a recording that replays to its own digests, wins in the plan's steps and keeps
// the margin it was planned with.
TEST_P(CampaignPlan, RecordsAndVerifiesAtAMarginOf50)
{
    const int32_t n = GetParam();
    const std::vector<std::string> names = Level::readLines(CAMPAIGN + "/names.txt");
    ASSERT_LT(static_cast<size_t>(n), names.size());
    const std::string prefix = CAMPAIGN + "/level" + std::to_string(n);
    const std::string path = zvtest::temporaryPath("campaign-" + std::to_string(n) + ".zvrec");
    std::filesystem::remove(path);
    const ToolRun recorded =
        runChecker("--level " + std::to_string(n) + " --margin 50 --record " + path + " " + CAMPAIGN, false);
    ASSERT_EQ(recorded.status, 0) << recorded.output;
    Recording recording;
    std::string error;
    ASSERT_EQ(Recording::read(path, recording, error), 0) << error;
    const int32_t steps = plannedSteps(recorded.output);
    EXPECT_EQ(recording.getSteps(), steps);
    EXPECT_EQ(recording.getLevelName(), names[static_cast<size_t>(n)]);
    EXPECT_EQ(recording.getLevelSha256(), Recording::levelSha256(prefix + LAYOUT_SUFFIX, prefix + ENTITIES_SUFFIX));
    EXPECT_EQ(recording.getDigests().size(), static_cast<size_t>(steps / Recording::DIGEST_EVERY_STEPS));

    const ToolRun verified = runChecker("--verify " + path + " " + CAMPAIGN);
    EXPECT_EQ(verified.status, 0) << verified.output;
    std::smatch found;
    ASSERT_TRUE(std::regex_match(
        verified.output, found,
        std::regex("won in " + std::to_string(steps) + " steps, (no threat|([0-9]+) steps to spare)\n")))
        << verified.output;
    if (found[2].matched)
    {
        EXPECT_GE(std::stoi(found[2]), 50);
    }
}

INSTANTIATE_TEST_SUITE_P(LevelCheckerBinary, CampaignPlan, ::testing::Range(0, CAMPAIGN_LEVELS),
                         [](const ::testing::TestParamInfo<int32_t>& level)
                         { return "Level" + std::to_string(level.param); });

// Each campaign level's par is the step count of the run --record writes for the checker's plan
// at its least margin: par.txt must say what the checker says.
TEST(LevelCheckerBinary, ParTimesAreTheCheckersOwnRuns)
{
    ParTimes pars;
    ASSERT_EQ(pars.read(CAMPAIGN + "/" + "par.txt"), 0);
    const std::vector<std::string> names = Level::readLines(CAMPAIGN + "/names.txt");
    EXPECT_EQ(pars.getPars().size(), names.size()) << "one par per level of the list";
    for (size_t n = 0; n < names.size(); ++n)
    {
        SCOPED_TRACE("level " + std::to_string(n) + " \"" + names[n] + "\"");
        const std::string path = zvtest::temporaryPath("par-" + std::to_string(n) + ".zvrec");
        std::filesystem::remove(path);
        const ToolRun run = runChecker("--level " + std::to_string(n) + " --record " + path + " " + CAMPAIGN, false);
        EXPECT_EQ(run.status, 0) << run.output;
        Recording recording;
        std::string error;
        ASSERT_EQ(Recording::read(path, recording, error), 0) << error;
        EXPECT_EQ(pars.getPar(static_cast<int32_t>(n)), recording.getSteps())
            << "assets/levels/par.txt is out of date: scripts/update-par writes it anew";
    }
}

// Recordings kept from another build: the same digests in this one, whichever of Release, Debug
// or the sanitized build it is, since no float operation is fused or reordered between them.
TEST(LevelCheckerBinary, RecordingsFromAnotherBuildVerify)
{
    size_t seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(RECORDINGS))
    {
        SCOPED_TRACE(entry.path().string());
        const ToolRun run = runChecker("--assets " + ASSETS + " --verify " + entry.path().string() + " " + GOOD);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.output.rfind("won in ", 0), 0u) << run.output;
        ++seen;
    }
    EXPECT_EQ(seen, 2u);
}

// A wall clock that jumps by a stride at every reading.
class JumpingClock : public zvtest::FakePlatform
{
public:
    explicit JumpingClock(int64_t stride) : m_stride(stride) {}

    zv::UtcTime getUtcTime() override
    {
        advance(m_stride);
        return FakePlatform::getUtcTime();
    }

private:
    int64_t m_stride; // ms
};

class RunPlayerTest : public zvtest::WorldTest
{
};

// The engine's steps never read the wall clock into the state: a clock standing still and one
// racing ahead give the same places and digests, step for step.
TEST_F(RunPlayerTest, TheWallClockNeverReachesTheState)
{
    LevelChecker checker(CheckOptions{ASSETS});
    const CampaignReport report = checker.check(GOOD);
    ASSERT_TRUE(report.isClean());
    LogCapture log(zvtest::temporaryPath("clock.log"));
    std::vector<PlayedRun> runs;
    for (const int64_t stride : {0, 1, 997, 3600000})
    {
        JumpingClock clock(stride);
        runs.push_back(RunPlayer::play(GOOD + "/level1", log, report.levels[1].plan.moves, false));
    }
    for (const PlayedRun& run : runs)
    {
        EXPECT_TRUE(run.won);
        EXPECT_EQ(run.places, runs[0].places);
        ASSERT_EQ(run.digests.size(), runs[0].digests.size());
        for (size_t d = 0; d < run.digests.size(); ++d)
        {
            EXPECT_EQ(run.digests[d].value, runs[0].digests[d].value);
        }
    }
}

} // namespace
