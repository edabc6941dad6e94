// SPDX-License-Identifier: MIT
#pragma once
// The game's sound effects.

#include "Blocks.h"

namespace synth
{

// Two steps in half a second; the second foot lands a touch lighter. Loops seamlessly.

bool makeStep(Buffer& out);
// A hinge creak (stick-slip pulses ringing a few resonances), then the door shutting.

bool makeDoor(Buffer& out);
// Brassy diminished stab over a low hit, then two rising alarm whoops.

bool makeCaught(Buffer& out);

} // namespace synth
