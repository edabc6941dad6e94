// SPDX-License-Identifier: MIT
#include "Level.h"

#include "EntityReader.h"
#include "EventGameover.h"
#include "EventKeyboard.h"
#include "EventStep.h"
#include "EventWin.h"
#include "GameActions.h"
#include "GameAudio.h"
#include "LevelFile.h"
#include "TitleScreen.h"
#include "TransitionScreen.h"
#include "WinScreen.h"
#include "WorldManager.h"

#include <algorithm>
#include <utility>

Level::Level()
{
    setTypeName(LEVEL_TYPE);
    playLoopingMusic(INGAME_MUSIC);
    readLevelList(m_listPath);
}

Level::Level(WithoutGame)
{
    setTypeName(LEVEL_TYPE);
}

Level::~Level()
{
    // A screen may outlive the level (shut-down, or one made by hand); it must not call back
    // into it. Each detach calls forgetTransition, so the list is taken out first.
    const std::vector<TransitionScreen*> linked = std::move(m_linkedScreens);
    m_linkedScreens.clear();
    for (TransitionScreen* screen : linked)
    {
        screen->detach();
    }
}

int Level::handleEvent(const zv::Event& event)
{
    m_removals.retry();
    const std::string& type = event.getTypeName();
    if (type == WIN_EVENT)
    {
        endAttempt(false);
        return 1;
    }
    if (type == zv::STEP_EVENT)
    {
        return onStep();
    }
    if (type == GAMEOVER_EVENT)
    {
        endAttempt(true);
        return 1;
    }
    if (type == zv::KEYBOARD_EVENT)
    {
        return onKeyboard(event);
    }
    return 0;
}

int Level::onStep()
{
    if (m_leaving || m_countdown < 0)
    {
        return 1;
    }
    if (m_countdown > 0)
    {
        --m_countdown;
        return 1;
    }
    if (m_caught)
    {
        startLevel(m_currentLevel);
    }
    else
    {
        nextLevel();
    }
    --m_countdown;
    return 1;
}

int Level::onKeyboard(const zv::Event& event)
{
    const auto* keyboard = dynamic_cast<const zv::EventKeyboard*>(&event);
    if (m_leaving || keyboard == nullptr || !isActionPress(event, GameAction::Back))
    {
        return 1;
    }
    stopMusic(INGAME_MUSIC);
    leave();
    new TitleScreen();
    return 1;
}

void Level::endAttempt(bool caught)
{
    if (m_leaving)
    {
        return;
    }
    // A pending transition would load its level in the middle of the pause.
    clearLevel();
    dropTransition();
    m_caught = caught;
    m_countdown = LEVEL_END_PAUSE_STEPS;
}

void Level::leave()
{
    clearLevel();
    dropTransition();
    zv::WorldManager::instance().scheduleRemoval(this);
    m_leaving = true;
}

void Level::dropTransition()
{
    TransitionScreen* screen = m_transition;
    if (screen == nullptr)
    {
        return;
    }
    screen->detach();
    zv::WorldManager::instance().scheduleRemoval(screen);
}

void Level::startLevel(int32_t n)
{
    if (m_leaving)
    {
        return;
    }
    m_currentLevel = n;
    const bool listed = n >= 0 && static_cast<size_t>(n) < m_levelNames.size();
    const std::string name = listed ? m_levelNames[static_cast<size_t>(n)] : std::string();
    dropTransition();
    m_transition = new TransitionScreen(name, this, prefixOf(n));
}

void Level::nextLevel()
{
    if (m_leaving)
    {
        return;
    }
    ++m_currentLevel;
    // Below rather than unequal: a game started past the end of the list still ends.
    if (m_currentLevel < m_levelCount)
    {
        startLevel(m_currentLevel);
        return;
    }
    stopMusic(INGAME_MUSIC);
    const int32_t seconds = m_clock.elapsed() / 1000;
    leave();
    new WinScreen(seconds);
}

std::string Level::filePrefix(int32_t n)
{
    return LEVEL_FILE_STEM + std::to_string(n);
}

std::vector<std::string> Level::readLines(const std::string& path)
{
    std::vector<std::string> lines;
    LevelFile::readLines(path, MAX_LEVEL_LIST_BYTES, lines);
    return lines;
}

void Level::readLevelList(const std::string& path)
{
    m_levelNames = readLines(path);
    m_levelCount = static_cast<int32_t>(m_levelNames.size());
}

void Level::loadLevel(const std::string& filePrefix)
{
    clearLevel();
    readLayout(filePrefix + LAYOUT_SUFFIX);
    loadEntities(filePrefix + ENTITIES_SUFFIX);
}

void Level::clearLevel()
{
    for (zv::Object* entity : m_entities)
    {
        m_removals.remove(entity);
    }
    m_grid.clear();
    m_entities.clear();
    m_player = nullptr;
}

void Level::loadEntities(const std::string& path, EntityFileReport* report)
{
    EntityReader reader(*this, m_entities, m_player, path, report);
    reader.readFile();
}

void Level::linkTransition(TransitionScreen* screen)
{
    m_linkedScreens.push_back(screen);
}

void Level::forgetTransition(const TransitionScreen* screen)
{
    if (m_transition == screen)
    {
        m_transition = nullptr;
    }
    m_linkedScreens.erase(std::remove(m_linkedScreens.begin(), m_linkedScreens.end(), screen), m_linkedScreens.end());
}
