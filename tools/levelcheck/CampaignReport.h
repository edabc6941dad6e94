// SPDX-License-Identifier: MIT
#pragma once

#include "Recording.h"
#include "Vector.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// Shortest decimal text of a number of cells or seconds: 12 and 12.5, not 12.000000.
std::string formatNumber(double value);
// "(x, y)".
std::string formatPoint(const zv::Vector& where);

// One thing wrong with a level's files, at a line of a file (line 0: the file as a whole).
struct Problem
{
    std::string file;
    int32_t line = 0;
    std::string message;
};

// A guard as the checker found it.
struct GuardSummary
{
    const char* keyword = "guard"; // its kind's
    bool repeats = false;          // its watch repeats by its settings (a camera's sweep), not by a walk
    int32_t blockLine = 0;
    zv::Vector position; // cells, where it starts
    int32_t waypoints = 0;
    bool patrols = false; // whether it walks a loop; a guard that never moves stands watch
    int32_t period = 0;   // steps of one loop; 0 when its walk does not close
    // Cells (column, row) on which it can catch the player although its cone never drew them.
    std::vector<zv::Vector> catchesPastCone;
};

// A stretch of a plan: these keys held for so many steps.
struct PlanStretch
{
    std::vector<int32_t> keys; // key codes; none for a wait
    int32_t steps = 0;
};

// What the automatic playtester made of a level.
struct PlanSummary
{
    bool searched = false;
    bool found = false;                 // a plan that the engine confirmed with a win
    int32_t steps = 0;                  // from the level's first step to the win
    std::vector<PlanStretch> stretches; // the plan, from the level's first step
    std::string keys;                   // held keys, run-length: "D x35, S x20, wait x5"
    std::string note;                   // why there was no search, or how far it got
    // The run the engine confirmed, step by step to the win: what a recording of the plan holds.
    std::vector<uint8_t> moves;          // MoveBits per step
    std::vector<RecordedDigest> digests; // every DIGEST_EVERY_STEPS steps
    std::vector<zv::Vector> places;      // the agent after each step of that run (cells)
};

// Everything the checker found out about one level.
struct LevelSummary
{
    int32_t number = 0;
    std::string name;
    int32_t width = 0;  // cells
    int32_t height = 0; // cells
    int32_t players = 0;
    int32_t goals = 0;
    zv::Vector spawn;                   // cells
    std::vector<zv::Vector> goalPlaces; // cells
    std::vector<GuardSummary> guards;
    int32_t commonPeriod = 0; // steps after which every guard is back where it was; 0 when unknown
    std::vector<Problem> problems;
    // What an author should know though the game allows it; warnings leave the level clean.
    std::vector<Problem> warnings;
    PlanSummary plan;

    // No problem, and a plan that wins.
    bool isClean() const { return problems.empty() && plan.found; }
};

// The checker's findings for a folder of levels.
struct CampaignReport
{
    std::string folder;
    std::vector<Problem> problems; // of the level list and the assets
    std::vector<LevelSummary> levels;

    bool isClean() const;
    // Per level its size, actors, patrol periods, plan and problems, then a closing line.
    void print(std::ostream& out) const;
    // The same findings for programs to read: one record a line, its fields split by tabs (see
    // zorvane-levelcheck(6), "--format lines").
    void printLines(std::ostream& out) const;
};
