// SPDX-License-Identifier: MIT
#include "Level.h"

#include "Course.h"
#include "EntityReader.h"
#include "EntitySpawner.h"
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

Level::Level() : Level(nullptr)
{
    playLoopingMusic(INGAME_MUSIC);
    readLevelList(m_listPath);
    m_course = std::make_unique<Course>();
    m_course->attach(*this, m_removals);
}

Level::Level(std::unique_ptr<Course> course) : m_course(std::move(course))
{
    setTypeName(LEVEL_TYPE);
    // It draws nothing of its own.
    setDrawingTracked(true);
    if (m_course != nullptr)
    {
        m_course->attach(*this, m_removals);
    }
}

Level::~Level()
{
    // The course lets go of the attempt and the replay while the level is still whole.
    m_course.reset();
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
    if (!m_leaving && m_course != nullptr && m_course->holdsStep())
    {
        return 1;
    }
    if (m_leaving || m_countdown < 0)
    {
        return 1;
    }
    if (m_countdown > 0)
    {
        --m_countdown;
        return 1;
    }
    if (m_restarting)
    {
        m_restarting = false;
        zv::WorldManager::instance().setViewPosition(zv::Vector(0.0f, 0.0f));
        loadLevel(prefixOf(m_currentLevel));
    }
    else if (m_caught)
    {
        startLevel(m_currentLevel);
    }
    else
    {
        if (m_course != nullptr)
        {
            m_course->keepWin();
        }
        nextLevel();
    }
    --m_countdown;
    return 1;
}

int Level::onKeyboard(const zv::Event& event)
{
    if (m_leaving || (m_course != nullptr && m_course->onKeyboard(event) != 0))
    {
        return 1;
    }
    if (isActionPress(event, GameAction::Back))
    {
        giveUp();
    }
    return 1;
}

void Level::reloadLevel()
{
    clearLevel();
    dropTransition();
    // The old tiles and actors are deleted at the end of the next step; the new ones come in
    // the step after, so no old guard ever sees the new agent.
    m_restarting = true;
    m_countdown = 1;
}

void Level::giveUp()
{
    if (m_course != nullptr)
    {
        m_course->onGiveUp();
    }
    stopMusic(INGAME_MUSIC);
    leave();
    new TitleScreen();
}

void Level::endAttempt(bool caught)
{
    // A guard's call that comes while the level starts again is the old level's.
    if (m_leaving || m_restarting)
    {
        return;
    }
    if (m_course != nullptr)
    {
        m_course->onEnd(caught);
    }
    // A pending transition would load its level in the middle of the pause.
    clearLevel();
    dropTransition();
    m_caught = caught;
    if (caught && m_course != nullptr && m_course->retriesAtOnce())
    {
        // Control comes back as after the restart key: in two steps, with no name screen.
        reloadLevel();
        return;
    }
    m_countdown = LEVEL_END_PAUSE_STEPS;
}

void Level::leave()
{
    if (m_course != nullptr)
    {
        m_course->setPaused(false);
    }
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
    m_restarting = false;
    if (m_course != nullptr)
    {
        m_course->onStart(n);
    }
    const bool listed = n >= 0 && static_cast<size_t>(n) < m_levelNames.size();
    const std::string name = listed ? m_levelNames[static_cast<size_t>(n)] : std::string();
    dropTransition();
    m_transition = new TransitionScreen(name, this, prefixOf(n));
    m_transition->setScoreLine(m_course != nullptr ? m_course->scoreLine(n) : std::string());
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
    const RunBest best = m_course != nullptr ? m_course->runBest(seconds) : RunBest();
    leave();
    new WinScreen(seconds, best);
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
    if (m_course != nullptr)
    {
        m_course->addKeyHints(filePrefix + LAYOUT_SUFFIX);
    }
    loadEntities(filePrefix + ENTITIES_SUFFIX);
    if (m_course == nullptr)
    {
        return;
    }
    // Among the level's actors, so it goes with them.
    if (zv::Object* ghost = m_course->onLoaded(filePrefix))
    {
        m_entities.push_back(ghost);
    }
}

void Level::clearLevel()
{
    if (m_course != nullptr)
    {
        m_course->clearKeyHints();
    }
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
    std::vector<std::string> lines;
    // An unreadable file is logged and places nothing.
    const bool readable = LevelFile::readLines(path, MAX_ENTITY_FILE_BYTES, lines);
    if (!readable)
    {
        lines.clear();
    }
    const EntityModel model = EntityReader::read(lines);
    EntitySpawner spawner(*this, m_entities, m_player, path);
    const std::vector<zv::Object*> made = spawner.spawn(model);
    if (report != nullptr)
    {
        *report = EntityFileReport::of(model, lines, made);
        report->readable = readable;
    }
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
