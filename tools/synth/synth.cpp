// SPDX-License-Identifier: MIT
// Synthesises the game's music and sound effects into 16-bit mono WAV files. Everything comes from
// fixed scores and a fixed-seed noise generator, so every run writes the same bytes.
//
// Usage: zorvane-synth ASSET_FOLDER   (writes music/*.wav and sounds/*.wav below it)

#include "CommandLineParser.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace
{

constexpr int SAMPLE_RATE = 22050; // Hz
constexpr double PI = 3.14159265358979323846;
constexpr double TWO_PI = 2.0 * PI;
constexpr double PARTIAL_LIMIT_HZ = 0.45 * SAMPLE_RATE; // partials above this would alias
constexpr double PEAK_LOUD = 0.70794578;                // -3 dBFS: music, door, alarm
constexpr double PEAK_SOFT = 0.50118723;                // -6 dBFS: footsteps sit under the music
constexpr double BEATS_PER_BAR = 4.0;

using Buffer = std::vector<double>;

double seconds(std::size_t index)
{
    return static_cast<double>(index) / SAMPLE_RATE;
}

std::size_t samples(double time)
{
    return time <= 0.0 ? 0 : static_cast<std::size_t>(std::lround(time * SAMPLE_RATE));
}

double midiToHz(int midi)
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
void mixWrapped(Buffer& track, const Buffer& sound, std::size_t start, double gain)
{
    const std::size_t length = track.size();
    for (std::size_t i = 0; i < sound.size(); ++i)
        track[(start + i) % length] += gain * sound[i];
}

// Adds a sound into a one-shot effect; the part past the end is dropped.
void mixAt(Buffer& out, const Buffer& sound, std::size_t start, double gain)
{
    for (std::size_t i = 0; i < sound.size() && start + i < out.size(); ++i)
        out[start + i] += gain * sound[i];
}

void mix(Buffer& out, const Buffer& sound, std::size_t start, double gain, bool wrap)
{
    if (wrap)
        mixWrapped(out, sound, start, gain);
    else
        mixAt(out, sound, start, gain);
}

// Feed-forward echoes of `source` into `out`: taps at multiples of `delay`, each `feedback`
// times the one before.
void addEcho(Buffer& out, const Buffer& source, std::size_t delay, double feedback, int taps, bool wrap)
{
    double gain = 1.0;
    for (int tap = 1; tap <= taps; ++tap)
    {
        gain *= feedback;
        mix(out, source, delay * static_cast<std::size_t>(tap), gain, wrap);
    }
}

// A small room: a handful of early reflections with decaying, alternating gains.
void addRoom(Buffer& out, const Buffer& source, double size, double amount, bool wrap)
{
    constexpr double TAPS_MS[] = {11.0, 19.0, 29.0, 37.0, 47.0, 59.0, 71.0, 83.0, 101.0, 127.0, 151.0, 179.0};
    double gain = amount;
    double sign = 1.0;
    for (const double tapMs : TAPS_MS)
    {
        mix(out, source, samples(tapMs * size / 1000.0), sign * gain, wrap);
        gain *= 0.82;
        sign = -sign;
    }
}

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
double gate(double t, double attack, double held, double release)
{
    double level = attack > 0.0 ? std::min(1.0, t / attack) : 1.0;
    if (t > held)
        level *= std::max(0.0, 1.0 - (t - held) / release);
    return level;
}

// Additive voice: the partials share one phase so vibrato and bends move them together.
Buffer renderTone(const Tone& tone, const std::vector<Partial>& partials)
{
    const std::size_t length = samples(tone.held + tone.release);
    Buffer out(length, 0.0);
    double total = 0.0;
    for (const Partial& partial : partials)
        total += partial.amp;
    std::vector<double> level;
    std::vector<double> fall;
    std::vector<double> ratio;
    for (const Partial& partial : partials)
    {
        if (partial.ratio * tone.freq * (1.0 + tone.bend + tone.vibratoDepth) >= PARTIAL_LIMIT_HZ)
            continue;
        level.push_back(partial.amp / total);
        fall.push_back(std::exp(-partial.decay / SAMPLE_RATE));
        ratio.push_back(partial.ratio);
    }
    const double driveNorm = tone.drive > 0.0 ? std::tanh(tone.drive) : 1.0;
    double phase = tone.phase;
    for (std::size_t n = 0; n < length; ++n)
    {
        const double t = seconds(n);
        double vibrato = 0.0;
        if (tone.vibratoDepth > 0.0 && t > tone.vibratoDelay)
        {
            const double fadeIn = std::min(1.0, (t - tone.vibratoDelay) / 0.25);
            vibrato = tone.vibratoDepth * fadeIn * std::sin(TWO_PI * tone.vibratoRate * (t - tone.vibratoDelay));
        }
        const double bend = tone.bend * std::exp(-t / tone.bendTime);
        double sum = 0.0;
        for (std::size_t k = 0; k < level.size(); ++k)
        {
            sum += level[k] * std::sin(TWO_PI * ratio[k] * phase);
            level[k] *= fall[k];
        }
        phase += tone.freq * (1.0 + vibrato + bend) / SAMPLE_RATE;
        if (tone.drive > 0.0)
            sum = std::tanh(tone.drive * sum) / driveNorm;
        double envelope = gate(t, tone.attack, tone.held, tone.release);
        if (tone.tremoloDepth > 0.0)
            envelope *= 1.0 - tone.tremoloDepth * (0.5 - 0.5 * std::cos(TWO_PI * tone.tremoloRate * t));
        out[n] = sum * envelope;
    }
    return out;
}

enum class Pass
{
    Low,
    Band,
    High,
};

// Filtered noise with an exponential decay (`decay` seconds to fall by e) and a short ramp in.
Buffer noiseBurst(Noise& noise, double length, double decay, double cutoff, double q, Pass pass, double attack = 0.0005)
{
    Buffer out(samples(length), 0.0);
    Filter filter(cutoff, q);
    for (std::size_t n = 0; n < out.size(); ++n)
    {
        const double t = seconds(n);
        const Filter::Output o = filter.process(noise.next());
        const double value = pass == Pass::Low ? o.low : (pass == Pass::Band ? o.band : o.high);
        out[n] = value * std::exp(-t / decay) * std::min(1.0, t / attack);
    }
    return out;
}

// A decaying sine whose pitch falls from `freq * (1 + drop)` to `freq` (drums, knocks).
Buffer thump(double freq, double drop, double dropTime, double decay, double length, double attack = 0.001)
{
    Buffer out(samples(length), 0.0);
    double phase = 0.0;
    for (std::size_t n = 0; n < out.size(); ++n)
    {
        const double t = seconds(n);
        out[n] = std::sin(TWO_PI * phase) * std::exp(-t / decay) * std::min(1.0, t / attack);
        phase += freq * (1.0 + drop * std::exp(-t / dropTime)) / SAMPLE_RATE;
    }
    return out;
}

// Twangy electric guitar with delayed vibrato and a little overdrive.
Buffer guitar(double freq, double held, Noise& noise)
{
    // Plucked near the bridge for twang; the cabinet roll-off keeps the overdrive from fizzing.
    std::vector<Partial> partials;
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

// Plucked upright bass: bright attack that darkens, slight pitch drop, finger thump.
Buffer bass(double freq, double held, Noise& noise)
{
    std::vector<Partial> partials;
    for (int k = 1; k <= 14; ++k)
        partials.push_back({1.0 * k, std::fabs(std::sin(PI * k * 0.23)) / std::pow(k, 1.1), 1.4 + 1.1 * k});
    Tone tone;
    tone.freq = freq;
    tone.held = held;
    tone.attack = 0.004;
    tone.release = 0.05;
    tone.bend = 0.012;
    tone.bendTime = 0.025;
    Buffer out = renderTone(tone, partials);
    mixAt(out, noiseBurst(noise, 0.03, 0.008, 500.0, 0.8, Pass::Low), 0, 0.6);
    return out;
}

// Soft saw-like pad from three slightly detuned voices.
Buffer pad(double freq, double held, double brightnessHz)
{
    std::vector<Partial> partials;
    for (int k = 1; k <= 24; ++k)
        partials.push_back({1.0 * k, std::exp(-k * freq / brightnessHz) / k, 0.0});
    Buffer out;
    constexpr double DETUNE[] = {-0.0042, 0.0, 0.0037};
    constexpr double PHASE[] = {0.0, 0.31, 0.67};
    for (int voice = 0; voice < 3; ++voice)
    {
        Tone tone;
        tone.freq = freq * (1.0 + DETUNE[voice]);
        tone.held = held;
        tone.attack = 0.35;
        tone.release = 0.6;
        tone.vibratoDepth = 0.0015;
        tone.vibratoRate = 4.3 + 0.4 * voice;
        tone.phase = PHASE[voice];
        const Buffer part = renderTone(tone, partials);
        out.resize(std::max(out.size(), part.size()), 0.0);
        mixAt(out, part, 0, 1.0 / 3.0);
    }
    return out;
}

// Bowed strings in measured tremolo: a tense, restless pad.
Buffer tremoloStrings(double freq, double held, double tremoloRate)
{
    std::vector<Partial> partials;
    for (int k = 1; k <= 24; ++k)
        partials.push_back({1.0 * k, std::exp(-k * freq / 1700.0) / k, 0.0});
    Buffer out;
    constexpr double DETUNE[] = {-0.0025, 0.0028};
    for (int voice = 0; voice < 2; ++voice)
    {
        Tone tone;
        tone.freq = freq * (1.0 + DETUNE[voice]);
        tone.held = held;
        tone.attack = 0.4;
        tone.release = 0.5;
        tone.vibratoDepth = 0.003;
        tone.vibratoRate = 5.3 + 0.5 * voice;
        tone.tremoloDepth = 0.6;
        tone.tremoloRate = tremoloRate;
        tone.phase = 0.4 * voice;
        const Buffer part = renderTone(tone, partials);
        out.resize(std::max(out.size(), part.size()), 0.0);
        mixAt(out, part, 0, 0.5);
    }
    return out;
}

// Vibraphone: three bar modes, motor tremolo, soft mallet.
Buffer vibes(double freq, double held, Noise& noise)
{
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

// Clarinet-like reed: mostly odd harmonics, breath noise, delayed vibrato.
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
    for (std::size_t n = 0; n < out.size(); ++n)
        out[n] += 0.05 * breath.process(noise.next()).band * gate(seconds(n), 0.02, held, tone.release);
    return out;
}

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

Buffer kick(Noise& noise)
{
    Buffer out = thump(48.0, 1.9, 0.03, 0.13, 0.45);
    mixAt(out, noiseBurst(noise, 0.02, 0.003, 3000.0, 0.7, Pass::Low), 0, 0.3);
    return out;
}

Buffer snare(Noise& noise)
{
    Buffer out = noiseBurst(noise, 0.3, 0.07, 2200.0, 0.6, Pass::Band, 0.001);
    mixAt(out, thump(185.0, 0.3, 0.01, 0.05, 0.2), 0, 0.5);
    mixAt(out, thump(330.0, 0.2, 0.01, 0.03, 0.15), 0, 0.25);
    return out;
}

Buffer rim(Noise& noise)
{
    Buffer out = thump(1750.0, 0.0, 1.0, 0.011, 0.08, 0.0003);
    mixAt(out, thump(830.0, 0.0, 1.0, 0.02, 0.1, 0.0003), 0, 0.6);
    mixAt(out, noiseBurst(noise, 0.01, 0.002, 4000.0, 0.8, Pass::High), 0, 0.5);
    return out;
}

Buffer hat(Noise& noise, double decay, double cutoff)
{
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
    return {};
}

// Scores.

struct Note
{
    double beat = 0.0;  // onset, straight time
    double beats = 1.0; // length, straight time
    int midi = 60;
    double velocity = 0.8;
};

struct Hit
{
    double beat = 0.0; // onset, already in played (swung) time
    Drum drum = Drum::Kick;
    double velocity = 0.8;
};

struct Song
{
    long samplesPerBeat = 11025;
    int bars = 16;
    double swing = 0.5; // where an off-beat eighth lands within the beat; 0.5 is straight

    std::size_t length() const { return static_cast<std::size_t>(samplesPerBeat * bars * 4); }
};

// Moves off-beat eighths later for a swing feel, keeping beats where they are.
double swingBeat(const Song& song, double beat)
{
    const double whole = std::floor(beat + 1e-9);
    const double within = std::max(0.0, beat - whole);
    const double played =
        within <= 0.5 ? within * song.swing / 0.5 : song.swing + (within - 0.5) * (1.0 - song.swing) / 0.5;
    return whole + played;
}

std::size_t sampleAt(const Song& song, double beat)
{
    return static_cast<std::size_t>(std::lround(beat * static_cast<double>(song.samplesPerBeat))) % song.length();
}

bool parsePitch(const std::string& text, int& midi)
{
    constexpr int STEPS[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (text.empty() || text[0] < 'A' || text[0] > 'G')
        return false;
    int value = STEPS[text[0] - 'A'];
    std::size_t i = 1;
    for (; i < text.size() && (text[i] == '#' || text[i] == 'b'); ++i)
        value += text[i] == '#' ? 1 : -1;
    if (i + 1 != text.size() || text[i] < '0' || text[i] > '9')
        return false;
    midi = value + 12 * (text[i] - '0' + 1);
    return true;
}

// Length in beats of "4" (quarter), "8." (dotted eighth), "8t" (triplet eighth), "1*3" (three bars).
bool parseLength(const std::string& text, double& beats)
{
    std::size_t i = 0;
    int base = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        base = base * 10 + (text[i] - '0');
    if (base != 1 && base != 2 && base != 4 && base != 8 && base != 16)
        return false;
    beats = 4.0 / base;
    if (i < text.size() && text[i] == '.')
    {
        beats *= 1.5;
        ++i;
    }
    if (i < text.size() && text[i] == 't')
    {
        beats *= 2.0 / 3.0;
        ++i;
    }
    if (i < text.size() && text[i] == '*')
    {
        int times = 0;
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            times = times * 10 + (text[i] - '0');
        if (times < 1)
            return false;
        beats *= times;
    }
    return i == text.size();
}

// Reads a score: tokens PITCH[+PITCH...][:LENGTH][>|_], "r" for a rest, "|" for a bar line that
// must fall on a bar boundary. A token without a length keeps the previous one; ">" accents,
// "_" softens. Reports the first bad token on stderr.
bool parseScore(const char* name, const std::string& text, double expectedBeats, std::vector<Note>& notes)
{
    double position = 0.0;
    double length = 1.0;
    std::size_t start = 0;
    while (start < text.size())
    {
        const std::size_t space = text.find_first_of(" \n", start);
        const std::size_t end = space == std::string::npos ? text.size() : space;
        std::string token = text.substr(start, end - start);
        start = end + 1;
        if (token.empty())
            continue;
        if (token == "|")
        {
            const double bar = position / BEATS_PER_BAR;
            if (std::fabs(bar - std::round(bar)) > 1e-6)
            {
                std::fprintf(stderr, "%s: bar line at beat %.3f is inside a bar\n", name, position);
                return false;
            }
            continue;
        }
        double velocity = 0.8;
        if (token.back() == '>' || token.back() == '_')
        {
            velocity = token.back() == '>' ? 1.0 : 0.55;
            token.pop_back();
        }
        const std::size_t colon = token.find(':');
        if (colon != std::string::npos && !parseLength(token.substr(colon + 1), length))
        {
            std::fprintf(stderr, "%s: bad length in '%s'\n", name, token.c_str());
            return false;
        }
        const std::string pitches = token.substr(0, colon);
        if (pitches != "r")
        {
            std::size_t from = 0;
            while (from <= pitches.size())
            {
                const std::size_t plus = std::min(pitches.find('+', from), pitches.size());
                int midi = 0;
                if (!parsePitch(pitches.substr(from, plus - from), midi))
                {
                    std::fprintf(stderr, "%s: bad pitch in '%s'\n", name, token.c_str());
                    return false;
                }
                notes.push_back({position, length, midi, velocity});
                from = plus + 1;
            }
        }
        position += length;
    }
    if (std::fabs(position - expectedBeats) > 1e-6)
    {
        std::fprintf(stderr, "%s: score lasts %.3f beats instead of %.3f\n", name, position, expectedBeats);
        return false;
    }
    return true;
}

// Plays a part into a loop. `legato` is the held fraction of each written length; `render`
// makes one note from (frequency, held seconds).
template <typename Render>
bool playPart(Buffer& track, const Song& song, const char* name, const std::string& score, int transpose, double gain,
              double legato, Render render)
{
    std::vector<Note> notes;
    if (!parseScore(name, score, song.bars * BEATS_PER_BAR, notes))
        return false;
    for (const Note& note : notes)
    {
        const double on = swingBeat(song, note.beat);
        const double off = swingBeat(song, note.beat + note.beats);
        const double held = (off - on) * static_cast<double>(song.samplesPerBeat) / SAMPLE_RATE * legato;
        mixWrapped(track, render(midiToHz(note.midi + transpose), held), sampleAt(song, on), gain * note.velocity);
    }
    return true;
}

void playDrums(Buffer& track, const Song& song, const std::vector<Hit>& hits, double gain, Noise& noise)
{
    for (const Hit& hit : hits)
        mixWrapped(track, drum(hit.drum, noise), sampleAt(song, hit.beat), gain * hit.velocity);
}

// Mastering.

double peakOf(const Buffer& buffer)
{
    double peak = 0.0;
    for (const double value : buffer)
        peak = std::max(peak, std::fabs(value));
    return peak;
}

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

// Rounds off the loudest transients, removes any DC offset and scales to `peak`. A one-shot
// also gets short fades so that it starts and ends exactly on zero.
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

void putLe(std::string& bytes, std::uint32_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
}

// Writes 16-bit PCM mono at SAMPLE_RATE; returns false when the file cannot be written.
bool writeWav(const std::filesystem::path& path, const Buffer& buffer)
{
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(buffer.size() * 2);
    std::string bytes = "RIFF";
    putLe(bytes, 36 + dataBytes, 4);
    bytes += "WAVEfmt ";
    putLe(bytes, 16, 4);              // format chunk size
    putLe(bytes, 1, 2);               // PCM
    putLe(bytes, 1, 2);               // mono
    putLe(bytes, SAMPLE_RATE, 4);     // frames per second
    putLe(bytes, SAMPLE_RATE * 2, 4); // bytes per second
    putLe(bytes, 2, 2);               // bytes per frame
    putLe(bytes, 16, 2);              // bits per sample
    bytes += "data";
    putLe(bytes, dataBytes, 4);
    for (const double value : buffer)
    {
        const long level = std::clamp(std::lround(value * 32767.0), -32768L, 32767L);
        putLe(bytes, static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(level))), 2);
    }
    // Written beside and renamed over, so a full disk or a cut-off run never leaves a short
    // file under the real name: the old one stays until the new one is whole.
    std::filesystem::path partial = path;
    partial += ".part";
    std::ofstream file(partial, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    std::error_code error;
    if (!file)
    {
        std::filesystem::remove(partial, error);
        return false;
    }
    std::filesystem::rename(partial, path, error);
    if (error)
    {
        std::filesystem::remove(partial, error);
        return false;
    }
    return true;
}

// Title theme: E minor spy swing, 16 bars at 128 bpm.

const char* const TITLE_MELODY_A = R"(
    r:4 B3 E4 G4 | F#4:2. D#4:4 | E4:8 F#4 G4 A4 B4:4 D5 | C#5:2. r:4 |
    r:8 E4 A4 C5 E5:4.> D5:8 | C5:4 B4 G#4:2 | A4:8 C5 E5 F#5 E5:4 C5 | D#5:4.> C5:8 B4:4 F#4 |)";
const char* const TITLE_MELODY_B = R"(
    G4:4. F#4:8 E4:4 B3 | D#4:8 E4 F#4 G4 B4:2 | E5:2.> D5:8 B4 | Bb4:4. G4:8 E4:4 F#4 |
    G4:4 E4:8 C4 r A3 C4 E4 | F#4:4. A4:8 C5:4 E5 | D#5:4.> C5:8 A4 F#4 D#4 C4 | B3:2. r:4 |)";
const char* const TITLE_BASS = R"(
    E2:4.> E2:8 B1:4 D2 | E2:4.> E2:8 B1:4 D#2 | E2:4.> E2:8 G2:4 D2 | E2:4.> E2:8 C#2:4 G#1 |
    A1:4.> A1:8 E2:4 G#1 | A1:4.> A1:8 E2:4 C2 | A1:4.> A1:8 F#1:4 A#1 | B1:4.> B1:8 F#2:4 D#2 |
    E2:4.> E2:8 B1:4 D2 | E2:4.> E2:8 G2:4 B1 | C2:4.> C2:8 G1:4 B1 | C2:4.> C2:8 G1:4 G#1 |
    A1:4.> A1:8 E2:4 G1 | F#1:4.> F#1:8 C2:4 A#1 | B1:4.> B1:8 F#1:4 A1 | B1:4.> B1:8 F#2:4 D#2 |)";
const char* const TITLE_PAD = R"(
    G3+B3+E4:1 | G3+B3+D#4 | G3+B3+D4 | G3+B3+C#4 | A3+C4+E4 | G#3+C4+E4 | F#3+A3+C4+E4 | F#3+A3+C4+D#4 |
    G3+B3+E4 | G3+B3+D#4 | G3+B3+E4 | G3+Bb3+E4 | G3+C4+E4 | F#3+A3+C4+E4 | F#3+A3+C4+D#4 | G3+A3+D#4 |)";

std::vector<Hit> titleDrums(const Song& song)
{
    std::vector<Hit> hits;
    for (int bar = 0; bar < song.bars; ++bar)
    {
        const double b = bar * BEATS_PER_BAR;
        const bool fill = bar % 8 == 7;
        // Ride: "ding, ding-a ding" with the weight on 2 and 4.
        for (const double beat : {0.0, 1.0, 1.5, 2.0, 3.0, 3.5})
        {
            if (fill && beat >= 3.0)
                continue;
            const double velocity = beat == 1.0 || beat == 3.0 ? 0.75 : (beat == 0.0 || beat == 2.0 ? 0.6 : 0.42);
            hits.push_back({swingBeat(song, b + beat), Drum::Ride, 0.45 * velocity});
        }
        hits.push_back({b + 1.0, Drum::HatFoot, 0.6});
        hits.push_back({b + 3.0, Drum::HatFoot, 0.6});
        hits.push_back({b, Drum::Kick, bar == 0 ? 0.8 : 0.55});
        hits.push_back({b + 2.0, Drum::Kick, 0.4});
        if (!fill)
        {
            hits.push_back({b + 3.0, Drum::Rim, 0.55});
            if (bar % 2 == 1)
                hits.push_back({swingBeat(song, b + 2.5), Drum::Snare, 0.18});
        }
        else
        {
            // Triplet snare pickup into the next phrase, with a kick on the last one.
            hits.push_back({b + 3.0, Drum::Snare, 0.45});
            hits.push_back({b + 3.0 + 1.0 / 3.0, Drum::Snare, 0.55});
            hits.push_back({b + 3.0 + 2.0 / 3.0, Drum::Snare, 0.75});
            hits.push_back({b + 3.0 + 2.0 / 3.0, Drum::Kick, 0.6});
        }
    }
    return hits;
}

bool makeTitle(Buffer& out)
{
    const Song song{10332, 16, 0.64};
    Noise noise(0x5eed7171u);
    Buffer lead(song.length(), 0.0);
    Buffer backing(song.length(), 0.0);
    Buffer drums(song.length(), 0.0);
    auto guitarVoice = [&noise](double freq, double held) { return guitar(freq, held, noise); };
    auto vibesVoice = [&noise](double freq, double held) { return vibes(freq, held, noise); };
    auto bassVoice = [&noise](double freq, double held) { return bass(freq, held, noise); };
    auto padVoice = [](double freq, double held) { return pad(freq, held, 1500.0); };
    const std::string melody = std::string(TITLE_MELODY_A) + TITLE_MELODY_B;
    const std::string vibesPart = std::string("r:1*8 |") + TITLE_MELODY_B;
    if (!playPart(lead, song, "title melody", melody, 0, 0.5, 0.92, guitarVoice) ||
        !playPart(lead, song, "title vibes", vibesPart, 12, 0.16, 0.9, vibesVoice) ||
        !playPart(backing, song, "title bass", TITLE_BASS, 0, 0.6, 0.9, bassVoice) ||
        !playPart(backing, song, "title pad", TITLE_PAD, 0, 0.1, 1.0, padVoice))
        return false;
    playDrums(drums, song, titleDrums(song), 0.32, noise);

    out.assign(song.length(), 0.0);
    mixWrapped(out, lead, 0, 1.0);
    mixWrapped(out, backing, 0, 1.0);
    mixWrapped(out, drums, 0, 1.0);
    // Dotted-eighth slap echo on the guitar, then a small room over everything but the bass.
    addEcho(out, lead, static_cast<std::size_t>(song.samplesPerBeat * 3 / 4), 0.32, 3, true);
    Buffer send = lead;
    mixWrapped(send, drums, 0, 0.5);
    addRoom(out, send, 1.0, 0.12, true);
    master(out, PEAK_LOUD, 1.3, true);
    return true;
}

// In-game theme: C minor blues, sneaking, 12 bars at 100 bpm.

const char* const INGAME_MELODY = R"(
    r:4 G3:8 C4 Eb4:4. D4:8 | C4:8 B3 C4:4 r:2 | r:4 G3:8 C4 Eb4 F4 F#4 G4> | Bb4:4. G4:8 r:2 |
    r:4 C4:8 F4 Ab4:4. G4:8 | F4:8 E4 F4:4 r:2 | r:4 Eb4:8 D4 C4 B3 C4 D4 | Eb4:4. D4:8 C4:4 r |
    r:8 Eb4 Gb4 Ab4 C5:4> Bb4:8 Ab4 | G4:4. F4:8 D4 B3 r:4 | C4:8 r Eb4 r G3 r C4:4 | B3:8 C4 D4 F4 Ab4:4> G4 |)";
const char* const INGAME_BASS = R"(
    C2:4> G2 C3 G2 | C2> G2 Bb2 G2 | C2> G2 C3 G2 | Bb1> C2 D2 E2 |
    F2> Ab2 C3 Ab2 | F2> C2 D2 B1 | C2> G2 C3 G2 | C2> Eb2 F2 G2 |
    Ab1> C2 Eb2 Gb2 | G2> D2 B1 Db2 | C2> G2 Eb2 C2 | G1> B1 D2 B1 |)";
