// SPDX-License-Identifier: MIT
#pragma once

#include "Clock.h"
#include "Manager.h"

#include <cstdint>

namespace zv
{

inline constexpr int32_t FRAME_TIME_MS = 20;
// A stall can leave at most this much step debt: the next pass then runs 26 steps, not more.
inline constexpr int32_t MIN_STEP_BALANCE_MS = -500;
// The game's speed in percent of the step rate: a slower game keeps every step the same and only
// waits longer between them, so the steps, and what is recorded of them, never change.
inline constexpr int32_t FULL_SPEED_PERCENT = 100;
inline constexpr int32_t MIN_SPEED_PERCENT = 10;
inline constexpr int32_t MAX_ALTITUDE = 4;
// A program ended by a signal exits with this plus the signal's number, as a shell reports it.
inline constexpr int SIGNAL_EXIT_BASE = 128;

// Starts and stops the other managers and runs the fixed-step main loop.
class GameManager : public Manager
{
public:
    static GameManager& instance();
    ~GameManager() override;

    // Starts log, world, display, input and resources in that order; -1 at the first failure.
    int start() override;
    // Stops every manager in the reverse order, started or not.
    void stop() override;
    // Runs passes of input, steps, drawing and sleep until game over is seen after a pass. A
    // quit signal (SIGTERM, SIGINT, SIGHUP) caught meanwhile ends it as requestQuit() does;
    // outside run() the signals do what they did before.
    void run();

    bool isGameOver() const { return m_gameOver; }
    void setGameOver(bool gameOver) { m_gameOver = gameOver; }
    int32_t getFrameTime() const { return m_frameTime; }
    int32_t getStepCount() const { return m_stepCount; }
    // FULL_SPEED_PERCENT runs a step every frame time; 60 runs 60 steps in the time of 100.
    // -1, changing nothing, outside MIN_SPEED_PERCENT to FULL_SPEED_PERCENT. Takes effect from
    // the next pass.
    [[nodiscard]] int setSpeed(int32_t percent);
    int32_t getSpeed() const { return m_speed; }
    // Draws every object in view, altitude 0 to 4, each in list order, as one pass of run() does.
    void drawPass();
    // One pass's drawing: clear, drawPass() and present. When every live object's drawing is
    // tracked, none has changed since this drew last and the display still shows what it drew
    // then, the display keeps that frame instead, and no object is drawn.
    void drawFrame();
    // Frames drawFrame() kept on screen without a draw pass.
    int64_t getFramesPassedOver() const { return m_framesPassedOver; }

    // Ends the game from outside it, a window's close request (signalNumber 0) or a quit signal:
    // every sound and the music stop and the loop ends after the current pass. The first
    // request's reason is kept.
    void requestQuit(int32_t signalNumber = 0);
    bool isQuitRequested() const { return m_quitRequested; }
    // The quit signal that ended the game, or 0.
    int32_t getQuitSignal() const { return m_quitSignal; }
    // What the program should exit with after run(): 0, or SIGNAL_EXIT_BASE + the quit signal.
    int getExitStatus() const;

    // While paused the loop still polls input, draws and sleeps, but sends no step events and
    // runs no world update: nothing moves, nothing animates, the step count stands still. The
    // sounds and music playing when the pause begins are paused with it and resumed after it
    // (ResourceManager::pauseAudio / resumeAudio). Resuming runs one step in the next pass, not
    // a catch-up burst for the time paused. Setting the state it already has changes nothing.
    void setPaused(bool paused);
    bool isPaused() const { return m_paused; }
    // Milliseconds spent paused so far, the current pause included; PlayClock leaves them out.
    int64_t getPausedTime() const;

private:
    GameManager();
    void step();
    // The ms to sleep after a pass's elapsed ms, the step balance (1/100 ms) left after its steps.
    int32_t sleepTime(int32_t elapsed, int64_t stepBalance) const;

    bool m_gameOver = false;
    int32_t m_frameTime = FRAME_TIME_MS; // ms per step
    int32_t m_stepCount = 0;             // steps since run() began
    int32_t m_speed = FULL_SPEED_PERCENT;
    bool m_quitRequested = false;
    int32_t m_quitSignal = 0;
    bool m_paused = false;
    bool m_resumed = false;     // a pause ended since the last settle: the balance starts afresh
    int64_t m_pausedBefore = 0; // ms, pauses that have ended
    Clock m_pauseClock;         // marks the start of the current pause
    // What drawFrame() last drew: the world's drawing version before its pass, and the display's
    // count of frames shown after it (a frame shown since, by anyone, is another picture).
    bool m_drawnKnown = false;
    uint64_t m_drawnVersion = 0;
    int64_t m_drawnShown = 0;
    int64_t m_framesPassedOver = 0;
};

} // namespace zv
