// SPDX-License-Identifier: MIT
#include "Goal.h"

#include "EventCollision.h"
#include "EventWin.h"
#include "WorldManager.h"

namespace
{

// Goals are drawn over the tiles and under the player and the guards.
constexpr int32_t GOAL_ALTITUDE = 1;
// The goal is reached through a strip above its picture, not through the picture itself.
const zv::Box GOAL_CONTACT_BOX(zv::Vector(-3.0f, -2.0f), 6.0f, 1.0f);

} // namespace

zv::Object* Goal::spawn(Level& /*level*/)
{
    Goal* goal = new Goal();
    goal->setSprite(GOAL_SPRITE);
    goal->setTypeName(GOAL_TYPE);
    goal->setDrawingTracked(true);
    goal->setAltitude(GOAL_ALTITUDE);
    goal->setBox(GOAL_CONTACT_BOX);
    goal->setSolidity(zv::Solidity::Touching);
    return goal;
}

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