const char* const INGAME_STRINGS = R"(
    C3+Eb3+G3:1*3 | Bb2+Eb3+G3:1 | C3+F3+Ab3:1*2 | C3+Eb3+G3:1*2 |
    C3+Eb3+Gb3:1 | B2+F3+Ab3:1 | C3+Eb3+G3:1 | B2+D3+F3:1 |)";
const char* const INGAME_HIGH = R"(
    r:1*8 | Eb5:1 | D5:1 | Eb5:1 | D5:2 B4:2 |)";

std::vector<Hit> ingameDrums(const Song& song)
{
    std::vector<Hit> hits;
    for (int bar = 0; bar < song.bars; ++bar)
    {
        const double b = bar * BEATS_PER_BAR;
        const bool last = bar == song.bars - 1;
        // Ticking closed hats, the off-beats leaning forward.
        for (int eighth = 0; eighth < 8; ++eighth)
        {
            if (last && eighth >= 6)
                continue;
            hits.push_back({b + 0.5 * eighth, Drum::HatClosed, eighth % 2 == 1 ? 0.55 : 0.32});
        }
        hits.push_back({b, Drum::Kick, 0.9});
        hits.push_back({b + 2.5, Drum::Kick, 0.6});
        if (bar % 4 == 3)
            hits.push_back({b + 3.5, Drum::Kick, 0.45});
        hits.push_back({b + 1.0, Drum::Rim, 0.7});
        hits.push_back({b + 3.0, Drum::Rim, last ? 0.4 : 0.7});
        if (bar >= 8 && !last && bar % 2 == 1)
            hits.push_back({b + 3.5, Drum::HatOpen, 0.35});
        if (last)
        {
            // Toms creeping down into the top of the loop.
            hits.push_back({b + 3.0, Drum::TomHigh, 0.5});
            hits.push_back({b + 3.25, Drum::TomMid, 0.55});
            hits.push_back({b + 3.5, Drum::TomLow, 0.65});
            hits.push_back({b + 3.75, Drum::TomLow, 0.5});
        }
    }
    return hits;
}

