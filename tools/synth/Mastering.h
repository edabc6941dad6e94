// SPDX-License-Identifier: MIT
#pragma once
// Mastering a finished track or effect: its loudest sample, and the final polish to a peak.

#include "Blocks.h"

namespace synth
{

inline constexpr double PEAK_LOUD = 0.70794578; // -3 dBFS: music, door, alarm
inline constexpr double PEAK_SOFT = 0.50118723; // -6 dBFS: footsteps sit under the music

double peakOf(const Buffer& buffer);
// Rounds off the loudest transients, removes any DC offset and scales to `peak`. A one-shot
// also gets short fades so that it starts and ends exactly on zero.

void master(Buffer& buffer, double peak, double drive, bool loop);

} // namespace synth
