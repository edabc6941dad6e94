// SPDX-License-Identifier: MIT
#include "Instruments.h"

#include <cstddef>
#include <iterator>
#include <vector>

namespace synth
{

namespace
{

// Harmonics 1 to count, falling as 1/k and faster above brightnessHz: a soft, plain tone.
std::vector<Partial> softHarmonics(double freq, int count, double brightnessHz)
{
    std::vector<Partial> partials;
    // Each amplitude is exp(-k * freq / brightnessHz) / k: at 440 Hz with brightnessHz 1500,
    // harmonic 1 gets about 0.75 and harmonic 4 about 0.08.
    for (int k = 1; k <= count; ++k)
        partials.push_back({1.0 * k, std::exp(-k * freq / brightnessHz) / k, 0.0});
    return partials;
}

// Voices of one note mixed evenly, each tuned as voiceTone(voice) says: a section, not a player.
template <typename VoiceTone> Buffer ensemble(int voices, const std::vector<Partial>& partials, VoiceTone voiceTone)
{
    Buffer out;
    for (int voice = 0; voice < voices; ++voice)
    {
        const Buffer part = renderTone(voiceTone(voice), partials);
        // mixAt drops whatever lies past the end, so out has to grow before each voice is added;
        // left empty, it would stay silent.
        out.resize(std::max(out.size(), part.size()), 0.0);
        mixAt(out, part, 0, 1.0 / voices);
    }
    return out;
}

} // namespace

// The pick noise is added after the tone is rendered, so it does not pass through the overdrive.
// Each call advances the shared noise source, so adding or moving a note changes the noise in
// later ones.
Buffer guitar(double freq, double held, Noise& noise)
{
    // Plucked near the bridge for twang; the cabinet roll-off keeps the overdrive from fizzing.
    std::vector<Partial> partials;
    // The sine term thins out harmonics with a node near the plucking point, 0.17 along the
    // string: for k = 6 it is only about 0.06. Decay grows with k, so the note darkens as it
    // rings. At 440 Hz the 6000 Hz cap leaves 13 harmonics.
    for (int k = 1; k <= 16 && k * freq < 6000.0; ++k)
        partials.push_back(
            {1.0 * k, std::fabs(std::sin(PI * k * 0.17)) * std::exp(-k * freq / 4500.0) / k, 0.9 + 0.55 * k});
    Tone tone;
    tone.freq = freq;
    tone.held = held;
    tone.attack = 0.002;
    tone.release = 0.09;
    tone.vibratoDepth = 0.007;
    tone.vibratoRate = 5.6;
    tone.vibratoDelay = 0.2;
    tone.drive = 1.4;
    Buffer out = renderTone(tone, partials);
    mixAt(out, noiseBurst(noise, 0.02, 0.003, 3200.0, 1.2, Pass::Band), 0, 0.35);
    return out;
}

Buffer bass(double freq, double held, Noise& noise)
{
    std::vector<Partial> partials;
    // The same pluck model at 0.23 of the string: harmonic 13 nearly vanishes because 13 * 0.23 =
    // 2.99. Decay runs from 2.5 to 16.8 per second.
    for (int k = 1; k <= 14; ++k)
        partials.push_back({1.0 * k, std::fabs(std::sin(PI * k * 0.23)) / std::pow(k, 1.1), 1.4 + 1.1 * k});
    Tone tone;
    tone.freq = freq;
    tone.held = held;
    tone.attack = 0.004;
    tone.release = 0.05;
    // The note starts 1.2% sharp, about a fifth of a semitone, and settles within bendTime.
    tone.bend = 0.012;
    tone.bendTime = 0.025;
    Buffer out = renderTone(tone, partials);
    mixAt(out, noiseBurst(noise, 0.03, 0.008, 500.0, 0.8, Pass::Low), 0, 0.6);
    return out;
}

Buffer pad(double freq, double held, double brightnessHz)
{
    // Both tables are indexed by voice, so their size must match the 3 passed to ensemble. At 440
    // Hz the outer voices sit about 1.8 Hz below and 1.6 Hz above the middle one, which gives a
    // slow beating.
    constexpr double DETUNE[] = {-0.0042, 0.0, 0.0037};
    constexpr double PHASE[] = {0.0, 0.31, 0.67};
    return ensemble(3, softHarmonics(freq, 24, brightnessHz),
                    [&](int voice)
                    {
                        Tone tone;
                        tone.freq = freq * (1.0 + DETUNE[voice]);
                        tone.held = held;
                        tone.attack = 0.35;
                        tone.release = 0.6;
                        tone.vibratoDepth = 0.0015;
                        tone.vibratoRate = 4.3 + 0.4 * voice;
                        tone.phase = PHASE[voice];
                        return tone;
                    });
}

Buffer tremoloStrings(double freq, double held, double tremoloRate)
{
    constexpr double DETUNE[] = {-0.0025, 0.0028};
    return ensemble(2, softHarmonics(freq, 24, 1700.0),
                    [&](int voice)
                    {
                        Tone tone;
                        tone.freq = freq * (1.0 + DETUNE[voice]);
                        tone.held = held;
                        tone.attack = 0.4;
                        tone.release = 0.5;
                        tone.vibratoDepth = 0.003;
                        // The vibrato rates differ so the voices drift against each other, while
                        // the shared tremoloRate keeps their pulse together.
                        tone.vibratoRate = 5.3 + 0.5 * voice;
                        tone.tremoloDepth = 0.6;
                        tone.tremoloRate = tremoloRate;
                        tone.phase = 0.4 * voice;
                        return tone;
                    });
}

Buffer vibes(double freq, double held, Noise& noise)
{
    // Higher modes die sooner: the tenfold one falls by e in 0.11 s, the fundamental in 1.25 s, so
    // a bright strike turns into a nearly pure tone.
    const std::vector<Partial> partials = {{1.0, 1.0, 0.8}, {4.0, 0.22, 3.0}, {10.0, 0.06, 9.0}};
    Tone tone;
    tone.freq = freq;
    tone.held = held;
    tone.attack = 0.002;
    tone.release = 0.35;
    tone.tremoloDepth = 0.35;
    tone.tremoloRate = 4.6;
    Buffer out = renderTone(tone, partials);
    mixAt(out, noiseBurst(noise, 0.01, 0.0015, 2500.0, 1.0, Pass::Band), 0, 0.2);
    return out;
}

Buffer reed(double freq, double held, Noise& noise)
{
    std::vector<Partial> partials;
    for (int k = 1; k <= 15; ++k)
    {
        const double weight = k % 2 == 1 ? 1.0 : 0.1;
        partials.push_back({1.0 * k, weight * std::exp(-k * freq / 2300.0) / k, 0.0});
    }
    Tone tone;
    tone.freq = freq;
    tone.held = held;
    tone.attack = 0.03;
    tone.release = 0.07;
    tone.vibratoDepth = 0.003;
    tone.vibratoRate = 5.0;
    tone.vibratoDelay = 0.3;
    Buffer out = renderTone(tone, partials);
    Filter breath(1800.0, 1.0);
    // The breath opens in 0.02 s, ahead of the tone's 0.03 s attack, and closes with it through
    // the same held and release. It draws one noise value per sample, so the note's length also
    // shifts the noise later sounds receive.
    for (std::size_t n = 0; n < out.size(); ++n)
        out[n] += 0.05 * breath.process(noise.next()).band * gate(seconds(n), 0.02, held, tone.release);
    return out;
}

namespace
{

Buffer kick(Noise& noise)
{
    // The pitch falls from 48 * 2.9, about 139 Hz, to 48 Hz.
    Buffer out = thump(48.0, 1.9, 0.03, 0.13, 0.45);
    mixAt(out, noiseBurst(noise, 0.02, 0.003, 3000.0, 0.7, Pass::Low), 0, 0.3);
    return out;
}

Buffer snare(Noise& noise)
{
    // The noise comes first because its 0.3 s sets the length; the shorter thumps then fit inside
    // it uncut.
    Buffer out = noiseBurst(noise, 0.3, 0.07, 2200.0, 0.6, Pass::Band, 0.001);
    mixAt(out, thump(185.0, 0.3, 0.01, 0.05, 0.2), 0, 0.5);
    mixAt(out, thump(330.0, 0.2, 0.01, 0.03, 0.15), 0, 0.25);
    return out;
}

Buffer rim(Noise& noise)
{
    // With drop 0 the pitch starts and ends at the same frequency, so these thumps do not glide.
    Buffer out = thump(1750.0, 0.0, 1.0, 0.011, 0.08, 0.0003);
    mixAt(out, thump(830.0, 0.0, 1.0, 0.02, 0.1, 0.0003), 0, 0.6);
    mixAt(out, noiseBurst(noise, 0.01, 0.002, 4000.0, 0.8, Pass::High), 0, 0.5);
    return out;
}

Buffer hat(Noise& noise, double decay, double cutoff)
{
    // Five decay times bring the noise down to under 1% before it is cut: 0.14 s for the closed
    // hat, 0.8 s for the open one.
    Buffer out = noiseBurst(noise, decay * 5.0, decay, cutoff, 0.7, Pass::High, 0.0008);
    constexpr double METAL_HZ[] = {5120.0, 6370.0, 7910.0, 8690.0};
    for (const double freq : METAL_HZ)
        mixAt(out, thump(freq, 0.0, 1.0, decay * 0.6, decay * 5.0, 0.0008), 0, 0.08);
    return out;
}

Buffer ride(Noise& noise)
{
    Buffer out = noiseBurst(noise, 1.2, 0.32, 7000.0, 0.7, Pass::High, 0.001);
    // Many close, inharmonic partials blur into a wash instead of a chord.
    constexpr double METAL_HZ[] = {3120.0, 3390.0, 3710.0, 4080.0, 4470.0, 4930.0, 5380.0, 5860.0, 6410.0, 7030.0};
    // i % 4 cycles the decay through 0.12, 0.17, 0.22 and 0.27, so neighbouring partials fade at
    // different speeds.
    for (std::size_t i = 0; i < std::size(METAL_HZ); ++i)
        mixAt(out, thump(METAL_HZ[i], 0.0, 1.0, 0.12 + 0.05 * static_cast<double>(i % 4), 1.2), 0, 0.045);
    mixAt(out, noiseBurst(noise, 0.05, 0.006, 4800.0, 1.2, Pass::Band), 0, 0.5);
    return out;
}

Buffer tom(Noise& noise, double freq)
{
    Buffer out = thump(freq, 0.5, 0.02, 0.2, 0.7);
    mixAt(out, noiseBurst(noise, 0.06, 0.015, freq * 4.0, 1.0, Pass::Band), 0, 0.3);
    return out;
}

} // namespace

Buffer drum(Drum which, Noise& noise)
{
    switch (which)
    {
    case Drum::Kick:
        return kick(noise);
    case Drum::Snare:
        return snare(noise);
    case Drum::Rim:
        return rim(noise);
    case Drum::HatClosed:
        return hat(noise, 0.028, 6500.0);
    case Drum::HatOpen:
        return hat(noise, 0.16, 6000.0);
    case Drum::HatFoot:
        return hat(noise, 0.016, 4500.0);
    case Drum::Ride:
        return ride(noise);
    case Drum::TomLow:
        return tom(noise, 98.0);
    case Drum::TomMid:
        return tom(noise, 131.0);
    case Drum::TomHigh:
        return tom(noise, 175.0);
    }
    // Reached only by a value outside the enumerators, which gives an empty sound.
    return {};
}

} // namespace synth
