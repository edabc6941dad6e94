// SPDX-License-Identifier: MIT
#pragma once

#include "Manager.h"

#include <cstdint>

namespace zv
{

inline constexpr int32_t FRAME_TIME_MS = 20;
// A stall can leave at most this much step debt: the next pass then runs 26 steps, not more.
inline constexpr int32_t MIN_STEP_BALANCE_MS = -500;
inline constexpr int32_t MAX_ALTITUDE = 4;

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
    // Runs passes of input, steps, drawing and sleep until game over is seen after a pass.
    void run();

    bool isGameOver() const { return m_gameOver; }
    void setGameOver(bool gameOver) { m_gameOver = gameOver; }
    int32_t getFrameTime() const { return m_frameTime; }
    int32_t getStepCount() const { return m_stepCount; }
    // Draws every object in view, altitude 0 to 4, each in list order, as one pass of run() does.
    void drawPass();

private:
    GameManager();
    void step();

    bool m_gameOver = false;
    int32_t m_frameTime = FRAME_TIME_MS; // ms per step
    int32_t m_stepCount = 0;             // steps since run() began
};

} // namespace zv
