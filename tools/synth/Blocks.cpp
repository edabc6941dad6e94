// SPDX-License-Identifier: MIT
#include "Blocks.h"

#include <algorithm>

namespace synth
{

// Carries what runs past the end round to the start: in a track of 10 samples, a sound of 5 from 8
// lands on 8, 9, 0, 1 and 2. The track must not be empty unless the sound is.
void mixWrapped(Buffer& track, const Buffer& sound, std::size_t start, double gain)
{
    const std::size_t length = track.size();
    for (std::size_t i = 0; i < sound.size(); ++i)
        track[(start + i) % length] += gain * sound[i];
}

// Cuts the sound off at the end of out; a start at or past the end adds nothing.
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

// Adds the repeats only, not the source itself: feedback 0.5 with 3 taps gives gains 0.5, 0.25 and
// 0.125 at one, two and three delays.
void addEcho(Buffer& out, const Buffer& source, std::size_t delay, double feedback, int taps, bool wrap)
{
    double gain = 1.0;
    for (int tap = 1; tap <= taps; ++tap)
    {
        gain *= feedback;
        mix(out, source, delay * static_cast<std::size_t>(tap), gain, wrap);
    }
}

void addRoom(Buffer& out, const Buffer& source, double size, double amount, bool wrap)
{
    // The uneven spacing keeps the reflections from reinforcing one pitch. Size stretches the
    // times, so 2.0 moves the first from 11 to 22 ms.
    constexpr double TAPS_MS[] = {11.0, 19.0, 29.0, 37.0, 47.0, 59.0, 71.0, 83.0, 101.0, 127.0, 151.0, 179.0};
    double gain = amount;
    double sign = 1.0;
    for (const double tapMs : TAPS_MS)
    {
        mix(out, source, samples(tapMs * size / 1000.0), sign * gain, wrap);
        gain *= 0.82;
        // With amount 0.5 the gains run 0.5, -0.41, 0.336 and so on.
        sign = -sign;
    }
}

// With attack 0.1, held 1 and release 0.5 the level is 0.5 at 0.05 s, 1 from 0.1 s to 1 s, 0.5 at
// 1.25 s and 0 from 1.5 s. Held counts from the start, attack included.
double gate(double t, double attack, double held, double release)
{
    double level = attack > 0.0 ? std::min(1.0, t / attack) : 1.0;
    if (t > held)
        level *= std::max(0.0, 1.0 - (t - held) / release);
    return level;
}

Buffer renderTone(const Tone& tone, const std::vector<Partial>& partials)
{
    const std::size_t length = samples(tone.held + tone.release);
    Buffer out(length, 0.0);
    // Sums the partials skipped below too, so leaving out a high one does not make the others
    // louder.
    double total = 0.0;
    for (const Partial& partial : partials)
        total += partial.amp;
    std::vector<double> level;
    std::vector<double> fall;
    std::vector<double> ratio;
    for (const Partial& partial : partials)
    {
        // Tests the highest pitch bend and vibrato can reach together, as a partial past half the
        // sample rate would fold back as a false tone.
        if (partial.ratio * tone.freq * (1.0 + tone.bend + tone.vibratoDepth) >= PARTIAL_LIMIT_HZ)
            continue;
        level.push_back(partial.amp / total);
        // The decay as a factor per sample, which spares an exponential for each partial in the
        // loop.
        fall.push_back(std::exp(-partial.decay / SAMPLE_RATE));
        ratio.push_back(partial.ratio);
    }
    // Scales a driven sum of 1 back to exactly 1.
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
        // The bend starts in full and is down to about 37% after bendTime, which must not be 0
        // even without a bend.
        const double bend = tone.bend * std::exp(-t / tone.bendTime);
        double sum = 0.0;
        for (std::size_t k = 0; k < level.size(); ++k)
        {
            sum += level[k] * std::sin(TWO_PI * ratio[k] * phase);
            level[k] *= fall[k];
        }
        // Phase counts cycles of the fundamental and is summed, so a changing pitch makes no jump.
        // It is not wrapped, because a ratio that is not whole would then click.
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

// Draws from the caller's noise, so each burst moves it on and the order of calls shapes the
// sound.
Buffer noiseBurst(Noise& noise, double length, double decay, double cutoff, double q, Pass pass, double attack)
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

Buffer thump(double freq, double drop, double dropTime, double decay, double length, double attack)
{
    Buffer out(samples(length), 0.0);
    double phase = 0.0;
    for (std::size_t n = 0; n < out.size(); ++n)
    {
        const double t = seconds(n);
        out[n] = std::sin(TWO_PI * phase) * std::exp(-t / decay) * std::min(1.0, t / attack);
        // With freq 50 and drop 2 the pitch starts at 150 Hz and settles towards 50.
        phase += freq * (1.0 + drop * std::exp(-t / dropTime)) / SAMPLE_RATE;
    }
    return out;
}

} // namespace synth
