// SPDX-License-Identifier: MIT
#include "TitleScreen.h"

#include "DisplayManager.h"
#include "EventKeyboard.h"
#include "EventStep.h"
#include "GameActions.h"
#include "GameAudio.h"
#include "GameManager.h"
#include "HelpScreen.h"
#include "Level.h"
#include "LevelsScreen.h"
#include "OptionsScreen.h"
#include "SavedGame.h"
#include "WorldManager.h"

// Shows the title picture and turns a key press into what follows: a new or continued game, the
// levels screen, the options or the end of the program. The constructor looks up the saved
// progress, and a level that can be continued gets a line which draw writes over the picture. A
// step event must arrive before keys count, and m_acted shuts them out once a choice has ended the
// screen's work. While the options are open they receive the key presses and the title draws
// nothing.
TitleScreen::TitleScreen()
{
    setTypeName(TITLE_SCREEN_TYPE);
    setSprite(TITLE_SPLASH_SPRITE);
    const zv::DisplayManager& display = zv::DisplayManager::instance();
    setPosition(
        zv::Vector(static_cast<float>(display.getColumns()) * 0.5f, static_cast<float>(display.getRows()) * 0.5f));
    zv::WorldManager::instance().setViewPosition(zv::Vector(0.0f, 0.0f));
    playLoopingMusic(TITLE_MUSIC);
    const Progress* progress = SavedGame::instance().getProgress();
    // Missing progress is treated like having no level to continue: both give a negative number.
    const int32_t level = progress != nullptr ? progress->getContinueLevel() : -1;
    if (level >= 0)
    {
        const std::vector<std::string> names = Level::readLines(LEVEL_LIST_PATH);
        // The saved number must be an index into the list as it is now: with five lines, 0 to 4
        // pass and 5 offers nothing.
        if (static_cast<size_t>(level) < names.size())
        {
            m_continueLevel = level;
            m_continueName = names[static_cast<size_t>(level)];
            refreshContinueLine();
        }
    }
}

int TitleScreen::draw()
{
    if (m_options != nullptr)
    {
        return 0;
    }
    Object::draw();
    zv::DisplayManager& display = zv::DisplayManager::instance();
    // Both halves are whole numbers, so the text starts on a whole column: 80 columns and 21
    // characters give 40 - 10 = 30.
    const float start = static_cast<float>(display.getColumns() / 2 - static_cast<int32_t>(m_continueLine.size() / 2));
    for (size_t i = 0; i < m_continueLine.size(); ++i)
    {
        display.drawCharacter(zv::Vector(start + static_cast<float>(i), TITLE_CONTINUE_ROW), m_continueLine[i],
                              zv::Colour::White);
    }
    return 0;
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
    // A key that is ignored here still returns 1, as handled.
    if (!m_ready || m_acted || HelpScreen::isShown() || keyboard == nullptr ||
        keyboard->getAction() != zv::KeyboardAction::Pressed)
    {
        return 1;
    }
    if (m_options != nullptr)
    {
        // The options get the key first and the method returns afterwards, so the press that
        // closes them is not also taken as a title choice.
        m_options->onKeyboard(event);
        if (m_options->isClosed())
        {
            zv::WorldManager::instance().scheduleRemoval(m_options);
            // Cleared at once because the world removes the object, and because draw shows the
            // title again only when this is null.
            m_options = nullptr;
            // The line starts with the name of the key for Continue, so it is made again in case
            // that key was changed.
            refreshContinueLine();
        }
        return 1;
    }
    if (isActionPress(event, GameAction::Options))
    {
        m_options = new OptionsScreen();
        return 1;
    }
    if (isActionPress(event, GameAction::Back))
    {
        m_acted = true;
        stopMusic(TITLE_MUSIC);
        // The screen stays until the engine stops.
        zv::GameManager::instance().setGameOver(true);
    }
    else if (isActionPress(event, GameAction::Start))
    {
        startGame(0);
    }
    else if (m_continueLevel >= 0 && isActionPress(event, GameAction::Continue))
    {
        startGame(m_continueLevel);
    }
    else if (isActionPress(event, GameAction::Levels))
    {
        // The music plays on under the levels screen.
        m_acted = true;
        zv::WorldManager::instance().scheduleRemoval(this);
        new LevelsScreen();
    }
    return 1;
}

void TitleScreen::refreshContinueLine()
{
    if (m_continueLevel < 0)
    {
        return;
    }
    m_continueLine = actionKeyName(GameAction::Continue) + TITLE_CONTINUE_TEXT + m_continueName;
}

void TitleScreen::startGame(int32_t level)
{
    m_acted = true;
    // Stopped before the Level is made, since its constructor starts the level music.
    stopMusic(TITLE_MUSIC);
    zv::WorldManager::instance().scheduleRemoval(this);
    Level* game = new Level();
    game->startLevel(level);
}
