// SPDX-License-Identifier: MIT
#include "Vector.h"

#include <cmath>

namespace zv
{

// Measures a vector's length and divides by it; normalise() leaves x and y alone unless the length
// exceeds zero.
float Vector::getMagnitude() const
{
    const float squares = x * x + y * y;
    return static_cast<float>(std::sqrt(static_cast<double>(squares)));
}

void Vector::normalise()
{
    const float length = getMagnitude();
    if (length > 0.0f)
    {
        x /= length;
        y /= length;
    }
}

} // namespace zv
