// SPDX-License-Identifier: MIT
// The music the build encodes as Ogg Vorbis, read back through the audio library as the game
// plays it, against the synthesizer's WAV files it was made from: as long to the sample, alike
// throughout, and seamless where each loop comes round.
#include "TestSupport.h"

#include <SFML/Audio/InputSoundFile.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

struct Decoded
{
    unsigned int channels = 0;
    unsigned int sampleRate = 0;
    std::vector<sf::Int16> samples;
};

bool decode(const std::string& path, Decoded& out)
{
    sf::InputSoundFile file;
    if (!file.openFromFile(path))
    {
        return false;
    }
    out.channels = file.getChannelCount();
    out.sampleRate = file.getSampleRate();
    out.samples.resize(static_cast<size_t>(file.getSampleCount()));
    out.samples.resize(static_cast<size_t>(file.read(out.samples.data(), out.samples.size())));
    return true;
}

double rms(const std::vector<double>& values)
{
    double sum = 0.0;
    for (const double value : values)
    {
        sum += value * value;
    }
    return std::sqrt(sum / static_cast<double>(values.size()));
}

// Samples around the seam, as a looping track plays them: its last `half`, then its first.
std::vector<double> seam(const std::vector<sf::Int16>& samples, size_t half)
{
    std::vector<double> out;
    for (size_t i = samples.size() - half; i < samples.size(); ++i)
    {
        out.push_back(samples[i]);
    }
    for (size_t i = 0; i < half; ++i)
    {
        out.push_back(samples[i]);
    }
    return out;
}

std::vector<double> difference(const std::vector<double>& a, const std::vector<double>& b)
{
    std::vector<double> out;
    for (size_t i = 0; i < a.size(); ++i)
    {
        out.push_back(a[i] - b[i]);
    }
    return out;
}

double largestStep(const std::vector<double>& values)
{
    double largest = 0.0;
    for (size_t i = 0; i + 1 < values.size(); ++i)
    {
        largest = std::max(largest, std::fabs(values[i + 1] - values[i]));
    }
    return largest;
}

// Lossy coding leaves an error far below the music: a twelfth of it over a whole track, a
// twentieth around the seams. A shift by a sample or another track would be as loud as the music
// itself, and a fade or a gap of a few milliseconds at an end a quarter of it around the seam.
constexpr double MAX_ERROR_SHARE = 0.2;
constexpr double MAX_SEAM_ERROR_SHARE = 0.12;
constexpr size_t SEAM_HALF = 256; // samples each side of the seam

TEST(ShippedMusic, TheOggIsTheWavToTheSampleAndLoopsWithoutAClick)
{
    for (const char* track : {"title", "ingame"})
    {
        SCOPED_TRACE(track);
        Decoded wav;
        Decoded ogg;
        ASSERT_TRUE(decode(std::string(ZV_SOURCE_DIR) + "/assets/music/" + track + ".wav", wav));
        ASSERT_TRUE(decode(std::string(ZV_RUN_DIR) + "/music/" + track + ".ogg", ogg));
        EXPECT_EQ(ogg.channels, wav.channels);
        EXPECT_EQ(ogg.sampleRate, wav.sampleRate);
        ASSERT_EQ(ogg.samples.size(), wav.samples.size());
        ASSERT_GT(wav.samples.size(), 2 * SEAM_HALF);

        const std::vector<double> whole(wav.samples.begin(), wav.samples.end());
        const std::vector<double> decoded(ogg.samples.begin(), ogg.samples.end());
        EXPECT_LT(rms(difference(decoded, whole)), MAX_ERROR_SHARE * rms(whole));

        const std::vector<double> wavSeam = seam(wav.samples, SEAM_HALF);
        const std::vector<double> oggSeam = seam(ogg.samples, SEAM_HALF);
        EXPECT_LT(rms(difference(oggSeam, wavSeam)), MAX_SEAM_ERROR_SHARE * rms(wavSeam));
        // A click is a step from the last sample to the first larger than any the music itself
        // takes there.
        const double step = std::fabs(static_cast<double>(ogg.samples.front()) - ogg.samples.back());
        EXPECT_LE(step, largestStep(wavSeam)) << "the loop's seam steps by " << step;
    }
}

} // namespace
