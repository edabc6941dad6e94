// SPDX-License-Identifier: MIT
#pragma once
// Reading scores and playing them: notes and drum hits placed on a song's beats, with swing.

#include "Instruments.h"

#include <cstddef>
#include <string>
#include <vector>

namespace synth
{

inline constexpr double BEATS_PER_BAR = 4.0;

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
double swingBeat(const Song& song, double beat);
std::size_t sampleAt(const Song& song, double beat);
// Reads a score: tokens PITCH[+PITCH...][:LENGTH][>|_], "r" for a rest, "|" for a bar line that
// must fall on a bar boundary. A token without a length keeps the previous one; ">" accents,
// "_" softens. Reports the first bad token on stderr.
bool parseScore(const char* name, const std::string& text, double expectedBeats, std::vector<Note>& notes);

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

void playDrums(Buffer& track, const Song& song, const std::vector<Hit>& hits, double gain, Noise& noise);

} // namespace synth
