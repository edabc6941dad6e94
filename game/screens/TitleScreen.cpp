// SPDX-License-Identifier: MIT
#include "TitleScreen.h"

#include "DisplayManager.h"
#include "EventKeyboard.h"
#include "EventStep.h"
#include "GameActions.h"
#include "GameAudio.h"
#include "GameManager.h"
#include "HelpScreen.h"
#include "KeyHint.h"
#include "Level.h"
#include "LevelsScreen.h"
#include "OptionsScreen.h"
#include "PackCourse.h"
#include "SavedGame.h"
#include "Sprite.h"
#include "WorldManager.h"

#include <algorithm>

// Shows the splash picture with its key hints, the complaints about the settings file and an offer
// to continue, and turns key presses into the next screen. The constructor gathers these texts
// once; draw() just lays them out, so whatever changes them has to call drawingChanged(). While an
// options screen is open it gets the key presses and the title draws nothing; once it closes, the
// texts that name keys are built again. Starting, continuing, opening the levels or quitting sets
// m_acted, after which further keys are ignored.
TitleScreen::TitleScreen()
{
    setTypeName(TITLE_SCREEN_TYPE);
    // Its rows of text report their changes; the keys they name change only in the options.
    setDrawingTracked(true);
    setSprite(TITLE_SPLASH_SPRITE);
    m_keyHints = getKeyHints();
    const zv::DisplayManager& display = zv::DisplayManager::instance();
    setPosition(
        zv::Vector(static_cast<float>(display.getColumns()) * 0.5f, static_cast<float>(display.getRows()) * 0.5f));
    // draw() places its rows of text without adding the view's corner, so the view has to be back
    // at the origin.
    zv::WorldManager::instance().setViewPosition(zv::Vector(0.0f, 0.0f));
    playLoopingMusic(TITLE_MUSIC);
    showMistakes();
    // A pack chosen on the levels screen is played until the title: the title is the home course's.
    static_cast<void>(PackCourse::goHome());
    const Progress* progress = SavedGame::instance().getProgress();
    const int32_t level = progress != nullptr ? progress->getContinueLevel() : -1;
    if (level >= 0)
    {
        const std::vector<std::string> names = Level::readLines(LEVEL_LIST_PATH);
        // A saved level past the end of the list, for instance after the list got shorter, is not
        // offered; it would also index outside names.
        if (static_cast<size_t>(level) < names.size())
        {
            m_continueLevel = level;
            m_continueName = names[static_cast<size_t>(level)];
            refreshContinueLine();
        }
    }
}

namespace
{

// The picture's two lines of keys, as the map has them.
std::string startKeysLine(const zv::ActionMap& map)
{
    return actionKeyName(map, GameAction::Start) + " to start     " + moveKeysText(map) + " to sneak     " +
           actionKeyName(map, GameAction::Back) + " to quit";
}

std::string screenKeysLine(const zv::ActionMap& map)
{
    return actionKeyName(map, GameAction::Options) + " options     " + actionKeyName(map, GameAction::Levels) +
           " levels     " + actionKeyName(map, GameAction::Help) + " help";
}

} // namespace

std::vector<std::string> TitleScreen::getKeyHints() const
{
    const std::string bound[] = {startKeysLine(gameActions()), screenKeysLine(gameActions())};
    const std::string defaults[] = {startKeysLine(defaultActionMap()), screenKeysLine(defaultActionMap())};
    std::vector<std::string> hints;
    for (size_t i = 0; i < 2; ++i)
    {
        // An empty hint means that the keys are the defaults and the picture's own line is right
        // as it stands. The two lines are compared separately, so rebinding the help key replaces
        // the second and leaves the first.
        hints.push_back(bound[i] == defaults[i] ? std::string() : bound[i]);
    }
    return hints;
}

