// SPDX-License-Identifier: MIT
#include "EventWin.h"

EventWin::EventWin()
{
    setTypeName(WIN_EVENT);
}
