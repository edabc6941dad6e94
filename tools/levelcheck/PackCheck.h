// SPDX-License-Identifier: MIT
#pragma once

#include "CampaignReport.h"
#include "LevelChecker.h"
#include "LevelPack.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// What a pack's own recording of one level came to on a re-run.
struct PackRun
{
    int32_t level = 0; // its number in the pack, from 0
    VerifyResult result;
};

// Checks a level pack as the checker checks a folder: the pack is unpacked into a temporary
// folder of its own (removed when done), checked there, and every message about an unpacked
// file is turned into one about the pack's own line. Each recording the pack holds is re-run
// in its level. The pack's file itself is only read.
class PackCheck
{
public:
    PackCheck(const std::string& packPath, const LevelPack& pack);
    // Removes the temporary folder and all in it.
    ~PackCheck();
    PackCheck(const PackCheck&) = delete;
    PackCheck& operator=(const PackCheck&) = delete;

    // Makes the folder and writes the levels into it; -1 with a reason in error.
    [[nodiscard]] int unpack(std::string& error);
    // The checker's report on the pack's levels, said of the pack's lines.
    CampaignReport check(LevelChecker& checker);
    // Re-runs the recordings of the levels checked (onlyLevel, or all when -1).
    std::vector<PackRun> verifyRuns(LevelChecker& checker, int32_t onlyLevel, int32_t maxSpare);
    // The unpacked levels folder, for a recording of a plan.
    const std::string& getFolder() const { return m_folder; }

    // "recording of level N "NAME": MESSAGE" per run, or, for --format lines, a record
    // "recording<TAB>N<TAB>STATUS<TAB>MESSAGE".
    void printRuns(std::ostream& out, const std::vector<PackRun>& runs, bool lines) const;
    // The checker's exit status for the report and the runs: 3 when a run parts from its
    // level, else 1 for any problem or a run that does not win, else 0.
    static int exitStatus(const CampaignReport& report, const std::vector<PackRun>& runs);

private:
    void mapProblem(Problem& problem) const;

    std::string m_packPath;
    const LevelPack& m_pack; // kept alive by the caller
    std::string m_folder;    // empty until unpacked
};
