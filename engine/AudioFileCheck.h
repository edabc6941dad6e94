// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

namespace zv
{

// Channels and sample rate beyond what any sound card plays; the audio library sizes its buffers
// by the header's claims, so a file claiming more is refused before it sees it.
inline constexpr int32_t MAX_AUDIO_CHANNELS = 8;
inline constexpr int64_t MAX_AUDIO_SAMPLE_RATE = 384000; // samples per second
// Samples (over all channels) of a sound effect, which is decoded whole into memory: ten minutes
// of 48 kHz stereo, 115 MB.
inline constexpr int64_t MAX_SOUND_SAMPLES = int64_t{48000} * 2 * 600;
// Bytes of an OGG file: hours of music at the quality the game ships (a loop is a few hundred
// KB). The decoder walks a file's pages to open it, so an endless one would hold the start.
inline constexpr int64_t MAX_OGG_FILE_BYTES = int64_t{256} * 1024 * 1024;

// How an audio file will be used: decoded whole (a sound effect) or streamed (music).
enum class AudioUse
{
    Decoded,
    Streamed,
};

// What the look at a file found.
enum class AudioVerdict
{
    Readable = 0, // a WAV, OGG or FLAC file within the limits: the audio library may open it
    Unknown = 1,  // missing, unreadable, or no format the game plays
    Refused = 2,  // not a regular file, or a header past the limits: the reason says which
};

// Looks at an audio file before the audio library opens it, since the library blocks on a FIFO,
// sizes its buffers by the header's claims, and searches an unknown file to its end for a FLAC
// stream (15 s for 1 GB), or an OGG file back from its end for its last page. Only a regular WAV,
// OGG or FLAC file passes, whose header keeps within the limits above, an OGG file of at most
// MAX_OGG_FILE_BYTES with a page near its end, and whose sound, when decoded whole, fits in the
// file (WAV) and in MAX_SOUND_SAMPLES.
class AudioFileCheck
{
public:
    static AudioVerdict check(const std::string& path, AudioUse use, std::string& reason);
};

} // namespace zv
