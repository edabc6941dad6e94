// SPDX-License-Identifier: MIT
#include "EventOut.h"

namespace zv
{

EventOut::EventOut()
{
    setTypeName(OUT_EVENT);
}

} // namespace zv
