// SPDX-License-Identifier: MIT
#include "SavedGame.h"

#include "BriefcaseArrow.h"
#include "CatchMark.h"
#include "Course.h"
#include "DisplayManager.h"
#include "GameActions.h"
#include "GameManager.h"
#include "Ghost.h"
#include "LogManager.h"
#include "ResourceManager.h"
#include "RunFolder.h"

namespace
{

// Settings were kept beside the log before they had a folder of their own.
std::string settingsPath()
{
    std::string note;
    // The move comes before a path is chosen, because its result decides which one holds the
    // settings. A note can come with either result and is logged for both.
    const int moved = zv::RunFolder::current().moveToConfig(SETTINGS_FILE, note);
    if (!note.empty())
    {
        zv::LogManager::instance().write("Settings: %s\n", note.c_str());
    }
    return moved == 0 ? zv::SavedFile::configPathFor(SETTINGS_FILE) : zv::SavedFile::pathFor(SETTINGS_FILE);
}

} // namespace

SavedGame& SavedGame::instance()
{
    // Built at the first call and kept until the program ends. It starts with nothing loaded, so
    // merely asking for it touches no file.
    static SavedGame saved;
    return saved;
}

void SavedGame::load(const CoursePaths& paths)
{
    // Has to run before anything is read. keepWin saves through this same journal, and the files
    // read below should be those left after recovery.
    zv::SavedFile::recover(zv::SavedFile::pathFor(zv::SAVED_FILES_JOURNAL));
    m_progress = std::make_unique<Progress>(paths.progress);
    m_bestTimes = std::make_unique<BestTimes>(paths.bestTimes);
    // No load call follows for the runs, unlike for the others.
    m_bestRuns = std::make_unique<BestRuns>(paths.runs);
    m_settings = std::make_unique<Settings>(settingsPath());
    m_progress->load();
    m_bestTimes->load();
    m_settings->load();
}

// Replaces the course's objects and so destroys the old ones: pointers taken earlier from
// getProgress, getBestTimes or getBestRuns are no longer valid, while the one from getSettings is.
void SavedGame::reloadCourse(const CoursePaths& paths)
{
    // Progress stands for the rest here, since load and unload set and clear them together.
    // Without an earlier load, changing the course still reads nothing.
    if (!m_progress)
    {
        return;
    }
    zv::SavedFile::recover(zv::SavedFile::pathFor(zv::SAVED_FILES_JOURNAL));
    m_progress = std::make_unique<Progress>(paths.progress);
    m_bestTimes = std::make_unique<BestTimes>(paths.bestTimes);
    m_bestRuns = std::make_unique<BestRuns>(paths.runs);
    m_progress->load();
    m_bestTimes->load();
}

void SavedGame::unload()
{
    m_progress.reset();
    m_bestTimes.reset();
    m_bestRuns.reset();
    m_settings.reset();
}

// First asks each loaded store whether the win changes it and collects what must be written, then
// makes a single save. A store that is not loaded is passed over.
void SavedGame::keepWin(int32_t level, int32_t continueAt, const Recording* run, int32_t slowedMs)
{
    // files and lines run in parallel: the text at an index belongs to the file at the same index,
    // so both must be added to together.
    std::vector<zv::SavedFile*> files;
    std::vector<std::vector<std::string>> lines;
    std::vector<zv::FileReplacement> runs;
    if (run != nullptr && m_bestRuns && m_bestRuns->noteOffer(level, *run))
    {
        runs.push_back({m_bestRuns->pathOf(level), run->toText()});
    }
    // A best kept from before runs were recorded stands until a run beats it.
    if (run != nullptr && m_bestTimes && m_bestTimes->noteLevel(level, run->getSteps() * zv::FRAME_TIME_MS))
    {
        files.push_back(&m_bestTimes->getFile());
        lines.push_back(m_bestTimes->getLines());
    }
    else if (slowedMs != NO_BEST_TIME && m_bestTimes && m_bestTimes->noteSlowed(level, slowedMs))
    {
        files.push_back(&m_bestTimes->getFile());
        lines.push_back(m_bestTimes->getLines());
    }
    if (m_progress)
    {
        // The last level's win always writes that nothing is left to continue.
        const bool changed = continueAt < 0 || m_progress->noteReached(continueAt);
        if (continueAt < 0)
        {
            m_progress->noteCleared();
        }
        if (changed)
        {
            files.push_back(&m_progress->getFile());
            lines.push_back(m_progress->getLines());
        }
    }
    // A win that improves nothing leaves the disk alone.
    if (!files.empty() || !runs.empty())
    {
        std::string error;
        const int result =
            zv::SavedFile::saveTogether(files, lines, runs, zv::SavedFile::pathFor(zv::SAVED_FILES_JOURNAL), error);
        if (!runs.empty())
        {
            // Told of failure as well as success, through result and error. A collected run
            // implies that m_bestRuns is loaded, so it needs no test here.
            m_bestRuns->noteWritten(runs[0].path, result, error);
        }
    }
}

void SavedGame::applySettings() const
{
    if (!m_settings)
    {
        return;
    }
    m_settings->applyKeys(gameActions());
    zv::DisplayManager& display = zv::DisplayManager::instance();
    display.setPalette(m_settings->getPalette());
    Ghost::setShown(m_settings->isGhostShown());
    CatchMark::setBlinking(m_settings->isCatchBlink());
    Course::setQuickRetry(m_settings->isQuickRetry());
    BriefcaseArrow::setShown(m_settings->isBriefcaseArrow());
    // Fullscreen first: a scale changes only the window, so it then remakes nothing.
    if (m_settings->isFullscreen())
    {
        // Only a true setting is passed on; false leaves the display as it is. The mute below
        // works the same way.
        display.setFullscreen(true);
    }
    // A window larger than the screen shows only part of the picture. The screen is known once
    // the display has opened its window.
    const float wanted = m_settings->getWindowScale();
    // Before there is a window the wish is used unfitted, because the screen's size is not known
    // yet.
    const float scale = !display.hasWindow() ? wanted
                                             : Settings::fitWindowScale(wanted, zv::DisplayManager::getScreenWidth(),
                                                                        zv::DisplayManager::getScreenHeight());
    // Differs only when the fitting changed the value, so a scale that fits is not logged. The
    // setting itself keeps the wanted scale.
    if (scale != wanted)
    {
        zv::LogManager::instance().write("Settings: scale %g does not fit the %d x %d screen; %g used\n",
                                         static_cast<double>(wanted), zv::DisplayManager::getScreenWidth(),
                                         zv::DisplayManager::getScreenHeight(), static_cast<double>(scale));
    }
    display.setWindowScale(scale);
    zv::ResourceManager::instance().setMusicVolume(static_cast<float>(m_settings->getMusicVolume()));
    zv::ResourceManager::instance().setEffectsVolume(static_cast<float>(m_settings->getEffectsVolume()));
    // The settings only hold speeds the loop takes.
    static_cast<void>(zv::GameManager::instance().setSpeed(m_settings->getGameSpeed()));
    if (m_settings->isMuted())
    {
        zv::ResourceManager::instance().setMuted(true);
    }
}
