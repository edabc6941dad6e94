#include "EventWin.h"

EventWin::EventWin()
{
    setTypeName(WIN_EVENT);
}
