// SPDX-License-Identifier: MIT
#include "EventCollision.h"

namespace zv
{

// Tags itself COLLISION_EVENT, since the base leaves the type name as UNDEFINED_EVENT.
EventCollision::EventCollision(Object* mover, Object* other, const Vector& where)
    : m_where(where), m_mover(mover), m_other(other)
{
    setTypeName(COLLISION_EVENT);
}

} // namespace zv
