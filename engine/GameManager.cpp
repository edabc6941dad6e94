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

#include <algorithm>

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

// The step balance is kept in hundredths of a millisecond of game time: a wall-clock ms is worth
// speed of them, so at full speed every sum is the millisecond one times 100, and exact.
constexpr int64_t BALANCE_PER_MS = FULL_SPEED_PERCENT;

// The balance less the pass's time, never below the clamp (wide arithmetic: a month change
// reads as nearly 2^31 ms).
int64_t settle(int64_t stepBalance, int32_t elapsed, int32_t speed)
{
    const int64_t settled = stepBalance - int64_t{elapsed} * speed;
    const int64_t floor = int64_t{MIN_STEP_BALANCE_MS} * BALANCE_PER_MS;
    return settled < floor ? floor : settled;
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
    // Whether sound works is found out while the window opens.
    ResourceManager::probeAlongsideStart();
    Manager* const managers[] = {&LogManager::instance(), &WorldManager::instance(), &DisplayManager::instance(),
                                 &InputManager::instance(), &ResourceManager::instance()};
    for (Manager* manager : managers)
    {
        if (manager->start() != 0)
        {
            // Standard error comes back before anyone reports the failure on it.
            ResourceManager::instance().settleAudio();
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
    int64_t stepBalance = 0; // game time owed (negative) or run ahead (positive), 1/100 ms
    Clock clock;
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
            stepBalance += int64_t{m_frameTime} * BALANCE_PER_MS;
            step();
        }
        drawFrame();
        const int32_t elapsed = elapsedSince(clock);
        Platform::current().sleepMilliseconds(sleepTime(elapsed, stepBalance));
        stepBalance = m_paused ? 0 : settle(stepBalance, elapsedSince(clock), m_speed);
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

int GameManager::setSpeed(int32_t percent)
{
    if (percent < MIN_SPEED_PERCENT || percent > FULL_SPEED_PERCENT)
    {
        return -1;
    }
    m_speed = percent;
    return 0;
}

int32_t GameManager::sleepTime(int32_t elapsed, int64_t stepBalance) const
{
    // A slower step lasts a fraction of a ms more than a whole number of them: the pass lasts
    // until the balance runs out, rounded up, so the rounding never adds up to a lost step.
    const int64_t passTime =
        m_speed == FULL_SPEED_PERCENT ? m_frameTime : (std::max<int64_t>(stepBalance, 0) + m_speed - 1) / m_speed;
    return passTime > elapsed ? static_cast<int32_t>(passTime - elapsed) : 0;
}

void GameManager::step()
{
    WorldManager& world = WorldManager::instance();
    world.broadcast(EventStep(m_stepCount));
    world.update();
    ++m_stepCount;
}

void GameManager::drawFrame()
{
    WorldManager& world = WorldManager::instance();
    DisplayManager& display = DisplayManager::instance();
    const uint64_t version = world.getDrawingVersion();
    if (m_drawnKnown && version == m_drawnVersion && !world.hasUntrackedDrawing() &&
        display.getFramesShown() == m_drawnShown && display.keepShownFrame())
    {
        ++m_framesPassedOver;
        return;
    }
    display.clear();
    drawPass();
    display.present();
    m_drawnKnown = true;
    m_drawnVersion = version;
    m_drawnShown = display.getFramesShown();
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
            if (world.getSlotAltitude(i) != altitude)
            {
                continue;
            }
            Object* object = objects[i];
            if (boxesOverlap(object->getWorldBox(), world.getView()) || dynamic_cast<ViewObject*>(object) != nullptr)
            {
                object->draw();
            }
        }
    }
}

} // namespace zv
