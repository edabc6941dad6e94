// SPDX-License-Identifier: MIT
#include "TitleScreen.h"

#include "DisplayManager.h"
#include "EventKeyboard.h"
#include "EventStep.h"
#include "GameActions.h"
#include "GameAudio.h"
#include "GameManager.h"
#include "Level.h"
#include "WorldManager.h"

TitleScreen::TitleScreen()
{
    setTypeName(TITLE_SCREEN_TYPE);
    setSprite(TITLE_SPLASH_SPRITE);
    const zv::DisplayManager& display = zv::DisplayManager::instance();
    setPosition(
        zv::Vector(static_cast<float>(display.getColumns()) * 0.5f, static_cast<float>(display.getRows()) * 0.5f));
    zv::WorldManager::instance().setViewPosition(zv::Vector(0.0f, 0.0f));
    playLoopingMusic(TITLE_MUSIC);
}

int TitleScreen::handleEvent(const zv::Event& event)
{
    if (event.getTypeName() == zv::STEP_EVENT)
    {
        m_ready = true;
        return 0;
    }
    if (event.getTypeName() != zv::KEYBOARD_EVENT)
    {
        return 0;
    }
    const auto* keyboard = dynamic_cast<const zv::EventKeyboard*>(&event);
    if (!m_ready || m_acted || keyboard == nullptr || keyboard->getAction() != zv::KeyboardAction::Pressed)
    {
        return 1;
    }
    const bool quit = isActionPress(event, GameAction::Back);
    if (!quit && !isActionPress(event, GameAction::Start))
    {
        return 1;
    }
    m_acted = true;
    stopMusic(TITLE_MUSIC);
    if (quit)
    {
        // The screen stays until the engine stops.
        zv::GameManager::instance().setGameOver(true);
        return 1;
    }
    zv::WorldManager::instance().scheduleRemoval(this);
    Level* level = new Level();
    level->startLevel(0);
    return 1;
}
