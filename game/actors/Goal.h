// SPDX-License-Identifier: MIT
#pragma once

#include "Object.h"

class Level;

inline constexpr char GOAL_TYPE[] = "goal";
inline constexpr char GOAL_SPRITE[] = "goal";

// A level's target: the first move that brings anything into contact with it wins the level.
class Goal : public zv::Object
{
public:
    Goal() = default;
    // The entity reader's way to make one, for a "goal" block: its sprite, type name, altitude,
    // contact box and solidity set in that order.
    static zv::Object* spawn(Level& level);

    // On the first collision into it: marks itself reached, broadcasts the win and asks for its
    // own removal. Once reached it answers nothing more.
    int handleEvent(const zv::Event& event) override;

    bool isReached() const { return m_reached; }

private:
    bool m_reached = false;
};