void TitleScreen::drawKeyHints() const
{
    // The picture's rows of keys: the third and second from its foot.
    const zv::Sprite* sprite = getSprite();
    if (sprite == nullptr)
    {
        return;
    }
    const float top = getPosition().y - static_cast<float>(sprite->getHeight() / 2);
    const float rows[] = {top + static_cast<float>(sprite->getHeight() - 3),
                          top + static_cast<float>(sprite->getHeight() - 2)};
    const std::vector<std::string>& bound = m_keyHints;
    const float left = getPosition().x - static_cast<float>(sprite->getWidth() / 2);
    for (size_t i = 0; i < 2; ++i)
    {
        if (bound[i].empty())
        {
            continue;
        }
        // Inside the picture's border columns.
        const int32_t inside = sprite->getWidth() - 2;
        // Centres the text: 60 characters in 78 columns get a margin of 9. A text wider than the
        // picture gets 0, where a negative margin would turn into a huge size_t below.
        const int32_t margin = std::max(0, (inside - static_cast<int32_t>(bound[i].size())) / 2);
        KeyHint::drawLine(std::string(static_cast<size_t>(margin), ' ') + bound[i], inside,
                          zv::Vector(left + 1.0f, rows[i]), sprite->getColour());
    }
}

void TitleScreen::showMistakes()
{
    Settings* settings = SavedGame::instance().getSettings();
    if (settings == nullptr)
    {
        return;
    }
    const std::vector<std::string> mistakes = settings->takeMistakes();
    const size_t columns = static_cast<size_t>(zv::DisplayManager::instance().getColumns());
    for (size_t i = 0; i < mistakes.size() && i < TITLE_MISTAKE_ROWS; ++i)
    {
        // When the mistakes do not fit, the last row gives up its own mistake to the count. With
        // room for 3 and 5 mistakes, i is 2 and the row says 3 more, the one it displaced
        // included.
        const bool last = i + 1 == TITLE_MISTAKE_ROWS && mistakes.size() > TITLE_MISTAKE_ROWS;
        const std::string row =
            last ? "... and " + std::to_string(mistakes.size() - i) + " more in the log" : mistakes[i];
        m_mistakeRows.push_back(row.substr(0, columns));
    }
    m_mistakeSteps = m_mistakeRows.empty() ? 0 : TITLE_MISTAKE_STEPS;
}

int TitleScreen::draw()
{
    if (m_options != nullptr)
    {
        return 0;
    }
    Object::draw();
    drawKeyHints();
    for (size_t i = 0; i < m_mistakeRows.size(); ++i)
    {
        KeyHint::drawLine(m_mistakeRows[i], 0, zv::Vector(0.0f, static_cast<float>(i)), zv::Colour::Red);
    }
    zv::DisplayManager& display = zv::DisplayManager::instance();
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
        // Keys count from the first step on, so a press that arrives before it, such as the one
        // that led here, does nothing.
        m_ready = true;
        // Counts down just while mistakes are shown, and clears them once, on reaching 0.
        if (m_mistakeSteps > 0 && --m_mistakeSteps == 0)
        {
            m_mistakeRows.clear();
            drawingChanged();
        }
        return 0;
    }
    if (event.getTypeName() != zv::KEYBOARD_EVENT)
    {
        return 0;
    }
    const auto* keyboard = dynamic_cast<const zv::EventKeyboard*>(&event);
    // A key press that comes too early, too late or under the help screen still returns 1, as do
    // releases.
    if (!m_ready || m_acted || HelpScreen::isShown() || keyboard == nullptr ||
        keyboard->getAction() != zv::KeyboardAction::Pressed)
    {
        return 1;
    }
    // Comes before the title's own keys, and returns, so the press that closes the options does
    // not also quit or start a game here.
    if (m_options != nullptr)
    {
        m_options->onKeyboard(event);
        if (m_options->isClosed())
        {
            zv::WorldManager::instance().scheduleRemoval(m_options);
            // The pointer is dropped as soon as removal is scheduled; draw() and the next key
            // press take null to mean that the title is in charge again.
            m_options = nullptr;
            m_keyHints = getKeyHints();
            refreshContinueLine();
            drawingChanged();
        }
        return 1;
    }
    if (isActionPress(event, GameAction::Options))
    {
        m_options = new OptionsScreen();
        drawingChanged();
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

// Called again after the options close, since the line names the continue key, which may have been
// rebound.
void TitleScreen::refreshContinueLine()
{
    if (m_continueLevel < 0)
    {
        return;
    }
    m_continueLine = actionKeyName(GameAction::Continue) + TITLE_CONTINUE_TEXT + m_continueName;
    drawingChanged();
}

void TitleScreen::startGame(int32_t level)
{
    // Removal is merely scheduled, so this object can still receive keys for a while; the flag
    // keeps a second press from starting another level.
    m_acted = true;
    stopMusic(TITLE_MUSIC);
    zv::WorldManager::instance().scheduleRemoval(this);
    Level* game = new Level();
    game->startLevel(level);
}
