// SPDX-License-Identifier: MIT
#include "WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <system_error>

namespace synth
{

namespace
{

void putLe(std::string& bytes, std::uint32_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
}

} // namespace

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

} // namespace synth
