// SPDX-License-Identifier: MIT
#include "GameManager.h"

#include "Clock.h"
#include "DisplayManager.h"
#include "EventStep.h"
#include "InputManager.h"
#include "LogManager.h"
#include "Object.h"
#include "Platform.h"
#include "ResourceManager.h"
#include "ViewObject.h"
#include "WorldManager.h"

namespace zv
{

namespace
{

// A wall clock set back during a pass would read as negative time: that would make the loop
// sleep for as long as the clock jumped and then run no steps for as long again, so it counts as
// no time at all.
int32_t elapsedSince(const Clock& clock)
{
    const int32_t elapsed = clock.elapsed();
    return elapsed < 0 ? 0 : elapsed;
}

// The balance less the pass's time, never below the clamp (wide arithmetic: a month change
// reads as nearly 2^31 ms).
int32_t settle(int32_t stepBalance, int32_t elapsed)
{
    const int64_t settled = static_cast<int64_t>(stepBalance) - elapsed;
    return settled < MIN_STEP_BALANCE_MS ? MIN_STEP_BALANCE_MS : static_cast<int32_t>(settled);
}

} // namespace

GameManager::GameManager() : Manager("GameManager") {}

GameManager::~GameManager() = default;

GameManager& GameManager::instance()
{
    static GameManager manager;
    return manager;
}

int GameManager::start()
{
    Manager* const managers[] = {&LogManager::instance(), &WorldManager::instance(), &DisplayManager::instance(),
                                 &InputManager::instance(), &ResourceManager::instance()};
    for (Manager* manager : managers)
    {
        if (manager->start() != 0)
        {
            return -1;
        }
    }
    DisplayManager& display = DisplayManager::instance();
    const Box screen(Vector(0.0f, 0.0f), static_cast<float>(display.getColumns()),
                     static_cast<float>(display.getRows()));
    WorldManager::instance().setBoundary(screen);
    WorldManager::instance().setView(screen);
    m_gameOver = false;
    setStarted(true);
    return 0;
}

void GameManager::stop()
{
    ResourceManager::instance().stop();
    InputManager::instance().stop();
    DisplayManager::instance().stop();
    WorldManager::instance().stop();
    LogManager::instance().stop();
    setStarted(false);
}

void GameManager::run()
{
    m_gameOver = false;
    m_stepCount = 0;
    int32_t stepBalance = 0; // ms of game time owed (negative) or run ahead (positive)
    Clock clock;
    DisplayManager& display = DisplayManager::instance();
    // Only while the loop runs is there anyone to read a caught signal.
    Platform::catchQuitSignals();
    do
    {
        clock.reset();
        InputManager::instance().pollInput();
        const int32_t caught = Platform::current().takeQuitSignal();
        if (caught != 0)
        {
            requestQuit(caught);
        }
        if (m_resumed)
        {
            // The time paused is owed to no one: the next step comes now, and only one.
            stepBalance = 0;
            m_resumed = false;
        }
        while (!m_paused && stepBalance <= 0)
        {
            stepBalance += m_frameTime;
            step();
        }
        display.clear();
        drawPass();
        display.present();
        const int32_t elapsed = elapsedSince(clock);
        Platform::current().sleepMilliseconds(m_frameTime - elapsed > 0 ? m_frameTime - elapsed : 0);
        stepBalance = m_paused ? 0 : settle(stepBalance, elapsedSince(clock));
    } while (!m_gameOver);
    Platform::releaseQuitSignals();
}

void GameManager::requestQuit(int32_t signalNumber)
{
    if (!m_quitRequested)
    {
        m_quitRequested = true;
        m_quitSignal = signalNumber;
    }
    ResourceManager::instance().stopAudio();
    m_gameOver = true;
}

int GameManager::getExitStatus() const
{
    return m_quitSignal != 0 ? SIGNAL_EXIT_BASE + m_quitSignal : 0;
}

void GameManager::setPaused(bool paused)
{
    if (paused == m_paused)
    {
        return;
    }
    m_paused = paused;
    if (paused)
    {
        m_pauseClock.reset();
        ResourceManager::instance().pauseAudio();
        return;
    }
    m_pausedBefore += elapsedSince(m_pauseClock);
    m_resumed = true;
    ResourceManager::instance().resumeAudio();
}

int64_t GameManager::getPausedTime() const
{
    return m_pausedBefore + (m_paused ? elapsedSince(m_pauseClock) : 0);
}

void GameManager::step()
{
    WorldManager& world = WorldManager::instance();
    world.broadcast(EventStep(m_stepCount));
    world.update();
    ++m_stepCount;
}

void GameManager::drawPass()
{
    WorldManager& world = WorldManager::instance();
    const ObjectList& objects = world.getObjects();
    for (int32_t altitude = 0; altitude <= MAX_ALTITUDE; ++altitude)
    {
        // The count is read afresh before each slot.
        for (int32_t i = 0; i < objects.getCount(); ++i)
        {
            Object* object = objects[i];
            if (object->getAltitude() != altitude)
            {
                continue;
            }
            if (boxesOverlap(object->getWorldBox(), world.getView()) || dynamic_cast<ViewObject*>(object) != nullptr)
            {
                object->draw();
            }
        }
    }
}

} // namespace zv
