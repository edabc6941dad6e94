// SPDX-License-Identifier: MIT
#pragma once

#include "Event.h"

#include <cstdint>

namespace zv
{

inline constexpr char STEP_EVENT[] = "zv::step";

// One game step; carries the loop's step count before it is incremented (0 first).
class EventStep : public Event
{
public:
    explicit EventStep(int32_t stepCount = 0);

    int32_t getStepCount() const { return m_stepCount; }
    void setStepCount(int32_t stepCount) { m_stepCount = stepCount; }

private:
    int32_t m_stepCount = 0;
};

} // namespace zv
