// SPDX-License-Identifier: MIT
#include "EventGameover.h"

// Gives the event its type name, the only thing it adds to the base event.
EventGameover::EventGameover()
{
    setTypeName(GAMEOVER_EVENT);
}
