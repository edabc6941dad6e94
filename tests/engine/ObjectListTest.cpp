// SPDX-License-Identifier: MIT
#include "ObjectList.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Pointers are only compared, never followed, so fake addresses will do.
zv::Object* fake(std::uintptr_t n)
{
    // Scaling by 16 gives every small n from 1 up its own non-null address; fake(2) is address 32.
    return reinterpret_cast<zv::Object*>(n * 16);
}

// Positions do not survive a removal: taking 2 out of 1, 2, 3, 4 leaves 1, 4, 3, so an index held
// across remove() may name another pointer.
TEST(ObjectList, RemoveMovesTheLastPointerIntoTheGap)
{
    zv::ObjectList list;
    for (std::uintptr_t n = 1; n <= 4; ++n)
    {
        list.insert(fake(n));
    }
    list.remove(fake(2));
    ASSERT_EQ(list.getCount(), 3);
    EXPECT_EQ(list[0], fake(1));
    EXPECT_EQ(list[1], fake(4));
    EXPECT_EQ(list[2], fake(3));
    EXPECT_FALSE(list.contains(fake(2)));
    list.remove(fake(9)); // not there: nothing happens
    EXPECT_EQ(list.getCount(), 3);
}

TEST(ObjectList, AFullListRefusesSilently)
{
    zv::ObjectList list;
    for (std::uintptr_t n = 1; n <= static_cast<std::uintptr_t>(zv::MAX_OBJECTS); ++n)
    {
        ASSERT_TRUE(list.insert(fake(n)));
    }
    EXPECT_TRUE(list.isFull());
    // The extra pointer has to lie outside the numbers the loop inserted, or the contains() check
    // below would find it.
    EXPECT_FALSE(list.insert(fake(99999)));
    EXPECT_EQ(list.getCount(), zv::MAX_OBJECTS);
    EXPECT_FALSE(list.contains(fake(99999)));
    list.remove(fake(1));
    EXPECT_TRUE(list.insert(fake(99999)));
}

TEST(ObjectList, ACopyIsASnapshot)
{
    zv::ObjectList list;
    list.insert(fake(1));
    list.insert(fake(2));
    const zv::ObjectList copy = list;
    list.remove(fake(1));
    list.insert(fake(3));
    ASSERT_EQ(copy.getCount(), 2);
    EXPECT_EQ(copy[0], fake(1));
    EXPECT_EQ(copy[1], fake(2));
    zv::ObjectList assigned;
    // Starting with an entry of its own shows that assignment replaces the old contents instead of
    // adding to them.
    assigned.insert(fake(7));
    assigned = list;
    EXPECT_EQ(std::vector<zv::Object*>(assigned.begin(), assigned.end()),
              std::vector<zv::Object*>(list.begin(), list.end()));
}

} // namespace
