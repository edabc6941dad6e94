// SPDX-License-Identifier: MIT
#include "EventStep.h"

namespace zv
{

EventStep::EventStep(int32_t stepCount) : m_stepCount(stepCount)
{
    setTypeName(STEP_EVENT);
}

} // namespace zv
