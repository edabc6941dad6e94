// SPDX-License-Identifier: MIT
#pragma once
// The game's two music loops, each a whole number of bars that repeats without a seam.

#include "Blocks.h"

namespace synth
{

// Title theme: E minor spy swing, 16 bars at 128 bpm.
bool makeTitle(Buffer& out);
// In-game theme: C minor blues, sneaking, 12 bars at 100 bpm.
bool makeIngame(Buffer& out);

} // namespace synth
