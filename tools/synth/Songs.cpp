// SPDX-License-Identifier: MIT
#include "Songs.h"

#include "Instruments.h"
#include "Mastering.h"
#include "Score.h"

#include <string>
#include <vector>

namespace synth
{

namespace
{

// The three parts a song is played into, each as long as its loop, kept apart so that the echo
// and the room reach only some of them.
struct Stems
{
    // All three start silent at full loop length, since mixWrapped adds into a track that already
    // has its size.
    explicit Stems(const Song& song) : lead(song.length(), 0.0), backing(song.length(), 0.0), drums(song.length(), 0.0)
    {
    }

    // out becomes the three summed.
    void mixInto(Buffer& out) const
    {
        // This discards whatever out held, so echo and room must be added after mixInto, not
        // before.
        out.assign(lead.size(), 0.0);
        mixWrapped(out, lead, 0, 1.0);
        mixWrapped(out, backing, 0, 1.0);
        mixWrapped(out, drums, 0, 1.0);
    }

    // Feeds the room at full level in both songs, and the echo in the title.
    Buffer lead;
    // Bass and chords, which stay dry.
    Buffer backing;
    Buffer drums;
};

const char* const TITLE_MELODY_A = R"(
    r:4 B3 E4 G4 | F#4:2. D#4:4 | E4:8 F#4 G4 A4 B4:4 D5 | C#5:2. r:4 |
    r:8 E4 A4 C5 E5:4.> D5:8 | C5:4 B4 G#4:2 | A4:8 C5 E5 F#5 E5:4 C5 | D#5:4.> C5:8 B4:4 F#4 |)";
// The line break at the start matters: makeTitle appends this text straight after a "|", and
// without a separator the two would merge into one bad token. The first note also states its own
// length rather than inheriting one from the text before it.
const char* const TITLE_MELODY_B = R"(
    G4:4. F#4:8 E4:4 B3 | D#4:8 E4 F#4 G4 B4:2 | E5:2.> D5:8 B4 | Bb4:4. G4:8 E4:4 F#4 |
    G4:4 E4:8 C4 r A3 C4 E4 | F#4:4. A4:8 C5:4 E5 | D#5:4.> C5:8 A4 F#4 D#4 C4 | B3:2. r:4 |)";
const char* const TITLE_BASS = R"(
    E2:4.> E2:8 B1:4 D2 | E2:4.> E2:8 B1:4 D#2 | E2:4.> E2:8 G2:4 D2 | E2:4.> E2:8 C#2:4 G#1 |
    A1:4.> A1:8 E2:4 G#1 | A1:4.> A1:8 E2:4 C2 | A1:4.> A1:8 F#1:4 A#1 | B1:4.> B1:8 F#2:4 D#2 |
    E2:4.> E2:8 B1:4 D2 | E2:4.> E2:8 G2:4 B1 | C2:4.> C2:8 G1:4 B1 | C2:4.> C2:8 G1:4 G#1 |
    A1:4.> A1:8 E2:4 G1 | F#1:4.> F#1:8 C2:4 A#1 | B1:4.> B1:8 F#1:4 A1 | B1:4.> B1:8 F#2:4 D#2 |)";
// Only the first chord of the part carries a length; the other fifteen inherit its whole bar.
const char* const TITLE_PAD = R"(
    G3+B3+E4:1 | G3+B3+D#4 | G3+B3+D4 | G3+B3+C#4 | A3+C4+E4 | G#3+C4+E4 | F#3+A3+C4+E4 | F#3+A3+C4+D#4 |
    G3+B3+E4 | G3+B3+D#4 | G3+B3+E4 | G3+Bb3+E4 | G3+C4+E4 | F#3+A3+C4+E4 | F#3+A3+C4+D#4 | G3+A3+D#4 |)";

std::vector<Hit> titleDrums(const Song& song)
{
    std::vector<Hit> hits;
    for (int bar = 0; bar < song.bars; ++bar)
    {
        const double b = bar * BEATS_PER_BAR;
        // The eighth and sixteenth bars, at index 7 and 15, close the two halves of the melody.
        const bool fill = bar % 8 == 7;
        // Ride: "ding, ding-a ding" with the weight on 2 and 4.
        for (const double beat : {0.0, 1.0, 1.5, 2.0, 3.0, 3.5})
        {
            // Clears the last beat for the snare pickup.
            if (fill && beat >= 3.0)
                continue;
            const double velocity = beat == 1.0 || beat == 3.0 ? 0.75 : (beat == 0.0 || beat == 2.0 ? 0.6 : 0.42);
            hits.push_back({swingBeat(song, b + beat), Drum::Ride, 0.45 * velocity});
        }
        // Hits on whole beats need no swingBeat, which leaves them where they are.
        hits.push_back({b + 1.0, Drum::HatFoot, 0.6});
        hits.push_back({b + 3.0, Drum::HatFoot, 0.6});
        hits.push_back({b, Drum::Kick, bar == 0 ? 0.8 : 0.55});
        hits.push_back({b + 2.0, Drum::Kick, 0.4});
        if (!fill)
        {
            hits.push_back({b + 3.0, Drum::Rim, 0.55});
            // A faint snare on the swung off-beat, at 2.64 with this song's swing, in odd-indexed
            // bars other than the fills.
            if (bar % 2 == 1)
                hits.push_back({swingBeat(song, b + 2.5), Drum::Snare, 0.18});
        }
        else
        {
            // Triplet snare pickup into the next phrase, with a kick on the last one.
            hits.push_back({b + 3.0, Drum::Snare, 0.45});
            // The thirds are written as played. Passing them through swingBeat at 0.64 would move
            // them to about 0.43 and 0.76 and break the even triplet.
            hits.push_back({b + 3.0 + 1.0 / 3.0, Drum::Snare, 0.55});
            hits.push_back({b + 3.0 + 2.0 / 3.0, Drum::Snare, 0.75});
            hits.push_back({b + 3.0 + 2.0 / 3.0, Drum::Kick, 0.6});
        }
    }
    return hits;
}

const char* const INGAME_MELODY = R"(
    r:4 G3:8 C4 Eb4:4. D4:8 | C4:8 B3 C4:4 r:2 | r:4 G3:8 C4 Eb4 F4 F#4 G4> | Bb4:4. G4:8 r:2 |
    r:4 C4:8 F4 Ab4:4. G4:8 | F4:8 E4 F4:4 r:2 | r:4 Eb4:8 D4 C4 B3 C4 D4 | Eb4:4. D4:8 C4:4 r |
    r:8 Eb4 Gb4 Ab4 C5:4> Bb4:8 Ab4 | G4:4. F4:8 D4 B3 r:4 | C4:8 r Eb4 r G3 r C4:4 | B3:8 C4 D4 F4 Ab4:4> G4 |)";
// The first length holds throughout, so this is a steady walk of four quarters a bar, with the
// first of each accented.
const char* const INGAME_BASS = R"(
    C2:4> G2 C3 G2 | C2> G2 Bb2 G2 | C2> G2 C3 G2 | Bb1> C2 D2 E2 |
    F2> Ab2 C3 Ab2 | F2> C2 D2 B1 | C2> G2 C3 G2 | C2> Eb2 F2 G2 |
    Ab1> C2 Eb2 Gb2 | G2> D2 B1 Db2 | C2> G2 Eb2 C2 | G1> B1 D2 B1 |)";
