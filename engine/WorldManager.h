// SPDX-License-Identifier: MIT
#pragma once

#include "Box.h"
#include "Manager.h"
#include "ObjectList.h"
#include "Vector.h"

#include <string>

namespace zv
{

class Event;
class Object;

// Owns every live object and the world's geometry: moves, collides, removes and keeps the view.
class WorldManager : public Manager
{
public:
    static WorldManager& instance();
    ~WorldManager() override;

    // Deletes every live object and forgets pending removals.
    void stop() override;

    // Called by Object's constructor and destructor.
    void addObject(Object* object);
    void removeObject(Object* object);

    const ObjectList& getObjects() const { return m_objects; }
    const ObjectList& getDeletions() const { return m_deletions; }
    ObjectList objectsOfType(const std::string& typeName) const;

    // One step: moves and animates every object, then deletes those scheduled for removal.
    void update();
    // Hands event to a snapshot of the live objects; the sum of their results.
    int broadcast(const Event& event);
    // The solid objects (blocking or touching) that object would meet at where.
    ObjectList collisionsAt(const Object* object, const Vector& where) const;
    // 0 when moved, -1 when a blocking object refused the move.
    int moveObject(Object* object, const Vector& where);
    // The object stays live until the end of the next update; scheduling twice deletes once.
    void scheduleRemoval(Object* object);

    const Box& getBoundary() const { return m_boundary; }
    void setBoundary(const Box& boundary) { m_boundary = boundary; }
    const Box& getView() const { return m_view; }
    void setView(const Box& view) { m_view = view; }
    // Centres the view on where, held inside the boundary.
    void setViewPosition(const Vector& where);
    // nullptr stops following; an object not in the world changes nothing.
    void setViewTarget(Object* object);
    const Object* getViewTarget() const { return m_viewTarget; }

private:
    WorldManager();

    ObjectList m_objects;
    ObjectList m_deletions;
    Box m_boundary;
    Box m_view;
    Object* m_viewTarget = nullptr; // borrowed; cleared when it leaves the world
};

} // namespace zv
