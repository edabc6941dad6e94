// SPDX-License-Identifier: MIT
#include "Event.h"

namespace zv
{

Event::~Event() = default;

} // namespace zv
