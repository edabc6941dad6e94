// SPDX-License-Identifier: MIT
#include "Score.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace synth
{

double swingBeat(const Song& song, double beat)
{
    // Sums of triplet lengths can land a hair below a whole beat. The small offset counts those as
    // on the beat, and max then clears the tiny negative remainder.
    const double whole = std::floor(beat + 1e-9);
    const double within = std::max(0.0, beat - whole);
    // Each half of the beat is stretched or squeezed linearly: with swing 0.64, 2.5 becomes 2.64,
    // 2.25 becomes 2.32 and 2.75 becomes 2.82.
    const double played =
        within <= 0.5 ? within * song.swing / 0.5 : song.swing + (within - 0.5) * (1.0 - song.swing) / 0.5;
    return whole + played;
}

std::size_t sampleAt(const Song& song, double beat)
{
    // Expects played time, not negative. The modulo brings a beat at or past the loop's end back
    // to the start.
    return static_cast<std::size_t>(std::lround(beat * static_cast<double>(song.samplesPerBeat))) % song.length();
}

namespace
{

bool parsePitch(const std::string& text, int& midi)
{
    constexpr int STEPS[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (text.empty() || text[0] < 'A' || text[0] > 'G')
        return false;
    int value = STEPS[text[0] - 'A'];
    std::size_t i = 1;
    for (; i < text.size() && (text[i] == '#' || text[i] == 'b'); ++i)
        value += text[i] == '#' ? 1 : -1;
    // Exactly one octave digit must remain after the accidentals.
    if (i + 1 != text.size() || text[i] < '0' || text[i] > '9')
        return false;
    // C4 gives 0 + 12 * 5 = 60 and A4 gives 69, the 440 Hz reference of midiToHz.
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
    // A missing number leaves base at 0 and is refused here, before the division.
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
    // Suffixes are read only in the order dot, t, repeat, so "8t." leaves a character over and
    // fails.
    return i == text.size();
}

} // namespace

// Notes are appended as they are read, so a failed parse can leave some behind; playPart returns
// before playing them.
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
            // The tolerance absorbs rounding from triplet lengths.
            if (std::fabs(bar - std::round(bar)) > 1e-6)
            {
                std::fprintf(stderr, "%s: bar line at beat %.3f is inside a bar\n", name, position);
                return false;
            }
            continue;
        }
        double velocity = 0.8;
        // The mark comes off first so that parseLength sees only the length: "E2:4.>" becomes
        // "E2:4." at velocity 1.0.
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
            // The <= lets a trailing "+" produce an empty pitch, which parsePitch rejects. Notes
            // of a chord share position and length.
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
    // A part that does not fill the loop exactly is an error, even when its bars are whole.
    if (std::fabs(position - expectedBeats) > 1e-6)
    {
        std::fprintf(stderr, "%s: score lasts %.3f beats instead of %.3f\n", name, position, expectedBeats);
        return false;
    }
    return true;
}

void playDrums(Buffer& track, const Song& song, const std::vector<Hit>& hits, double gain, Noise& noise)
{
    // hit.beat goes to sampleAt without swingBeat, because it is already swung. Every hit is
    // rendered anew and draws fresh noise, so the list order affects the sound.
    for (const Hit& hit : hits)
        mixWrapped(track, drum(hit.drum, noise), sampleAt(song, hit.beat), gain * hit.velocity);
}

} // namespace synth
