// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zv
{

class Object;

inline constexpr int32_t MAX_OBJECTS = 20000;

// A fixed list of borrowed object pointers, used as a plain value: copies are snapshots.
class ObjectList
{
public:
    ObjectList() = default;
    ObjectList(const ObjectList& other);
    ObjectList& operator=(const ObjectList& other);

    // Appends; a full list refuses silently (false). No duplicate check.
    bool insert(Object* object);
    // Takes out the first slot holding object; the last pointer moves into its place.
    void remove(const Object* object);
    // Takes out slot i (below getCount()) the same way: the last pointer moves into its place.
    void removeAt(int32_t i);
    bool contains(const Object* object) const;
    void clear() { m_count = 0; }

    int32_t getCount() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    bool isFull() const { return m_count == MAX_OBJECTS; }
    // i must be below getCount().
    Object* operator[](int32_t i) const { return m_items[static_cast<std::size_t>(i)]; }

    Object* const* begin() const { return m_items.data(); }
    Object* const* end() const { return m_items.data() + m_count; }

private:
    int32_t m_count = 0;
    // Slots from m_count on are never read, so they are left unset and copies move only the
    // used slots: a broadcast snapshot of a small world stays cheap.
    std::array<Object*, MAX_OBJECTS> m_items;
};

} // namespace zv
