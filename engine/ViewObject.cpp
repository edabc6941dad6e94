// SPDX-License-Identifier: MIT
#include "ViewObject.h"

namespace zv
{

ViewObject::~ViewObject() = default;

} // namespace zv
