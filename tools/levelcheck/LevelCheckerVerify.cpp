// SPDX-License-Identifier: MIT
// The checker's re-run of a recording: the level of the folder whose files it was made with,
// played headless with the recorded moves, the first step whose digest differs, how the run
// ended against how it was recorded to end, and for a win the margin it keeps from the guards.
#include "Level.h"
#include "LevelChecker.h"
#include "LevelCheckerShared.h"
#include "LevelStage.h"
#include "LogCapture.h"
#include "Object.h"
#include "PatrolRecorder.h"
#include "Playtester.h"
#include "Recording.h"
#include "RunPlayer.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

// Gives sixteen digits whatever the value, with leading zeros, so 255 becomes 00000000000000ff and
// two digests in one message can be compared digit by digit.
std::string hexOf(uint64_t value)
{
    // Sixteen digits and the terminating zero. The cast below makes the argument match %llx on
    // platforms where uint64_t is unsigned long.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// How a run ends, for the message that the replay ended otherwise.
std::string endInWords(bool ended, bool won)
{
    return !ended ? "with the level still in play" : (won ? "with a win" : "with a game over");
}

const char* recordedEndInWords(RunEnd end)
{
    switch (end)
    {
    case RunEnd::Won:
        return "with a win";
    case RunEnd::Caught:
        return "with a game over";
    case RunEnd::GaveUp:
        return "given up, the level still in play";
    case RunEnd::Restarted:
        return "restarted, the level still in play";
    case RunEnd::Left:
        return "left, the level still in play";
    }
    // Reached only by a value outside the enumerators; the switch has no default, so a new RunEnd
    // needs its own case here.
    return "";
}

} // namespace

// The prefix is built just as verify builds its candidates, so the hash stored here finds the same
// level again while its files are unchanged. The end is set to a win without a look at the plan,
// so the level passed in must hold a confirmed one.
Recording LevelChecker::recordingOf(const std::string& folder, const LevelSummary& level)
{
    const std::string prefix = withoutTrailingSlashes(folder) + "/level" + std::to_string(level.number);
    Recording recording;
    recording.setLevelName(level.name);
    recording.setLevelSha256(Recording::levelSha256(prefix + LAYOUT_SUFFIX, prefix + ENTITIES_SUFFIX));
    recording.setEnd(RunEnd::Won);
    recording.setMoves(level.plan.moves);
    recording.setDigests(level.plan.digests);
    return recording;
}

VerifyResult LevelChecker::verify(const std::string& folderPath, const std::string& recordingPath, int32_t maxSpare)
{
    // The status starts as VERIFY_UNUSABLE, so each return before the replay needs to supply only
    // a message.
    VerifyResult result;
    Recording recording;
    if (Recording::read(recordingPath, recording, result.message) != 0)
    {
        return result;
    }
    const std::string folder = withoutTrailingSlashes(folderPath);
    const std::string assets = m_options.assetsFolder.empty() ? folder + "/.." : m_options.assetsFolder;
    CampaignReport report;
    std::vector<std::string> names;
    if (!startEngine(assets, report) || !readList(folder, report, names))
    {
        // front() relies on a failed startEngine or readList having put at least one problem in
        // the report.
        const Problem& problem = report.problems.front();
        result.message = problem.file + ": " + problem.message;
        return result;
    }
    std::string prefix;
    // Only the number of names matters here: three names mean level0 to level2 are tried. The
    // first match ends the loop, so of two levels with identical files the lower number is played.
    for (size_t n = 0; n < names.size() && prefix.empty(); ++n)
    {
        const std::string candidate = folder + "/level" + std::to_string(n);
        if (Recording::levelSha256(candidate + LAYOUT_SUFFIX, candidate + ENTITIES_SUFFIX) ==
            recording.getLevelSha256())
        {
            prefix = candidate;
        }
    }
    if (prefix.empty())
    {
        result.message = "no level of " + folder + "/" + LIST_FILE + " has the files of \"" + recording.getLevelName() +
                         "\", the level " + recordingPath +
                         " was recorded in: it is not there, or its files have changed since";
        return result;
    }
    const PlayedRun run = RunPlayer::play(prefix, *m_log, recording.getMoves(), false, &recording.getDigests());
    return judge(prefix, recording, run, maxSpare);
}

