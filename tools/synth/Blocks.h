// SPDX-License-Identifier: MIT
#pragma once
// The synthesizer's building blocks: sample arithmetic, the noise source, the filter, mixing and
// room, the additive voice, noise bursts and pitched thumps.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace synth
{

inline constexpr int SAMPLE_RATE = 22050; // Hz
inline constexpr double PI = 3.14159265358979323846;
inline constexpr double TWO_PI = 2.0 * PI;
inline constexpr double PARTIAL_LIMIT_HZ = 0.45 * SAMPLE_RATE; // partials above this would alias

using Buffer = std::vector<double>;

inline double seconds(std::size_t index)
{
    return static_cast<double>(index) / SAMPLE_RATE;
}

inline std::size_t samples(double time)
{
    return time <= 0.0 ? 0 : static_cast<std::size_t>(std::lround(time * SAMPLE_RATE));
}

inline double midiToHz(int midi)
{
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// 32-bit linear congruential generator; a fixed seed keeps the output identical on every run.
class Noise
{
public:
    explicit Noise(std::uint32_t seed) : m_state(seed) {}

    // Uniform in [-1, 1).
    double next()
    {
        m_state = m_state * 1664525u + 1013904223u;
        return static_cast<double>(m_state >> 8) / 8388608.0 - 1.0;
    }

private:
    std::uint32_t m_state = 0;
};

// Trapezoidal state-variable filter: stable under per-sample cutoff changes.
class Filter
{
public:
    struct Output
    {
        double low = 0.0;
        double band = 0.0;
        double high = 0.0;
    };

    Filter(double cutoff, double q) { set(cutoff, q); }

    void set(double cutoff, double q)
    {
        const double g = std::tan(PI * std::clamp(cutoff, 10.0, PARTIAL_LIMIT_HZ) / SAMPLE_RATE);
        m_k = 1.0 / q;
        m_a1 = 1.0 / (1.0 + g * (g + m_k));
        m_a2 = g * m_a1;
        m_a3 = g * m_a2;
    }

    Output process(double input)
    {
        const double v3 = input - m_ic2;
        const double v1 = m_a1 * m_ic1 + m_a2 * v3;
        const double v2 = m_ic2 + m_a2 * m_ic1 + m_a3 * v3;
        m_ic1 = 2.0 * v1 - m_ic1;
        m_ic2 = 2.0 * v2 - m_ic2;
        return {v2, v1, input - m_k * v1 - v2};
    }

private:
    double m_k = 1.0;
    double m_a1 = 0.0;
    double m_a2 = 0.0;
    double m_a3 = 0.0;
    double m_ic1 = 0.0;
    double m_ic2 = 0.0;
};

// Mixing.

// Adds a sound into a loop; whatever runs past the end comes back in at the start, so a note
// that rings over the seam is heard there when the loop repeats.
void mixWrapped(Buffer& track, const Buffer& sound, std::size_t start, double gain);
// Adds a sound into a one-shot effect; the part past the end is dropped.
void mixAt(Buffer& out, const Buffer& sound, std::size_t start, double gain);
void mix(Buffer& out, const Buffer& sound, std::size_t start, double gain, bool wrap);
// Feed-forward echoes of `source` into `out`: taps at multiples of `delay`, each `feedback`
// times the one before.
void addEcho(Buffer& out, const Buffer& source, std::size_t delay, double feedback, int taps, bool wrap);
// A small room: a handful of early reflections with decaying, alternating gains.
void addRoom(Buffer& out, const Buffer& source, double size, double amount, bool wrap);

// Voices.

struct Partial
{
    double ratio = 1.0; // of the note's frequency
    double amp = 1.0;
    double decay = 0.0; // 1/s; 0 keeps the partial steady
};

struct Tone
{
    double freq = 440.0;       // Hz
    double held = 0.5;         // s until the release starts
    double attack = 0.005;     // s
    double release = 0.05;     // s
    double vibratoDepth = 0.0; // relative frequency swing
    double vibratoRate = 5.0;  // Hz
    double vibratoDelay = 0.0; // s before the vibrato fades in
    double bend = 0.0;         // relative pitch offset at the onset, gliding to 0
    double bendTime = 0.03;    // s
    double tremoloDepth = 0.0; // 0..1
    double tremoloRate = 4.0;  // Hz
    double drive = 0.0;        // tanh saturation, 0 = clean
    double phase = 0.0;        // cycles of the fundamental at the onset
};

// Linear attack, hold, then a linear release of `release` seconds after `held`.
double gate(double t, double attack, double held, double release);
// Additive voice: the partials share one phase so vibrato and bends move them together.
Buffer renderTone(const Tone& tone, const std::vector<Partial>& partials);

enum class Pass
{
    Low,
    Band,
    High,
};

// Filtered noise with an exponential decay (`decay` seconds to fall by e) and a short ramp in.
Buffer noiseBurst(Noise& noise, double length, double decay, double cutoff, double q, Pass pass,
                  double attack = 0.0005);
// A decaying sine whose pitch falls from `freq * (1 + drop)` to `freq` (drums, knocks).
Buffer thump(double freq, double drop, double dropTime, double decay, double length, double attack = 0.001);

} // namespace synth