bool makeIngame(Buffer& out)
{
    const Song song{13230, 12, 0.5};
    Noise noise(0x0c0ffee5u);
    Buffer lead(song.length(), 0.0);
    Buffer backing(song.length(), 0.0);
    Buffer drums(song.length(), 0.0);
    const double sixteenthsHz = 4.0 * SAMPLE_RATE / static_cast<double>(song.samplesPerBeat);
    auto reedVoice = [&noise](double freq, double held) { return reed(freq, held, noise); };
    auto bassVoice = [&noise](double freq, double held) { return bass(freq, held, noise); };
    auto stringsVoice = [sixteenthsHz](double freq, double held) { return tremoloStrings(freq, held, sixteenthsHz); };
    auto highVoice = [](double freq, double held) { return pad(freq, held, 2600.0); };
    if (!playPart(lead, song, "ingame melody", INGAME_MELODY, 0, 0.42, 0.8, reedVoice) ||
        !playPart(backing, song, "ingame bass", INGAME_BASS, 0, 0.7, 0.42, bassVoice) ||
        !playPart(backing, song, "ingame strings", INGAME_STRINGS, 0, 0.14, 1.0, stringsVoice) ||
        !playPart(lead, song, "ingame high", INGAME_HIGH, 0, 0.2, 1.0, highVoice))
        return false;
    playDrums(drums, song, ingameDrums(song), 0.3, noise);

    out.assign(song.length(), 0.0);
    mixWrapped(out, lead, 0, 1.0);
    mixWrapped(out, backing, 0, 1.0);
    mixWrapped(out, drums, 0, 1.0);
    Buffer send = lead;
    mixWrapped(send, drums, 0, 0.6);
    addRoom(out, send, 1.4, 0.14, true);
    master(out, PEAK_LOUD, 1.3, true);
    return true;
}

