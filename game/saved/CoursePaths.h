// SPDX-License-Identifier: MIT
#pragma once

#include "BestRuns.h"
#include "BestTimes.h"
#include "ParTimes.h"
#include "Progress.h"
#include "RunFolder.h"
#include "SavedFile.h"

#include <string>

// Where a course's own files are: the pars it shows and the saved files a win writes (progress,
// best times, kept runs). The game's are those of the run folder; a course of levels kept
// elsewhere names its own here, and nothing else need change.
struct CoursePaths
{
    std::string pars;
    std::string progress;
    std::string bestTimes;
    std::string runs; // a folder

    // The game's own, as the run folder and the saved files' folder resolve them now.
    static CoursePaths ofGame()
    {
        return {zv::RunFolder::current().readPath(PAR_TIMES_PATH), zv::SavedFile::pathFor(PROGRESS_FILE),
                zv::SavedFile::pathFor(BEST_TIMES_FILE), zv::SavedFile::pathFor(RUNS_FOLDER)};
    }
};