// "1*3" is one chord held for twelve beats, not three strikes. Bar lines inside it are
// unnecessary, as the parser checks the position only where a "|" stands.
const char* const INGAME_STRINGS = R"(
    C3+Eb3+G3:1*3 | Bb2+Eb3+G3:1 | C3+F3+Ab3:1*2 | C3+Eb3+G3:1*2 |
    C3+Eb3+Gb3:1 | B2+F3+Ab3:1 | C3+Eb3+G3:1 | B2+D3+F3:1 |)";
const char* const INGAME_HIGH = R"(
    r:1*8 | Eb5:1 | D5:1 | Eb5:1 | D5:2 B4:2 |)";

// Off-beats are placed directly, without swingBeat, which matches this song's straight 0.5. With
// another swing the pitched parts would move and these hits would not.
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
            // The hats stop at beat 3 of the last bar to make room for the toms.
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
        // With 12 bars this picks index 9 alone, since 11 is the last bar.
        if (bar >= 8 && !last && bar % 2 == 1)
            hits.push_back({b + 3.5, Drum::HatOpen, 0.35});
        if (last)
        {
            // Toms creeping down into the top of the loop.
            hits.push_back({b + 3.0, Drum::TomHigh, 0.5});
            // The toms follow one another a sixteenth apart, 0.25 of a beat.
            hits.push_back({b + 3.25, Drum::TomMid, 0.55});
            hits.push_back({b + 3.5, Drum::TomLow, 0.65});
            hits.push_back({b + 3.75, Drum::TomLow, 0.5});
        }
    }
    return hits;
}

} // namespace