// Sound effects.

// One soft-soled step: heel thud, then the roll onto the toe with a little scuff.
Buffer footstep(Noise& noise, double pitch)
{
    Buffer out = thump(80.0 * pitch, 0.8, 0.012, 0.035, 0.2, 0.0015);
    mixAt(out, noiseBurst(noise, 0.12, 0.022, 650.0 * pitch, 0.8, Pass::Low, 0.0015), 0, 1.2);
    const std::size_t toe = samples(0.055);
    mixAt(out, thump(125.0 * pitch, 0.4, 0.01, 0.02, 0.12, 0.002), toe, 0.4);
    mixAt(out, noiseBurst(noise, 0.1, 0.02, 2100.0 * pitch, 0.9, Pass::Band, 0.004), toe, 0.35);
    return out;
}

// Two steps in half a second; the second foot lands a touch lighter. Loops seamlessly.
bool makeStep(Buffer& out)
{
    Noise noise(0x00f00715u);
    out.assign(samples(0.5), 0.0);
    mixWrapped(out, footstep(noise, 1.0), 0, 1.0);
    mixWrapped(out, footstep(noise, 0.92), out.size() / 2, 0.8);
    Buffer dry = out;
    addRoom(out, dry, 0.5, 0.1, true);
    master(out, PEAK_SOFT, 1.1, true);
    return true;
}

