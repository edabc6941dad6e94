// SPDX-License-Identifier: MIT
#include "Mastering.h"

#include <algorithm>
#include <cmath>

namespace synth
{

double peakOf(const Buffer& buffer)
{
    double peak = 0.0;
    for (const double value : buffer)
        peak = std::max(peak, std::fabs(value));
    return peak;
}

namespace
{

// One-pole DC blocker (corner near 7 Hz). A loop is filtered circularly: a first pass settles
// the filter on the loop's own end, the second is kept, so the result is periodic and the seam
// stays continuous. Silent stretches end up at zero rather than at minus the mean.
void blockDc(Buffer& buffer, bool loop)
{
    constexpr double POLE = 0.998;
    double previousIn = loop ? buffer.back() : 0.0;
    double previousOut = 0.0;
    Buffer filtered(buffer.size(), 0.0);
    for (int pass = loop ? 0 : 1; pass < 2; ++pass)
    {
        for (std::size_t n = 0; n < buffer.size(); ++n)
        {
            previousOut = buffer[n] - previousIn + POLE * previousOut;
            previousIn = buffer[n];
            filtered[n] = previousOut;
        }
    }
    buffer = filtered;
}

// Takes out the offset the blocker leaves: as a constant from a loop, under a raised-cosine
// window from a one-shot so that its ends stay at zero.
void removeMean(Buffer& buffer, bool loop)
{
    const double last = static_cast<double>(buffer.size() - 1);
    auto window = [loop, last](std::size_t n)
    { return loop ? 1.0 : 1.0 - std::cos(TWO_PI * static_cast<double>(n) / last); };
    double sum = 0.0;
    double weight = 0.0;
    for (std::size_t n = 0; n < buffer.size(); ++n)
    {
        sum += buffer[n];
        weight += window(n);
    }
    const double shift = sum / weight;
    for (std::size_t n = 0; n < buffer.size(); ++n)
        buffer[n] -= shift * window(n);
}

// Fades a one-shot in and out over a few milliseconds so it starts and ends on zero.
void fadeEnds(Buffer& buffer, double fadeIn, double fadeOut)
{
    const std::size_t in = std::min(samples(fadeIn), buffer.size());
    const std::size_t out = std::min(samples(fadeOut), buffer.size());
    for (std::size_t n = 0; n < in; ++n)
        buffer[n] *= static_cast<double>(n) / static_cast<double>(in);
    for (std::size_t n = 0; n < out; ++n)
        buffer[buffer.size() - 1 - n] *= static_cast<double>(n) / static_cast<double>(out);
}

} // namespace

void master(Buffer& buffer, double peak, double drive, bool loop)
{
    const double before = peakOf(buffer);
    if (before <= 0.0)
        return;
    for (double& value : buffer)
        value = std::tanh(drive * value / before) / std::tanh(drive);
    blockDc(buffer, loop);
    if (!loop)
        fadeEnds(buffer, 0.001, 0.04);
    removeMean(buffer, loop);
    const double scale = peak / peakOf(buffer);
    for (double& value : buffer)
        value *= scale;
}

} // namespace synth
