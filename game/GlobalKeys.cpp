// SPDX-License-Identifier: MIT
#include "GlobalKeys.h"

#include "DisplayManager.h"
#include "EventKeyboard.h"
#include "GameActions.h"
#include "Ghost.h"
#include "ResourceManager.h"
#include "SavedGame.h"

GlobalKeys::GlobalKeys()
{
    setTypeName(GLOBAL_KEYS_TYPE);
    setSolidity(zv::Solidity::Ghost);
}

int GlobalKeys::handleEvent(const zv::Event& event)
{
    Settings* settings = SavedGame::instance().getSettings();
    if (isActionPress(event, GameAction::Mute))
    {
        zv::ResourceManager& resources = zv::ResourceManager::instance();
        resources.setMuted(!resources.isMuted());
        if (settings != nullptr)
        {
            settings->setMuted(resources.isMuted());
        }
        return 1;
    }
    if (isActionPress(event, GameAction::Ghosts))
    {
        Ghost::setShown(!Ghost::isShown());
        if (settings != nullptr)
        {
            settings->setGhostShown(Ghost::isShown());
        }
        return 1;
    }
    if (isActionPress(event, GameAction::Fullscreen))
    {
        zv::DisplayManager& display = zv::DisplayManager::instance();
        display.setFullscreen(!display.isFullscreen());
        if (settings != nullptr)
        {
            settings->setFullscreen(display.isFullscreen());
        }
        return 1;
    }
    return 0;
}