// A hinge creak (stick-slip pulses ringing a few resonances), then the door shutting.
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
    for (std::size_t n = first; n < first + samples(creakLength); ++n)
    {
        const double u = (seconds(n) - creakStart) / creakLength; // 0..1 through the creak
        // Slow ticks speeding up into a squeal and easing off again, with an uneven hand.
        const double rate =
            (28.0 + 120.0 * std::pow(std::sin(PI * u), 1.5)) * (1.0 + 0.12 * std::sin(TWO_PI * 3.3 * u));
        const double swell = std::pow(std::sin(PI * std::min(1.0, u * 1.15)), 0.6);
        phase += rate / SAMPLE_RATE;
        double pulse = 0.0;
        if (phase >= 1.0)
        {
            phase -= 1.0;
            pulse = swell * (0.75 + 0.25 * noise.next());
        }
        const double glide = 1.0 + 0.08 * (rate - 28.0) / 120.0;
        squeak1.set(640.0 * glide, 14.0);
        squeak2.set(1420.0 * glide, 12.0);
        squeak3.set(2710.0 * glide, 9.0);
        out[n] += squeak1.process(pulse).band + 0.7 * squeak2.process(pulse).band + 0.4 * squeak3.process(pulse).band +
                  0.8 * groan.process(pulse).band;
    }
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

