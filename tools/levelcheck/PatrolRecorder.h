// SPDX-License-Identifier: MIT
#pragma once

#include "Box.h"
#include "CampaignReport.h"
#include "Vector.h"
#include "VisionSource.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

class LevelStage;

// How a guard's vision source stood when the guard's sight test ran in one step.
struct SightState
{
    zv::Vector from;       // the source's position, where the sight ray starts
    float facing = 0.0f;   // radians
    GridCell originBefore; // the source's cell as the step began
    GridCell originAfter;  // and as it ended; the sight test used one of the two, by object order
};

// One threat's walk and gaze, step by step, as the game's own code made them.
struct GuardTrack
{
    const char* keyword = ""; // its kind's
    int32_t blockLine = 0;
    bool touchCatches = true; // walking into the player catches him, besides sight
    bool repeats = false;     // its watch repeats by its settings, not by a walk

    zv::Box box;                       // the guard's box around its position
    std::vector<zv::Vector> positions; // after each step, from step 0 (the loaded level)
    std::vector<SightState> sights;    // per step from 1; entry 0 repeats entry 1
    int32_t waypoints = 0;
    bool patrols = false;  // walks a loop that comes round
    bool failed = false;   // misses a waypoint, is stopped or never comes round: not to be trusted
    int32_t loopStart = 0; // step from which the walk repeats
    int32_t period = 0;    // steps; 1 for a guard that stands
    // Cells the player can be caught standing on although the cone never drew them then: the
    // sight test reaches one unit past the drawn cone. In row, then column order.
    std::vector<GridCell> catchesPastCone;

    // The recorded step that looks like any given step: later steps fold onto the last loop.
    int32_t recordedStep(int32_t step) const;
};

// In the header: the playtester asks it for every step around every place it tests.
inline int32_t GuardTrack::recordedStep(int32_t step) const
{
    const int32_t last = static_cast<int32_t>(positions.size()) - 1;
    if (step < 0)
    {
        return 0;
    }
    if (period < 1 || step < loopStart + period)
    {
        return std::min(step, last);
    }
    return loopStart + (step - loopStart) % period;
}

// Walks a staged level's threats with the game's code, the players kept out of their way, and
// records where each stands and looks, step by step, until every patrol has come round twice or
// has plainly gone wrong (a waypoint missed, a blocked leg, a patrol that never starts), and every
// threat whose watch repeats by its settings (a camera's sweep) has shown one whole period.
class PatrolRecorder
{
public:
    // The stage must outlive the recorder; its players are moved out of the world's way.
    PatrolRecorder(LevelStage& stage, std::string entitiesFile);

    // Steps the stage; what goes wrong is added to problems at the entity file's lines, what an
    // author should know though the game allows it to the warnings.
    void record(std::vector<Problem>& problems);

    const std::vector<GuardTrack>& getTracks() const { return m_tracks; }
    int32_t getRecordedSteps() const { return m_recordedSteps; }
    // A guard walked into a goal, which wins the level and ends it: the stage's actors are gone.
    bool isLevelEnded() const { return m_levelEnded; }
    // The step in which a guard's walk into a goal won the level, or 0.
    int32_t getGoalReachedStep() const { return m_goalReachedStep; }
    const std::vector<Problem>& getWarnings() const { return m_warnings; }

private:
    LevelStage& m_stage;
    std::string m_entitiesFile;
    std::vector<GuardTrack> m_tracks;
    int32_t m_recordedSteps = 0;
    bool m_levelEnded = false;
    int32_t m_goalReachedStep = 0;
    std::vector<Problem> m_warnings;
};
