#include "Event.h"

namespace zv
{

Event::~Event() = default;

} // namespace zv
