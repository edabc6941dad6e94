// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

namespace zv
{
class Object;
}

// Hands objects to the world for removal and keeps the ones its full removal list refuses, to
// ask again later: a level's tiles and actors must all go, or they would stay for good.
class RemovalQueue
{
public:
    // Schedules the removal; one the world refuses is kept for retry().
    void remove(zv::Object* object);
    // Asks again for the kept ones. Safe on every event: the world empties its removal list at
    // the end of every step, and deletes only what it has scheduled, so the kept objects live.
    void retry();

private:
    std::vector<zv::Object*> m_unscheduled; // owned by the world
};