// Brassy diminished stab over a low hit, then two rising alarm whoops.
bool makeCaught(Buffer& out)
{
    Noise noise(0xa1a2a3a4u);
    out.assign(samples(1.25), 0.0);

    constexpr int STAB[] = {48, 60, 63, 66, 69, 72}; // C3 C4 Eb4 F#4 A4 C5
    Buffer stab(samples(0.75), 0.0);
    for (const int midi : STAB)
    {
        std::vector<Partial> partials;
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
            const double freq = lows[w] * std::pow(highs[w] / lows[w], std::sqrt(u));
            const double envelope = std::min(1.0, t / 0.03) * std::min(1.0, (whoopLength - t) / 0.08);
            whoop[n] = envelope * (std::sin(TWO_PI * phase) + 0.3 * std::sin(TWO_PI * 3.0 * phase) +
                                   0.12 * std::sin(TWO_PI * 5.0 * phase));
            phase += freq / SAMPLE_RATE;
        }
        mixAt(out, whoop, samples(starts[w]), 0.32);
    }

    Buffer dry = out;
    addRoom(out, dry, 1.0, 0.15, false);
    master(out, PEAK_LOUD, 1.3, false);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::string assetFolder;
    CLI::App app("Synthesises the game's music and sound effects into ASSET_FOLDER/music and\n"
                 "ASSET_FOLDER/sounds as 16-bit mono WAV files; every run writes the same bytes.",
                 "zorvane-synth");
    // Required, but checked after the parse, so that an unknown option is what gets named.
    app.add_option("ASSET_FOLDER", assetFolder, "The folder to write music/ and sounds/ below (required)");
    // It answers before any file is touched.
    const int commandLine = zv::parseCommandLine(app, argc, argv);
    if (commandLine != zv::COMMAND_LINE_ACCEPTED)
    {
        return commandLine;
    }
    if (assetFolder.empty())
    {
        return zv::reportBadUsage(app.get_name(), "ASSET_FOLDER is required");
    }
    const std::filesystem::path root = assetFolder;
    for (const char* folder : {"music", "sounds"})
    {
        std::error_code error;
        std::filesystem::create_directories(root / folder, error);
        if (error)
        {
            std::fprintf(stderr, "zorvane-synth: cannot create %s: %s\n", (root / folder).string().c_str(),
                         error.message().c_str());
            return 1;
        }
    }
    struct Output
    {
        const char* file;
        bool (*make)(Buffer&);
    };
    const Output outputs[] = {
        {"music/title.wav", makeTitle}, {"music/ingame.wav", makeIngame},  {"sounds/step.wav", makeStep},
        {"sounds/door.wav", makeDoor},  {"sounds/caught.wav", makeCaught},
    };
    for (const Output& output : outputs)
    {
        Buffer buffer;
        if (!output.make(buffer))
            return 1;
        const std::filesystem::path path = root / output.file;
        if (!writeWav(path, buffer))
        {
            std::fprintf(stderr, "zorvane-synth: cannot write %s\n", path.string().c_str());
            return 1;
        }
        std::printf("%s: %.2f s\n", path.string().c_str(), seconds(buffer.size()));
    }
    return 0;
}
