// SPDX-License-Identifier: MIT
#include "GlobalKeys.h"

#include "DisplayManager.h"
#include "EventKeyboard.h"
#include "EventStep.h"
#include "GameActions.h"
#include "GameManager.h"
#include "Ghost.h"
#include "HelpScreen.h"
#include "OptionsScreen.h"
#include "ResourceManager.h"
#include "SavedGame.h"
#include "WorldManager.h"

// Handles the key presses that act on the whole game and shows a short notice for some of them. A
// step event counts the notice down; any other event is tried against each action in turn, and the
// first that matches uses it up. Mute and ghosts go through notify, which sets the text and its
// count for draw to show, while fullscreen gives no notice. The help key makes a help screen over
// the paused game, and pressed again it removes the screen and puts the earlier pause back.
GlobalKeys::GlobalKeys(bool withHelp) : m_withHelp(withHelp)
{
    setTypeName(GLOBAL_KEYS_TYPE);
    // Its notice reports its own changes.
    setDrawingTracked(true);
    setSolidity(zv::Solidity::Ghost);
    setAltitude(zv::MAX_ALTITUDE);
}

int GlobalKeys::handleEvent(const zv::Event& event)
{
    if (event.getTypeName() == zv::STEP_EVENT)
    {
        // Tested before it is decremented, so the count rests at 0 and an idle step redraws
        // nothing. From 75, the 75th step clears the text.
        if (m_noticeSteps > 0 && --m_noticeSteps == 0)
        {
            m_notice.clear();
            drawingChanged();
        }
        return 0;
    }
    // A key pressed to be bound does only that: made at start, these keys hear each press before
    // the screens that pass it to the options.
    if (OptionsScreen::isAnyWaiting())
    {
        return 0;
    }
    // With no settings the keys still switch; the change is just not stored.
    Settings* settings = SavedGame::instance().getSettings();
    if (m_withHelp && isActionPress(event, GameAction::Help))
    {
        toggleHelp();
        return 1;
    }
    if (isActionPress(event, GameAction::Mute))
    {
        zv::ResourceManager& resources = zv::ResourceManager::instance();
        resources.setMuted(!resources.isMuted());
        notify(resources.isMuted() ? "Sound off" : "Sound on");
        if (settings != nullptr)
        {
            settings->setMuted(resources.isMuted());
        }
        return 1;
    }
    if (isActionPress(event, GameAction::Ghosts))
    {
        Ghost::setShown(!Ghost::isShown());
        notify(Ghost::isShown() ? "Ghosts shown" : "Ghosts hidden");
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
            // Stores the mode the display reports after the switch, not the one asked for.
            settings->setFullscreen(display.isFullscreen());
        }
        return 1;
    }
    return 0;
}

void GlobalKeys::toggleHelp()
{
    zv::GameManager& game = zv::GameManager::instance();
    if (m_help == nullptr)
    {
        // A level stands still under the help as in a pause; one already paused stays so after.
        m_wasPaused = game.isPaused();
        game.setPaused(true);
        m_help = new HelpScreen();
        return;
    }
    // Deletion comes later, so the screen is hidden first; clearing the pointer lets the next
    // press make a new one.
    m_help->hide();
    zv::WorldManager::instance().scheduleRemoval(m_help);
    m_help = nullptr;
    game.setPaused(m_wasPaused);
}

void GlobalKeys::notify(const std::string& text)
{
    m_notice = text;
    m_noticeSteps = NOTICE_STEPS;
    drawingChanged();
}

int GlobalKeys::draw()
{
    if (m_notice.empty())
    {
        return 0;
    }
    zv::DisplayManager& display = zv::DisplayManager::instance();
    const zv::Vector& view = zv::WorldManager::instance().getView().getCorner();
    // Halves are whole numbers: with 80 columns, "Sound off" (9 characters) starts at 40 - 4 = 36.
    const float start = static_cast<float>(display.getColumns() / 2 - static_cast<int32_t>(m_notice.size() / 2));
    for (size_t i = 0; i < m_notice.size(); ++i)
    {
        display.drawCharacter(zv::Vector(view.x + start + static_cast<float>(i), view.y + NOTICE_ROW), m_notice[i],
                              zv::Colour::White);
    }
    return 0;
}
