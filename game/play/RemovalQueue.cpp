// SPDX-License-Identifier: MIT
#include "RemovalQueue.h"

#include "ObjectList.h"
#include "WorldManager.h"

void RemovalQueue::remove(zv::Object* object)
{
    zv::WorldManager& world = zv::WorldManager::instance();
    const zv::ObjectList& deletions = world.getDeletions();
    // Only a full list refuses, so the search is made only then.
    if (deletions.isFull() && !deletions.contains(object))
    {
        m_unscheduled.push_back(object);
        return;
    }
    world.scheduleRemoval(object);
}

void RemovalQueue::retry()
{
    if (m_unscheduled.empty())
    {
        return;
    }
    std::vector<zv::Object*> pending;
    pending.swap(m_unscheduled);
    for (zv::Object* object : pending)
    {
        remove(object);
    }
}
