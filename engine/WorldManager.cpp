// SPDX-License-Identifier: MIT
#include "WorldManager.h"

#include "EventCollision.h"
#include "EventOut.h"
#include "Object.h"

#include <algorithm>

namespace zv
{

WorldManager::WorldManager() : Manager("WorldManager") {}

WorldManager::~WorldManager() = default;

WorldManager& WorldManager::instance()
{
    static WorldManager manager;
    return manager;
}

void WorldManager::stop()
{
    const ObjectList snapshot = m_objects;
    for (Object* object : snapshot)
    {
        // A destructor may already have deleted another object of the snapshot (a guard takes
        // its vision source with it), so only what is still live is deleted here.
        if (object != nullptr && m_objects.contains(object))
        {
            delete object;
        }
    }
    m_deletions.clear();
    setStarted(false);
}

void WorldManager::addObject(Object* object)
{
    m_objects.insert(object);
}

void WorldManager::removeObject(Object* object)
{
    m_objects.remove(object);
    // A later object allocated at the same address must not be followed by the view.
    if (m_viewTarget == object)
    {
        m_viewTarget = nullptr;
    }
}

ObjectList WorldManager::objectsOfType(const std::string& typeName) const
{
    ObjectList found;
    for (Object* object : m_objects)
    {
        if (object != nullptr && object->getTypeName() == typeName)
        {
            found.insert(object);
        }
    }
    return found;
}

void WorldManager::update()
{
    // The count is read afresh: objects made during the update are updated in the same call.
    for (int32_t i = 0; i != m_objects.getCount(); ++i)
    {
        Object* object = m_objects[i];
        const Vector position = object->getPosition();
        const Vector direction = object->getDirection();
        const float speed = object->getSpeed();
        const Vector target(direction.x * speed + position.x, direction.y * speed + position.y);
        // A coordinate that is not a number counts as a change, as != says.
        if (target.x != position.x || target.y != position.y)
        {
            moveObject(object, target);
        }
        object->animate();
    }
    for (int32_t j = 0; j != m_deletions.getCount(); ++j)
    {
        delete m_deletions[j];
    }
    m_deletions.clear();
}

int WorldManager::broadcast(const Event& event)
{
    const ObjectList snapshot = m_objects;
    int sum = 0;
    for (Object* object : snapshot)
    {
        sum += object->handleEvent(event);
    }
    return sum;
}

ObjectList WorldManager::collisionsAt(const Object* object, const Vector& where) const
{
    ObjectList hits;
    const Box moved = object->getWorldBoxAt(where);
    for (Object* other : m_objects)
    {
        if (other == object || !other->isSolid())
        {
            continue;
        }
        if (boxesOverlap(other->getWorldBox(), moved))
        {
            hits.insert(other);
        }
    }
    return hits;
}

int WorldManager::moveObject(Object* object, const Vector& where)
{
    if (object->isSolid())
    {
        const ObjectList hits = collisionsAt(object, where);
        bool refused = false;
        for (Object* hit : hits)
        {
            const EventCollision collision(object, hit, where);
            object->handleEvent(collision);
            hit->handleEvent(collision);
            // Read afresh: a handler may have changed either solidity.
            if (object->getSolidity() == Solidity::Blocking && hit->getSolidity() == Solidity::Blocking)
            {
                refused = true;
            }
        }
        if (refused)
        {
            return -1;
        }
    }
    const Box before = object->getWorldBox();
    object->setPosition(where);
    if (boxesOverlap(before, m_boundary) && !boxesOverlap(object->getWorldBox(), m_boundary))
    {
        object->handleEvent(EventOut());
    }
    if (m_viewTarget == object)
    {
        setViewPosition(object->getPosition());
    }
    return 0;
}

void WorldManager::scheduleRemoval(Object* object)
{
    if (!m_deletions.contains(object))
    {
        m_deletions.insert(object);
    }
}

void WorldManager::setViewPosition(const Vector& where)
{
    const float w = m_view.width;
    const float h = m_view.height;
    const Box& b = m_boundary;
    // The minimum comes last: a view larger than the boundary ends on the boundary's far edge.
    m_view.corner.x = std::min(b.corner.x + b.width - w, std::max(b.corner.x, where.x - w * 0.5f));
    m_view.corner.y = std::min(b.corner.y + b.height - h, std::max(b.corner.y, where.y - h * 0.5f));
}

void WorldManager::setViewTarget(Object* object)
{
    if (object == nullptr)
    {
        m_viewTarget = nullptr;
        return;
    }
    if (!m_objects.contains(object))
    {
        return;
    }
    m_viewTarget = object;
    setViewPosition(object->getPosition());
}

} // namespace zv
