// SPDX-License-Identifier: MIT
#pragma once

#include "CampaignReport.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class LogCapture;
class LevelStage;
class PatrolRecorder;
class Recording;
struct PlayedRun;

// Exit statuses of a recording's re-run.
inline constexpr int VERIFY_WON = 0;
inline constexpr int VERIFY_NOT_WON = 1;
inline constexpr int VERIFY_UNUSABLE = 2; // a bad file, or no level of the folder has the recorded files
inline constexpr int VERIFY_PARTED = 3;   // the run went otherwise than recorded
// The largest margin a re-run measures, in steps, unless told another.
inline constexpr int32_t MAX_SPARE_STEPS = 500;

// What a re-run of a recording found: the exit status and the line that says it.
struct VerifyResult
{
    int status = VERIFY_UNUSABLE;
    std::string message;
};

// What to check and where the game's sprites are.
struct CheckOptions
{
    std::string assetsFolder; // holds sprites/; empty: the levels folder's parent
    int32_t onlyLevel = -1;   // the one level to check; -1 for all
    bool playtest = true;     // search and replay a winning plan per level
    int32_t marginSteps = 1;  // steps of time a plan keeps between the player and every guard's sight
};

// Checks a folder of level files for level authors, through the game's own readers, actors and
// world, headless (no window is opened; the actors' sprites are loaded for their sizes): the
// list, each level's layout and entity file, the spawn, every guard's patrol, whether the goal
// can be reached, and, with the playtester, whether the level can be won.
class LevelChecker
{
public:
    explicit LevelChecker(CheckOptions options);
    // Stops the engine parts it started (none when the store was running already) and removes
    // its log file.
    ~LevelChecker();
    LevelChecker(const LevelChecker&) = delete;
    LevelChecker& operator=(const LevelChecker&) = delete;

    CampaignReport check(const std::string& folder);
    // Re-runs the recording in the level of the folder's list whose files it was made with, headless,
    // and says how the run ends; for a win, how many steps (up to maxSpare) it keeps from every guard's
    // sight and touch by the playtester's test.
    VerifyResult verify(const std::string& folder, const std::string& recordingPath, int32_t maxSpare);
    // The plan the checker confirmed for that level, as the engine played it, as a recording.
    static Recording recordingOf(const std::string& folder, const LevelSummary& level);

private:
    // The level list's names; false, with the problem in report, when it cannot be read.
    bool readList(const std::string& folder, CampaignReport& report, std::vector<std::string>& names);
    // How a re-run that went as recorded ended, in the checker's words.
    VerifyResult judge(const std::string& prefix, const Recording& recording, const PlayedRun& run, int32_t maxSpare);
    // The largest margin up to maxSpare at which the agent, at places after each step, is never
    // seen nor touched; -1 for a level without guards.
    int32_t spareSteps(const std::string& prefix, const std::vector<zv::Vector>& places, int32_t maxSpare);
    // Starts the world and the store and loads the actors' sprites; false when that fails.
    bool startEngine(const std::string& assetsFolder, CampaignReport& report);
    void checkLevel(const std::string& folder, int32_t number, LevelSummary& summary);
    void checkLevelFiles(const std::string& folder, int32_t number, LevelSummary& summary);
    // The static checks of a staged level: what the reader skipped, the actors, the spawn.
    void checkEntities(const LevelStage& stage, const std::string& entitiesFile, LevelSummary& summary) const;
    // The plan for a level a guard wins by walking into a goal: wait for it, checked in the engine.
    void waitForTheGuardsWin(const std::string& prefix, int32_t steps, LevelSummary& summary);
    void playtest(const std::string& prefix, const std::string& entitiesFile, LevelStage& stage,
                  const PatrolRecorder& recorder, LevelSummary& summary);

    CheckOptions m_options;
    std::unique_ptr<LogCapture> m_log;
    bool m_started = false;
};
