// SPDX-License-Identifier: MIT
#include "SavedGame.h"

SavedGame& SavedGame::instance()
{
    static SavedGame saved;
    return saved;
}

void SavedGame::load()
{
    m_progress = std::make_unique<Progress>();
    m_bestTimes = std::make_unique<BestTimes>();
    m_settings = std::make_unique<Settings>();
    m_progress->load();
    m_bestTimes->load();
    m_settings->load();
}

void SavedGame::unload()
{
    m_progress.reset();
    m_bestTimes.reset();
    m_settings.reset();
}