bool makeTitle(Buffer& out)
{
    // 10332 samples a beat is about 128 beats per minute, and 16 bars last about 30 s. The beat
    // divides by 4, so the three-quarter echo delay is a whole 7749 samples.
    const Song song{10332, 16, 0.64};
    Noise noise(0x5eed7171u);
    Stems stems(song);
    // The voices capture the generator by reference so that all parts and the drums draw from one
    // running sequence. Reordering the playPart calls would therefore change the output even with
    // the same seed.
    auto guitarVoice = [&noise](double freq, double held) { return guitar(freq, held, noise); };
    auto vibesVoice = [&noise](double freq, double held) { return vibes(freq, held, noise); };
    auto bassVoice = [&noise](double freq, double held) { return bass(freq, held, noise); };
    auto padVoice = [](double freq, double held) { return pad(freq, held, 1500.0); };
    const std::string melody = std::string(TITLE_MELODY_A) + TITLE_MELODY_B;
    // The vibes rest through the first eight bars, then double the second half of the melody an
    // octave up, through the transpose of 12.
    const std::string vibesPart = std::string("r:1*8 |") + TITLE_MELODY_B;
    // Stops at the first part that fails to parse; out has not been touched by then.
    if (!playPart(stems.lead, song, "title melody", melody, 0, 0.5, 0.92, guitarVoice) ||
        !playPart(stems.lead, song, "title vibes", vibesPart, 12, 0.16, 0.9, vibesVoice) ||
        !playPart(stems.backing, song, "title bass", TITLE_BASS, 0, 0.6, 0.9, bassVoice) ||
        !playPart(stems.backing, song, "title pad", TITLE_PAD, 0, 0.1, 1.0, padVoice))
        return false;
    playDrums(stems.drums, song, titleDrums(song), 0.32, noise);

    stems.mixInto(out);
    // Dotted-eighth slap echo on the guitar, then a small room over everything but the bass.
    addEcho(out, stems.lead, static_cast<std::size_t>(song.samplesPerBeat * 3 / 4), 0.32, 3, true);
    // The send is copied from the dry lead, so the echoes already added to out do not go through
    // the room.
    Buffer send = stems.lead;
    mixWrapped(send, stems.drums, 0, 0.5);
    addRoom(out, send, 1.0, 0.12, true);
    // Mastering comes last because it scales to the final peak; anything mixed in afterwards could
    // exceed it. Passing true treats the buffer as a loop, so no fades are cut into the seam.
    master(out, PEAK_LOUD, 1.3, true);
    return true;
}

bool makeIngame(Buffer& out)
{
    // 13230 samples make a beat of 0.6 s, or 100 per minute, so the 12 bars last 28.8 s.
    const Song song{13230, 12, 0.5};
    Noise noise(0x0c0ffee5u);
    Stems stems(song);
    // Four tremolo cycles per beat, here 4 * 22050 / 13230 = 6.67 Hz, tie the strings' pulse to
    // the sixteenths even if the tempo changes.
    const double sixteenthsHz = 4.0 * SAMPLE_RATE / static_cast<double>(song.samplesPerBeat);
    auto reedVoice = [&noise](double freq, double held) { return reed(freq, held, noise); };
    auto bassVoice = [&noise](double freq, double held) { return bass(freq, held, noise); };
    auto stringsVoice = [sixteenthsHz](double freq, double held) { return tremoloStrings(freq, held, sixteenthsHz); };
    auto highVoice = [](double freq, double held) { return pad(freq, held, 2600.0); };
    // The bass is held for only 0.42 of each quarter, about 0.25 s, which keeps the walk short and
    // dry against strings held for their full length.
    if (!playPart(stems.lead, song, "ingame melody", INGAME_MELODY, 0, 0.42, 0.8, reedVoice) ||
        !playPart(stems.backing, song, "ingame bass", INGAME_BASS, 0, 0.7, 0.42, bassVoice) ||
        !playPart(stems.backing, song, "ingame strings", INGAME_STRINGS, 0, 0.14, 1.0, stringsVoice) ||
        !playPart(stems.lead, song, "ingame high", INGAME_HIGH, 0, 0.2, 1.0, highVoice))
        return false;
    playDrums(stems.drums, song, ingameDrums(song), 0.3, noise);

    stems.mixInto(out);
    // The room hears the reed and the high pad in full and the drums at 0.6, while the bass and
    // strings stay out of it.
    Buffer send = stems.lead;
    mixWrapped(send, stems.drums, 0, 0.6);
    addRoom(out, send, 1.4, 0.14, true);
    master(out, PEAK_LOUD, 1.3, true);
    return true;
}

} // namespace synth
