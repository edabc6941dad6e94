// SPDX-License-Identifier: MIT
#pragma once

#include "Object.h"

#include <cstdint>
#include <vector>

inline constexpr char GHOST_TYPE[] = "ghost";
// Under the agent, over the floor.
inline constexpr int32_t GHOST_ALTITUDE = 1;

// The ghost of a level's best run: the agent's sprite in blue, walking the run's moves step by
// step from the agent's start as the agent walked them, in step with the level's guards. It is
// a ghost in the world's sense too: nothing collides with it, no guard sees it, it wins nothing.
// It stands where the run ended once its moves are done. It is drawn only while ghosts are shown.
class Ghost : public zv::Object
{
public:
    // moves: the run's MoveBits, one per step from the level's first; start: the agent's start.
    Ghost(const std::vector<uint8_t>& moves, const zv::Vector& start);

    // One step of the run on the step event (1); nothing else is heard (0).
    int handleEvent(const zv::Event& event) override;
    // The agent's standing picture in blue while ghosts are shown; always 0.
    int draw() override;

    int32_t getStep() const { return m_step; } // steps walked

    // Whether ghosts are drawn, for the whole game (the G key, "ghost = on").
    static bool isShown();
    static void setShown(bool shown);

private:
    void walk();

    std::vector<uint8_t> m_moves;
    int32_t m_step = 0; // steps walked so far
};
