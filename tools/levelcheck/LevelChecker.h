// SPDX-License-Identifier: MIT
#pragma once

#include "CampaignReport.h"

#include <cstdint>
#include <memory>
#include <string>

class LogCapture;
class LevelStage;
class PatrolRecorder;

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

private:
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
