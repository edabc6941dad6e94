// SPDX-License-Identifier: MIT
#include "ObjectList.h"

#include <algorithm>

namespace zv
{

// Keeps the used pointers packed at the front of a fixed array, so copying and searching touch
// only the first m_count slots. Removal fills the gap from the end, so order is not kept.
ObjectList::ObjectList(const ObjectList& other) : m_count(other.m_count)
{
    std::copy(other.begin(), other.end(), m_items.begin());
}

ObjectList& ObjectList::operator=(const ObjectList& other)
{
    if (this != &other)
    {
        m_count = other.m_count;
        std::copy(other.begin(), other.end(), m_items.begin());
    }
    return *this;
}

bool ObjectList::insert(Object* object)
{
    if (m_count >= MAX_OBJECTS)
    {
        return false;
    }
    m_items[static_cast<std::size_t>(m_count)] = object;
    ++m_count;
    return true;
}

void ObjectList::remove(const Object* object)
{
    for (int32_t i = 0; i < m_count; ++i)
    {
        if (m_items[static_cast<std::size_t>(i)] == object)
        {
            removeAt(i);
            return;
        }
    }
}

void ObjectList::removeAt(int32_t i)
{
    // With 5 used, removing slot 1 moves slot 4 into it, so a loop that removes while counting up
    // must look at slot i again.
    m_items[static_cast<std::size_t>(i)] = m_items[static_cast<std::size_t>(m_count - 1)];
    --m_count;
}

bool ObjectList::contains(const Object* object) const
{
    return std::find(begin(), end(), object) != end();
}

} // namespace zv
