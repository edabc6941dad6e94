// SPDX-License-Identifier: MIT
#pragma once
// The synthesizer's instruments: pitched voices that make one note from (frequency, held
// seconds), and the drum kit.

#include "Blocks.h"

namespace synth
{

// Twangy electric guitar with delayed vibrato and a little overdrive.
Buffer guitar(double freq, double held, Noise& noise);
// Plucked upright bass: bright attack that darkens, slight pitch drop, finger thump.
Buffer bass(double freq, double held, Noise& noise);
// Soft saw-like pad from three slightly detuned voices.
Buffer pad(double freq, double held, double brightnessHz);
// Bowed strings in measured tremolo: a tense, restless pad.
Buffer tremoloStrings(double freq, double held, double tremoloRate);
// Vibraphone: three bar modes, motor tremolo, soft mallet.
Buffer vibes(double freq, double held, Noise& noise);
// Clarinet-like reed: mostly odd harmonics, breath noise, delayed vibrato.
Buffer reed(double freq, double held, Noise& noise);

// Drums.

enum class Drum
{
    Kick,
    Snare,
    Rim,
    HatClosed,
    HatOpen,
    HatFoot,
    Ride,
    TomLow,
    TomMid,
    TomHigh,
};

Buffer drum(Drum which, Noise& noise);

} // namespace synth