// The tests run from the earliest sign of parting to the latest: a differing digest, a level that
// ended too soon, then a different ending. The later messages can therefore take it that the steps
// agree.
VerifyResult LevelChecker::judge(const std::string& prefix, const Recording& recording, const PlayedRun& run,
                                 int32_t maxSpare)
{
    VerifyResult result;
    result.status = VERIFY_PARTED;
    const std::string parts = "the run parts from the recording at step ";
    if (run.partedStep > 0)
    {
        uint64_t recorded = 0;
        static_cast<void>(recording.findDigest(run.partedStep, recorded));
        int32_t agreed = 0;
        // Keeps the last digest listed before the parting. With digests at steps 10, 20 and 30 and
        // a parting at 30 it gives 20; with a parting at 10 it stays 0 and the message leaves the
        // remark out.
        for (const RecordedDigest& digest : recording.getDigests())
        {
            agreed = digest.step < run.partedStep ? digest.step : agreed;
        }
        result.message = parts + std::to_string(run.partedStep) + ", the first whose digest differs" +
                         (agreed > 0 ? " (step " + std::to_string(agreed) + " agreed)" : "") + ": the replay has " +
                         run.partedState + ", digest " + hexOf(run.partedValue) + "; the recording has digest " +
                         hexOf(recorded);
        return result;
    }
    const int32_t steps = recording.getSteps();
    if (run.ended && run.steps < steps)
    {
        result.message = parts + std::to_string(run.steps) + ": the level ended there " + endInWords(true, run.won) +
                         ", but the recording goes on to step " + std::to_string(steps);
        return result;
    }
    const RunEnd end = recording.getEnd();
    // A win needs an ended, won run and a catch an ended, lost one; the other three ends all need
    // the level still in play.
    const bool endsAlike = end == RunEnd::Won      ? run.ended && run.won
                           : end == RunEnd::Caught ? run.ended && !run.won
                                                   : !run.ended;
    if (!endsAlike)
    {
        result.message = parts + std::to_string(steps) + ", its last: the recording ends " + recordedEndInWords(end) +
                         ", the replay " + endInWords(run.ended, run.won);
        return result;
    }
    // From here on the replay matches the recording, and only the recorded end decides between the
    // two remaining statuses.
    result.status = VERIFY_NOT_WON;
    if (end == RunEnd::Caught)
    {
        result.message = run.caughtStep > 0
                             ? std::string("the ") + run.catcherKind + " from line " + std::to_string(run.catcherLine) +
                                   " caught the player at step " + std::to_string(run.caughtStep)
                             : "game over at step " + std::to_string(steps);
        return result;
    }
    if (end != RunEnd::Won)
    {
        result.message =
            "the run ended at step " + std::to_string(steps) + " without reaching a goal (" + runEndName(end) + ")";
        return result;
    }
    result.status = VERIFY_WON;
    // This stages the level anew, which deletes the objects of any stage before it, so only plain
    // values from the run, such as its places, may be used from here on.
    const int32_t spare = spareSteps(prefix, run.places, maxSpare);
    result.message = "won in " + std::to_string(steps) + " steps, " +
                     (spare < 0 ? std::string("no threat")
                                : std::to_string(spare) + (spare == 1 ? " step" : " steps") + " to spare");
    return result;
}

int32_t LevelChecker::spareSteps(const std::string& prefix, const std::vector<zv::Vector>& places, int32_t maxSpare)
{
    LevelStage stage(prefix, *m_log);
    const EntityFileReport::Actor* player = playerOf(stage);
    if (player == nullptr)
    {
        return -1;
    }
    // Where the player starts, before the patrol recorder moves him out of the guards' way.
    const zv::Vector spawn = player->object->getPosition();
    PatrolRecorder recorder(stage, prefix + ENTITIES_SUFFIX);
    std::vector<Problem> problems;
    recorder.record(problems);
    if (recorder.getTracks().empty())
    {
        return -1;
    }
    Playtester tester(stage.getLevel(), spawn, objectsOf(goalsOf(stage)), recorder.getTracks());
    const auto clearAt = [&](int32_t margin) {
        return tester.isRunClear(places, SearchMargins{margin, CONTACT_MARGIN});
    };
    // Margin 0 must be clear before the search, which relies on its lower bound having passed. A
    // result of 0 thus also covers a run that fails even this test.
    if (!clearAt(0))
    {
        return 0;
    }
    // A larger margin only adds steps and places to the test, so the clear margins run from 0 up
    // to the answer: doubling finds a margin beyond it, halving the interval then closes in.
    int32_t clear = 0;
    int32_t seen = 1;
    while (seen <= maxSpare && clearAt(seen))
    {
        clear = seen;
        seen *= 2;
    }
    // Doubling can jump over the limit: with maxSpare 500, 256 is clear and 512 is never tested.
    // The limit itself is tried instead, and if it fails it becomes the upper bound.
    if (seen > maxSpare)
    {
        if (clearAt(maxSpare))
        {
            return maxSpare;
        }
        seen = maxSpare;
    }
    // Throughout, clear has passed and seen has failed. If the answer is 37, doubling leaves 32
    // and 64; then 48 and 40 fail, 36 passes, 38 fails and 37 passes, which leaves neighbours and
    // ends the loop.
    while (seen - clear > 1)
    {
        const int32_t middle = clear + (seen - clear) / 2;
        (clearAt(middle) ? clear : seen) = middle;
    }
    return clear;
}
