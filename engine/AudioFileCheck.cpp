// SPDX-License-Identifier: MIT
#include "AudioFileCheck.h"

#include "Platform.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace zv
{

namespace
{

// Bytes read from the start of a file to find its format and header.
constexpr int64_t HEAD_BYTES = 65536;
// Bytes from the end of an OGG file searched for its last page, which tells its length.
constexpr int64_t OGG_TAIL_BYTES = 65536 + 282;

uint32_t littleEndian(const unsigned char* bytes, int32_t count)
{
    uint32_t value = 0;
    for (int32_t i = count - 1; i >= 0; --i)
    {
        value = (value << 8) | bytes[i];
    }
    return value;
}

// What a header claims; samples counts over all channels, -1 when the header does not say.
struct Claims
{
    int64_t channels = 0;
    int64_t sampleRate = 0;
    int64_t samples = -1;
    int64_t dataBytes = -1; // WAV: bytes of samples the header claims
    int64_t dataOffset = 0; // WAV: where they start
    bool ogg = false;
    bool lengthUnknown = false; // OGG without a last page: a decoder would guess
};

std::string limits(const Claims& claims)
{
    if (claims.channels < 1 || claims.channels > MAX_AUDIO_CHANNELS)
    {
        return "its header claims " + std::to_string(claims.channels) + " channels (1 to " +
               std::to_string(MAX_AUDIO_CHANNELS) + " are played)";
    }
    if (claims.sampleRate < 1 || claims.sampleRate > MAX_AUDIO_SAMPLE_RATE)
    {
        return "its header claims " + std::to_string(claims.sampleRate) + " samples per second (1 to " +
               std::to_string(MAX_AUDIO_SAMPLE_RATE) + " are played)";
    }
    return "";
}

// The RIFF chunks up to "data", walked as the audio library walks them (no padding byte).
bool readWav(const std::vector<unsigned char>& head, Claims& claims)
{
    size_t at = 12;
    bool format = false;
    int64_t bytesPerSample = 0;
    while (at + 8 <= head.size())
    {
        const unsigned char* chunk = head.data() + at;
        const int64_t size = littleEndian(chunk + 4, 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && at + 8 + 16 <= head.size())
        {
            claims.channels = littleEndian(chunk + 10, 2);
            claims.sampleRate = littleEndian(chunk + 12, 4);
            bytesPerSample = littleEndian(chunk + 22, 2) / 8;
            format = true;
        }
        else if (std::memcmp(chunk, "data", 4) == 0)
        {
            claims.dataBytes = size;
            claims.dataOffset = static_cast<int64_t>(at) + 8;
            claims.samples = bytesPerSample > 0 ? size / bytesPerSample : size;
            return format;
        }
        at += 8 + static_cast<size_t>(size);
    }
    return false;
}

// The first page's identification header gives channels and rate; the last page's granule
// position the length in samples per channel.
bool readOgg(const std::vector<unsigned char>& head, ReadOnlyFile& file, Claims& claims)
{
    if (head.size() < 27)
    {
        return false;
    }
    const size_t segments = head[26];
    const size_t packet = 27 + segments;
    if (head.size() < packet + 16 || head[packet] != 1 || std::memcmp(head.data() + packet + 1, "vorbis", 6) != 0)
    {
        return false;
    }
    claims.ogg = true;
    claims.channels = head[packet + 11];
    claims.sampleRate = littleEndian(head.data() + packet + 12, 4);

    const int64_t size = file.getSize();
    const int64_t start = std::max<int64_t>(0, size - OGG_TAIL_BYTES);
    std::vector<unsigned char> tail(static_cast<size_t>(size - start));
    const int64_t count = file.readAt(reinterpret_cast<char*>(tail.data()), static_cast<int64_t>(tail.size()), start);
    claims.lengthUnknown = true;
    for (int64_t at = count - 27; count >= 27 && at >= 0; --at)
    {
        const unsigned char* page = tail.data() + at;
        if (std::memcmp(page, "OggS", 4) == 0 && page[4] == 0)
        {
            const uint64_t granule = static_cast<uint64_t>(littleEndian(page + 6, 4)) |
                                     (static_cast<uint64_t>(littleEndian(page + 10, 4)) << 32);
            // A granule past 2^62 is as good as endless.
            const int64_t frames = granule > (uint64_t{1} << 62) ? INT64_MAX / 16 : static_cast<int64_t>(granule);
            claims.samples = frames * claims.channels;
            claims.lengthUnknown = false;
            break;
        }
    }
    return true;
}

// STREAMINFO, the first metadata block: 20 bits of rate, 3 of channels - 1, 5 of bits - 1 and 36
// of samples per channel.
bool readFlac(const std::vector<unsigned char>& head, Claims& claims)
{
    if (head.size() < 8 + 18 || (head[4] & 0x7f) != 0)
    {
        return false;
    }
    const unsigned char* info = head.data() + 8;
    claims.sampleRate = (static_cast<int64_t>(info[10]) << 12) | (info[11] << 4) | (info[12] >> 4);
    claims.channels = ((info[12] >> 1) & 0x07) + 1;
    const int64_t frames = (static_cast<int64_t>(info[13] & 0x0f) << 32) | (static_cast<int64_t>(info[14]) << 24) |
                           (info[15] << 16) | (info[16] << 8) | info[17];
    claims.samples = frames == 0 ? -1 : frames * claims.channels;
    return true;
}

// judge's word for a file the game cannot play at all.
const char UNKNOWN[] = "unknown";

// Empty when the file may be opened, UNKNOWN, or why it is refused.
std::string judge(const std::string& path, AudioUse use)
{
    ReadOnlyFile file;
    switch (file.open(path))
    {
    case FileOpenResult::Opened:
        break;
    case FileOpenResult::NotRegular:
        return "not a regular file";
    case FileOpenResult::Missing:
    case FileOpenResult::Unreadable:
        return UNKNOWN;
    }
    std::vector<unsigned char> head(static_cast<size_t>(std::min(file.getSize(), HEAD_BYTES)));
    const int64_t count = file.readAt(reinterpret_cast<char*>(head.data()), static_cast<int64_t>(head.size()), 0);
    if (count < 4)
    {
        return UNKNOWN;
    }
    head.resize(static_cast<size_t>(count));

    Claims claims;
    bool known = false;
    if (head.size() >= 12 && std::memcmp(head.data(), "RIFF", 4) == 0 && std::memcmp(head.data() + 8, "WAVE", 4) == 0)
    {
        known = readWav(head, claims);
    }
    else if (std::memcmp(head.data(), "OggS", 4) == 0)
    {
        known = readOgg(head, file, claims);
    }
    else if (std::memcmp(head.data(), "fLaC", 4) == 0)
    {
        known = readFlac(head, claims);
    }
    if (!known)
    {
        return UNKNOWN;
    }
    const std::string problem = limits(claims);
    if (!problem.empty())
    {
        return problem;
    }
    if (claims.ogg && file.getSize() > MAX_OGG_FILE_BYTES)
    {
        return "it is " + std::to_string(file.getSize()) + " bytes, more than the " +
               std::to_string(MAX_OGG_FILE_BYTES) + " an OGG file may be";
    }
    // A page always starts within the last OGG_TAIL_BYTES of a stream, cut short or not: with
    // none there, what follows its start is no stream, and the decoder's search back through it
    // for the last page grows with its square (6 s for 40 MB).
    if (claims.ogg && claims.lengthUnknown)
    {
        return "it has no last page to tell its length";
    }
    if (use == AudioUse::Streamed)
    {
        return "";
    }
    const int64_t following = file.getSize() - claims.dataOffset; // bytes after the header
    if (claims.dataBytes > following)
    {
        return "its header claims " + std::to_string(claims.dataBytes) + " bytes of samples, more than the " +
               std::to_string(following) + " that follow it";
    }
    if (claims.samples > MAX_SOUND_SAMPLES)
    {
        return "its header claims " + std::to_string(claims.samples) + " samples, more than the " +
               std::to_string(MAX_SOUND_SAMPLES) + " a sound may hold";
    }
    return "";
}

} // namespace

AudioVerdict AudioFileCheck::check(const std::string& path, AudioUse use, std::string& reason)
{
    reason = judge(path, use);
    if (reason == UNKNOWN)
    {
        reason.clear();
        return AudioVerdict::Unknown;
    }
    return reason.empty() ? AudioVerdict::Readable : AudioVerdict::Refused;
}

} // namespace zv
