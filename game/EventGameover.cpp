#include "EventGameover.h"

EventGameover::EventGameover()
{
    setTypeName(GAMEOVER_EVENT);
}
