// SPDX-License-Identifier: MIT
#include "SoundEffects.h"

#include "Mastering.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace synth
{

namespace
{

// One soft-soled step: heel thud, then the roll onto the toe with a little scuff.
Buffer footstep(Noise& noise, double pitch)
{
    // Pitch scales only the tone and filter frequencies, never the timings, so a lower step is no
    // slower than a higher one.
    Buffer out = thump(80.0 * pitch, 0.8, 0.012, 0.035, 0.2, 0.0015);
    mixAt(out, noiseBurst(noise, 0.12, 0.022, 650.0 * pitch, 0.8, Pass::Low, 0.0015), 0, 1.2);
    const std::size_t toe = samples(0.055);
    mixAt(out, thump(125.0 * pitch, 0.4, 0.01, 0.02, 0.12, 0.002), toe, 0.4);
    mixAt(out, noiseBurst(noise, 0.1, 0.02, 2100.0 * pitch, 0.9, Pass::Band, 0.004), toe, 0.35);
    return out;
}

} // namespace

bool makeStep(Buffer& out)
{
    Noise noise(0x00f00715u);
    out.assign(samples(0.5), 0.0);
    mixWrapped(out, footstep(noise, 1.0), 0, 1.0);
    // The second foot starts 0.25 s into the 0.5 s loop; its 0.92 pitch lowers the 80 Hz heel to
    // 73.6 Hz.
    mixWrapped(out, footstep(noise, 0.92), out.size() / 2, 0.8);
    // The room reads from a separate copy, so its input stays fixed while the result builds up in
    // out.
    Buffer dry = out;
    addRoom(out, dry, 0.5, 0.1, true);
    master(out, PEAK_SOFT, 1.1, true);
    return true;
}

bool makeDoor(Buffer& out)
{
    Noise noise(0x0d00d00du);
    out.assign(samples(1.35), 0.0);

    const double creakStart = 0.02;
    const double creakLength = 0.78;
    Filter squeak1(640.0, 14.0);
    Filter squeak2(1420.0, 12.0);
    Filter squeak3(2710.0, 9.0);
    Filter groan(260.0, 5.0);
    double phase = 0.0;
    const std::size_t first = samples(creakStart);
    // The creak runs from 0.02 s to 0.80 s, and out must be at least that long because it is
    // indexed directly here.
    for (std::size_t n = first; n < first + samples(creakLength); ++n)
    {
        const double u = (seconds(n) - creakStart) / creakLength; // 0..1 through the creak
        // Slow ticks speeding up into a squeal and easing off again, with an uneven hand.
        const double rate =
            (28.0 + 120.0 * std::pow(std::sin(PI * u), 1.5)) * (1.0 + 0.12 * std::sin(TWO_PI * 3.3 * u));
        // The clamp keeps the sine from going negative, since a negative base with a fractional
        // power gives NaN. The swell has faded out by u = 0.87, a little before the loop ends.
        const double swell = std::pow(std::sin(PI * std::min(1.0, u * 1.15)), 0.6);
        // Phase counts ticks: each time it passes 1, one single-sample pulse strikes the filters.
        // Subtracting 1 rather than clearing it keeps the remainder, so tick spacing follows the
        // rate without drift.
        phase += rate / SAMPLE_RATE;
        double pulse = 0.0;
        if (phase >= 1.0)
        {
            phase -= 1.0;
            pulse = swell * (0.75 + 0.25 * noise.next());
        }
        // Faster ticks tighten the pitch: at 28 per second glide is 1.0, at 148 it is 1.08, taking
        // 640 Hz to about 691 Hz. The groan stays at 260 Hz.
        const double glide = 1.0 + 0.08 * (rate - 28.0) / 120.0;
        squeak1.set(640.0 * glide, 14.0);
        squeak2.set(1420.0 * glide, 12.0);
        squeak3.set(2710.0 * glide, 9.0);
        out[n] += squeak1.process(pulse).band + 0.7 * squeak2.process(pulse).band + 0.4 * squeak3.process(pulse).band +
                  0.8 * groan.process(pulse).band;
    }
    // Scaled before the slam is mixed in, so the creak's level against it stays fixed however hard
    // the filters ring.
    const double creakPeak = peakOf(out);
    for (double& value : out)
        value *= 0.45 / creakPeak;

    const std::size_t shut = samples(0.86);
    mixAt(out, thump(62.0, 0.9, 0.025, 0.16, 0.49, 0.002), shut, 1.0);
    mixAt(out, thump(180.0, 0.1, 0.01, 0.09, 0.4), shut, 0.45);
    mixAt(out, thump(330.0, 0.05, 0.01, 0.06, 0.3), shut, 0.3);
    mixAt(out, thump(720.0, 0.0, 1.0, 0.035, 0.2), shut, 0.2);
    mixAt(out, noiseBurst(noise, 0.25, 0.03, 900.0, 0.7, Pass::Low, 0.002), shut, 1.0);
    const std::size_t latch = shut + samples(0.035);
    mixAt(out, noiseBurst(noise, 0.03, 0.004, 2500.0, 0.8, Pass::High), latch, 0.5);
    mixAt(out, thump(2900.0, 0.0, 1.0, 0.012, 0.06, 0.0003), latch, 0.25);

    Buffer dry = out;
    addRoom(out, dry, 1.2, 0.16, false);
    master(out, PEAK_LOUD, 1.2, false);
    return true;
}

bool makeCaught(Buffer& out)
{
    Noise noise(0xa1a2a3a4u);
    out.assign(samples(1.25), 0.0);

    constexpr int STAB[] = {48, 60, 63, 66, 69, 72}; // C3 C4 Eb4 F#4 A4 C5
    Buffer stab(samples(0.75), 0.0);
    for (const int midi : STAB)
    {
        std::vector<Partial> partials;
        // Partials at 1/k strength make a sawtooth. The 30th of the top note, C5, lies near 15.7
        // kHz; higher notes or more partials push towards half the sample rate, where they would
        // alias.
        for (int k = 1; k <= 30; ++k)
            partials.push_back({1.0 * k, 1.0 / k, 0.0});
        Tone tone;
        tone.freq = midiToHz(midi);
        tone.held = 0.12;
        tone.attack = 0.006;
        tone.release = 0.6;
        tone.bend = -0.01;
        tone.bendTime = 0.04;
        mixAt(stab, renderTone(tone, partials), 0, 1.0);
    }
    // A closing filter makes the saws bite and then fall back like brass.
    Filter brass(4000.0, 1.3);
    for (std::size_t n = 0; n < stab.size(); ++n)
    {
        const double t = seconds(n);
        brass.set(600.0 + 4200.0 * std::exp(-t / 0.12), 1.3);
        // Full level for 0.12 s, then a decay to about 37% by 0.28 s.
        stab[n] = brass.process(stab[n]).low * std::exp(-std::max(0.0, t - 0.12) / 0.16);
    }
    mixAt(out, stab, 0, 0.6);
    mixAt(out, thump(55.0, 1.5, 0.03, 0.2, 0.6), 0, 0.9);
    mixAt(out, noiseBurst(noise, 0.8, 0.25, 3500.0, 0.7, Pass::High, 0.001), 0, 0.18);

    // Whoops: a nasal odd-harmonic tone gliding up, the second a little higher.
    const double starts[] = {0.16, 0.68};
    const double lows[] = {520.0, 560.0};
    const double highs[] = {1250.0, 1380.0};
    const double whoopLength = 0.5;
    for (int w = 0; w < 2; ++w)
    {
        Buffer whoop(samples(whoopLength), 0.0);
        double phase = 0.0;
        for (std::size_t n = 0; n < whoop.size(); ++n)
        {
            const double t = seconds(n);
            const double u = t / whoopLength;
            // Interpolates by ratio, so the glide sounds even in pitch, and the square root makes
            // it rise fastest at first: at u = 0.25 the first whoop is already halfway, at about
            // 806 Hz.
            const double freq = lows[w] * std::pow(highs[w] / lows[w], std::sqrt(u));
            const double envelope = std::min(1.0, t / 0.03) * std::min(1.0, (whoopLength - t) / 0.08);
            whoop[n] = envelope * (std::sin(TWO_PI * phase) + 0.3 * std::sin(TWO_PI * 3.0 * phase) +
                                   0.12 * std::sin(TWO_PI * 5.0 * phase));
            // Summed step by step because freq keeps changing; multiplying freq by t would bend
            // the pitch too far.
            phase += freq / SAMPLE_RATE;
        }
        mixAt(out, whoop, samples(starts[w]), 0.32);
    }

    Buffer dry = out;
    addRoom(out, dry, 1.0, 0.15, false);
    master(out, PEAK_LOUD, 1.3, false);
    return true;
}

} // namespace synth
