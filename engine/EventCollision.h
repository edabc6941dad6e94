// SPDX-License-Identifier: MIT
#pragma once

#include "Event.h"
#include "Vector.h"

namespace zv
{

class Object;

inline constexpr char COLLISION_EVENT[] = "zv::collision";

// A move of mover to where would meet other; sent to the mover, then to the other.
class EventCollision : public Event
{
public:
    EventCollision(Object* mover, Object* other, const Vector& where);

    const Vector& getWhere() const { return m_where; }
    Object* getMover() const { return m_mover; }
    Object* getOther() const { return m_other; }

private:
    Vector m_where;            // cells
    Object* m_mover = nullptr; // borrowed from the world
    Object* m_other = nullptr; // borrowed from the world
};

} // namespace zv
