// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace zv
{

// Names a game object so that whoever keeps it can ask the world whether the object still
// exists (WorldManager::find), instead of being told by hand when it goes. A slot of the world's
// handle table and the generation the slot had when the object took it: the slot is used again
// by a later object, under a new generation, so an old handle never names the newcomer. The
// default handle names nothing.
struct ObjectHandle
{
    int32_t slot = -1;
    uint32_t generation = 0;

    bool operator==(const ObjectHandle& other) const { return slot == other.slot && generation == other.generation; }
    bool operator!=(const ObjectHandle& other) const { return !(*this == other); }
};

} // namespace zv
