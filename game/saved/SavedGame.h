// SPDX-License-Identifier: MIT
#pragma once

#include "BestRuns.h"
#include "BestTimes.h"
#include "CoursePaths.h"
#include "Progress.h"
#include "Settings.h"

#include <memory>

// The files the game keeps between runs, read once when the program starts. Until load() nothing
// is read or written, so the tests and tools that play levels leave no files behind.
class SavedGame
{
public:
    static SavedGame& instance();

    // Reads progress and best times from where paths name them (the game's own: beside the log,
    // where SavedFile::pathFor points at the time; the kept runs there are read when first asked
    // for) and settings from where SavedFile::configPathFor does; a later call reads them again.
    // An installed game first moves a settings file left in the state folder to the config
    // folder, saying so in the log; when the move fails the old file is read where it is.
    void load(const CoursePaths& paths = CoursePaths::ofGame());
    // Reads the progress, best times and kept runs again from paths (another course's, now the
    // run folder redirects them), when they were loaded; the settings stay.
    void reloadCourse(const CoursePaths& paths = CoursePaths::ofGame());
    // Forgets them: nothing is kept or written from then on.
    void unload();
    // Puts the loaded settings to work: the keys into the game's action map, the palette, the
    // window's scale and fullscreen, the mute, the volumes, the game speed. Without settings loaded nothing changes.
    void applySettings() const;

    // A level won, with the level the title then offers (-1 after the last) and the run that won
    // it (nullptr for one not to be kept, a replay's): the run when it is the level's best, its
    // time when that is, and the progress are saved as one, so a kill keeps all or none.
    // slowedMs: the time of a win made below full speed (run then null), kept apart, or NO_BEST_TIME.
    void keepWin(int32_t level, int32_t continueAt, const Recording* run, int32_t slowedMs = NO_BEST_TIME);

    // Null until load().
    Progress* getProgress() const { return m_progress.get(); }
    BestTimes* getBestTimes() const { return m_bestTimes.get(); }
    BestRuns* getBestRuns() const { return m_bestRuns.get(); }
    Settings* getSettings() const { return m_settings.get(); }

    SavedGame(const SavedGame&) = delete;
    SavedGame& operator=(const SavedGame&) = delete;

private:
    SavedGame() = default;

    std::unique_ptr<Progress> m_progress;
    std::unique_ptr<BestTimes> m_bestTimes;
    std::unique_ptr<BestRuns> m_bestRuns;
    std::unique_ptr<Settings> m_settings;
};
