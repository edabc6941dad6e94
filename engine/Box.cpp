// SPDX-License-Identifier: MIT
#include "Box.h"

namespace zv
{

// Compares the boxes axis by axis: a gap along x or y alone rules out overlap.
bool boxesOverlap(const Box& a, const Box& b)
{
    return a.corner.x <= b.corner.x + b.width && b.corner.x <= a.corner.x + a.width &&
           a.corner.y <= b.corner.y + b.height && b.corner.y <= a.corner.y + a.height;
}

} // namespace zv
