// SPDX-License-Identifier: MIT
#include "SavedGame.h"

#include "DisplayManager.h"
#include "GameActions.h"
#include "Ghost.h"
#include "LogManager.h"
#include "ResourceManager.h"
#include "RunFolder.h"

namespace
{

// Settings were kept beside the log before they had a folder of their own.
std::string settingsPath()
{
    // The move is tried on every call, before either path is chosen, and the note is logged
    // whatever the result.
    std::string note;
    const int moved = zv::RunFolder::current().moveToConfig(SETTINGS_FILE, note);
    if (!note.empty())
    {
        zv::LogManager::instance().write("Settings: %s\n", note.c_str());
    }
    // Only a result of 0 selects the config folder's path. Any other falls back to pathFor, so the
    // Settings object is built on that one path.
    return moved == 0 ? zv::SavedFile::configPathFor(SETTINGS_FILE) : zv::SavedFile::pathFor(SETTINGS_FILE);
}

} // namespace

SavedGame& SavedGame::instance()
{
    static SavedGame saved;
    return saved;
}

void SavedGame::load()
{
    // Each load makes fresh objects, which destroys those of an earlier load, so pointers taken
    // from them must not be kept. The best runs are created here but not read.
    m_progress = std::make_unique<Progress>();
    m_bestTimes = std::make_unique<BestTimes>();
    m_bestRuns = std::make_unique<BestRuns>();
    m_settings = std::make_unique<Settings>(settingsPath());
    m_progress->load();
    m_bestTimes->load();
    m_settings->load();
}

void SavedGame::unload()
{
    m_progress.reset();
    m_bestTimes.reset();
    m_bestRuns.reset();
    m_settings.reset();
}

void SavedGame::applySettings() const
{
    // Without a load, or after unload, there are no settings and everything stays as it is.
    if (!m_settings)
    {
        return;
    }
    m_settings->applyKeys(gameActions());
    zv::DisplayManager& display = zv::DisplayManager::instance();
    display.setPalette(m_settings->getPalette());
    Ghost::setShown(m_settings->isGhostShown());
    // Fullscreen first: a scale changes only the window, so it then remakes nothing.
    if (m_settings->isFullscreen())
    {
        display.setFullscreen(true);
    }
    display.setWindowScale(m_settings->getWindowScale());
    // Acts only on a muted setting: an unmuted one leaves the sound as it stands.
    if (m_settings->isMuted())
    {
        zv::ResourceManager::instance().setMuted(true);
    }
}
