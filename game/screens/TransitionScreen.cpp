// SPDX-License-Identifier: MIT
#include "TransitionScreen.h"

#include "DisplayManager.h"
#include "EventStep.h"
#include "GameAudio.h"
#include "Level.h"
#include "WorldManager.h"

// Shows a level's name, with a score line when one is set, for a fixed count of step events, then
// has the linked Level load and asks the world to remove the screen. handleEvent() drives it all:
// each step lowers m_countdown and sets m_visible, which draw() reads. The constructor links the
// screen to its Level when it has one; loading, destruction and outside callers all cut that link
// through detach(). A screen without a Level still counts down and removes itself, but loads
// nothing.
TransitionScreen::TransitionScreen(const std::string& levelName, Level* level, const std::string& filePrefix)
    : m_level(level), m_levelName(levelName), m_filePrefix(filePrefix)
{
    if (m_level != nullptr)
    {
        m_level->linkTransition(this);
    }
    setTypeName(TRANSITION_SCREEN_TYPE);
    const zv::DisplayManager& display = zv::DisplayManager::instance();
    setPosition(
        zv::Vector(static_cast<float>(display.getColumns()) * 0.5f, static_cast<float>(display.getRows()) * 0.5f));
    setBox(zv::Box(zv::Vector(0.0f, 0.0f), 0.0f, 0.0f));
    zv::WorldManager::instance().setViewPosition(zv::Vector(0.0f, 0.0f));
    playSound(DOOR_SOUND, false);
}

TransitionScreen::~TransitionScreen()
{
    detach();
}

void TransitionScreen::detach()
{
    if (m_level != nullptr)
    {
        Level* level = m_level;
        // Cleared before the Level is told, so a call back into detach() from there ends at the
        // null test.
        m_level = nullptr;
        level->forgetTransition(this);
    }
}

zv::Vector TransitionScreen::getNameStart() const
{
    const zv::DisplayManager& display = zv::DisplayManager::instance();
    // Whole cells, rounded down: a name of 7 characters in a window of 80 columns starts at 40 - 3
    // = column 37.
    const int32_t half = static_cast<int32_t>(m_levelName.size() / 2);
    return zv::Vector(static_cast<float>(display.getColumns()) * 0.5f - static_cast<float>(half),
                      static_cast<float>(display.getRows()) / TRANSITION_ROW_DIVISOR);
}

zv::Vector TransitionScreen::getScoreLineStart() const
{
    const zv::DisplayManager& display = zv::DisplayManager::instance();
    const int32_t half = static_cast<int32_t>(m_scoreLine.size() / 2);
    return zv::Vector(static_cast<float>(display.getColumns()) * 0.5f - static_cast<float>(half),
                      getNameStart().y + TRANSITION_SCORE_ROWS);
}

int TransitionScreen::draw()
{
    if (!m_visible)
    {
        return 0;
    }
    zv::DisplayManager& display = zv::DisplayManager::instance();
    const zv::Vector start = getNameStart();
    for (size_t i = 0; i < m_levelName.size(); ++i)
    {
        display.drawCharacter(zv::Vector(start.x + static_cast<float>(i), start.y), m_levelName[i], zv::Colour::Cyan);
    }
    const zv::Vector score = getScoreLineStart();
    for (size_t i = 0; i < m_scoreLine.size(); ++i)
    {
        display.drawCharacter(zv::Vector(score.x + static_cast<float>(i), score.y), m_scoreLine[i], zv::Colour::White);
    }
    return 0;
}

int TransitionScreen::handleEvent(const zv::Event& event)
{
    if (event.getTypeName() != zv::STEP_EVENT)
    {
        return 0;
    }
    --m_countdown;
    // From 100 steps with 10 blank ones, the 90th step leaves 10 and hides the text; the 100th
    // leaves 0 and goes on to load.
    m_visible = m_countdown > TRANSITION_BLANK_STEPS;
    if (m_countdown > 0)
    {
        return 1;
    }
    // The link goes before loading, so a screen the world has not yet removed loads only once.
    Level* level = m_level;
    detach();
    if (level != nullptr)
    {
        level->loadLevel(m_filePrefix);
    }
    zv::WorldManager::instance().scheduleRemoval(this);
    return 1;
}
