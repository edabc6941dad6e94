// SPDX-License-Identifier: MIT
#include "Goal.h"

#include "EventCollision.h"
#include "EventWin.h"
#include "WorldManager.h"

int Goal::handleEvent(const zv::Event& event)
{
    if (m_reached || event.getTypeName() != zv::COLLISION_EVENT)
    {
        return 0;
    }
    const auto* collision = dynamic_cast<const zv::EventCollision*>(&event);
    if (collision == nullptr)
    {
        return 0;
    }
    if (collision->getOther() == this)
    {
        m_reached = true;
        zv::WorldManager& world = zv::WorldManager::instance();
        world.broadcast(EventWin());
        world.scheduleRemoval(this);
        return 1;
    }
    // Goals never move, but a move of one into something is no win.
    return collision->getMover() == this ? 1 : 0;
}
