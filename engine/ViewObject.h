// SPDX-License-Identifier: MIT
#pragma once

#include "Object.h"

namespace zv
{

// An object drawn wherever the view is (a heads-up display): the draw pass skips the view test.
class ViewObject : public Object
{
public:
    ViewObject() = default;
    ~ViewObject() override;
};

} // namespace zv
