// SPDX-License-Identifier: MIT
#include "ResourceManager.h"

#include "Frame.h"
#include "LogManager.h"
#include "Sprite.h"
#include "TestSupport.h"

#include <SFML/Audio/Music.hpp>
#include <SFML/Audio/Sound.hpp>
#include <SFML/Audio/SoundBuffer.hpp>
#include <SFML/System/Clock.hpp>
#include <SFML/System/Sleep.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{

using zv::Colour;
using zvtest::readFile;
using zvtest::temporaryPath;
using zvtest::writeFile;
using zvtest::writeToneWav;

// The trailing slash lets a bare file name be appended, and "." name the folder itself.
const std::string SPRITES = std::string(ZV_FIXTURES_DIR) + "/sprites/";
constexpr int32_t CAPTURE_RATE = 44100; // Hz, also the rate of every tone the tests write

// Sends this process's audio through OpenAL Soft's wave backend into a file of its own: mono,
// 16-bit, no dither, at the tones' own rate, so silence is exact zeros and a played tone comes
// back sample for sample. It has to be in place before the first sound object exists.
class WaveCapture : public ::testing::Environment
{
public:
    // Static, so that readCapture() can find the file without holding the environment object.
    static std::string file() { return temporaryPath("capture.wav"); }
    static std::string config() { return temporaryPath("alsoft.conf"); }

    void SetUp() override
    {
        // Channels, sample type and rate have to agree with what readCapture() demands of the fmt
        // chunk; change them together.
        writeFile(config(), "[general]\ndrivers = wave\nchannels = mono\nsample-type = int16\nfrequency = " +
                                std::to_string(CAPTURE_RATE) + "\ndither = false\n[wave]\nfile = " + file() + "\n");
        // The last argument lets this replace a configuration already named in the environment.
        setenv("ALSOFT_CONF", config().c_str(), 1);
    }

    void TearDown() override
    {
        std::remove(config().c_str());
        std::remove(file().c_str());
    }
};

::testing::Environment* const waveCapture = ::testing::AddGlobalTestEnvironment(new WaveCapture);

// The stretch of non-zero samples in the capture file.
struct Signal
{
    // Stays -1 while no non-zero sample has been seen, which is how callers tell silence from a
    // signal.
    int32_t first = -1;
    int32_t last = -1;
    int32_t peak = 0;         // largest magnitude
    // A 440 Hz tone of 4410 samples has 44 cycles, so 88 half cycles and 87 changes; frequency()
    // turns that back into 88 / 2 * 44100 / 4410 = 440.
    int32_t signChanges = 0;  // between first and last, zeros skipped
    int32_t silenceAfter = 0; // zero samples written after last

    // Samples from the first to the last non-zero one.
    int32_t length() const { return last - first + 1; }
    // A tone that starts and ends on a zero crossing has one half cycle more than sign changes.
    double frequency() const { return (signChanges + 1) / 2.0 * CAPTURE_RATE / length(); }
};

// Reads size bytes, at most 4, as a little-endian number. The caller makes sure that they lie
// inside the string.
uint32_t readLittle(const std::string& bytes, size_t at, int32_t size)
{
    uint32_t value = 0;
    // Goes from the highest byte down, shifting what it has: the bytes 44 AC 00 00 (hex) build up
    // as 0, 0, AC and AC44, which is 44100.
    for (int32_t i = size - 1; i >= 0; --i)
    {
        // Without the unsigned cast a byte from 80 hex up could be sign-extended and set all the
        // higher bits.
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    }
    return value;
}

// Reads the capture as far as the backend has written it. The data chunk's size is only filled in
// when the device closes, so the samples run to the end of the file. An empty string means the
// file could be read; anything else says what is wrong with it.
std::string readCapture(Signal& signal)
{
    const std::string bytes = readFile(WaveCapture::file());
    // The length test comes first because compare() throws when its start lies past the end of the
    // string, and the file may still be empty or barely begun.
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
    {
        return "no WAV file at " + WaveCapture::file() + " (is the wave backend missing?)";
    }
    // The chunks start after the 12 bytes of RIFF, size and WAVE.
    size_t at = 12;
    size_t data = 0;
    // A data offset of 0 can stand for "not found", as a real one is at least 20. The first
    // condition keeps the 8-byte chunk header within what has been written.
    while (at + 8 <= bytes.size() && data == 0)
    {
        const uint32_t size = readLittle(bytes, at + 4, 4);
        if (bytes.compare(at, 4, "fmt ") == 0)
        {
            // Counted from the chunk's start, the channel count is at 10, the rate at 12 and the
            // bits per sample at 22, so 24 bytes must be there before these are read.
            if (at + 24 > bytes.size() || readLittle(bytes, at + 10, 2) != 1 ||
                readLittle(bytes, at + 12, 4) != static_cast<uint32_t>(CAPTURE_RATE) ||
                readLittle(bytes, at + 22, 2) != 16)
            {
                return "the capture is not mono 16-bit at the configured rate";
            }
        }
        if (bytes.compare(at, 4, "data") == 0)
        {
            // Only the start is kept: the size field cannot be relied on while the device is open.
            data = at + 8;
        }
        // Steps over the 8-byte header and the body: a 16-byte fmt body in a chunk at 12 puts the
        // next chunk at 36.
        at += 8 + size;
    }
    if (data == 0)
    {
        return "the capture has no data chunk yet";
    }
    // The caller's signal is reset only once samples can be read, so a return with a problem
    // leaves it untouched.
    signal = Signal();
    int32_t previousSign = 0;
    // The division drops a last sample of which only one byte has been written.
    const int32_t count = static_cast<int32_t>((bytes.size() - data) / 2);
    for (int32_t i = 0; i < count; ++i)
    {
        // The cast to 16 bits restores the sign, FFFF hex becoming -1. Widening to 32 bits
        // afterwards leaves room for the magnitude of -32768.
        const int32_t sample = static_cast<int16_t>(readLittle(bytes, data + 2 * static_cast<size_t>(i), 2));
        if (sample == 0)
        {
            continue;
        }
        // The start is fixed by the first non-zero sample, while the end moves on with each later
        // one.
        signal.first = signal.first < 0 ? i : signal.first;
        signal.last = i;
        signal.peak = std::max(signal.peak, std::abs(sample));
        const int32_t sign = sample > 0 ? 1 : -1;
        // Since zeros never reach this point, a run such as 5, 0, -5 counts as one change. The
        // first non-zero sample has no predecessor and counts as none.
        signal.signChanges += previousSign != 0 && sign != previousSign ? 1 : 0;
        previousSign = sign;
    }
    // With nothing but zeros last is still -1, and the result is the whole count.
    signal.silenceAfter = count - signal.last - 1;
    return "";
}

// Waits for the device to play a sound to its end and write it out: the backend mixes in real
// time and writes through a buffer, so the signal is complete once silence follows it. The
// deadline only turns a device that never plays into a failure instead of a hang.
Signal captureWhenPlayed(const std::function<bool()>& stillPlaying)
{
    // A sine passes through zero for a sample or so at a time, so a run this long can only be the
    // end of the tone.
    constexpr int32_t SILENCE_AFTER = 2048; // samples, far more than any run of zeros inside a tone
    const sf::Clock clock;
    Signal signal;
    std::string problem;
    while (clock.getElapsedTime() < sf::seconds(5.0f))
    {
        problem = readCapture(signal);
        // All the conditions are needed: a stopped sound may still have samples waiting in the
        // backend's buffer, and silence alone also describes the time before the tone starts.
        if (problem.empty() && !stillPlaying() && signal.first >= 0 && signal.silenceAfter >= SILENCE_AFTER)
        {
            return signal;
        }
        sf::sleep(sf::milliseconds(5));
    }
    // The failure is non-fatal, and whatever was captured so far is still returned, so the
    // caller's own checks run on it as well.
    ADD_FAILURE() << "nothing was played within 5 s: " << (problem.empty() ? "the capture stayed silent" : problem);
    return signal;
}

// A fresh log file per test, read back byte for byte.
class ResourceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The path is set before start() so that the log opens in this test's file. A failed start
        // is fatal, and the test body is then skipped.
        m_logPath = temporaryPath("zorvane.log");
        zv::LogManager::instance().setPath(m_logPath);
        ASSERT_EQ(zv::LogManager::instance().start(), 0);
    }

    void TearDown() override
    {
        // Logging stops before its file is deleted.
        zv::LogManager::instance().stop();
        std::remove(m_logPath.c_str());
    }

    // Everything logged since the last call.
    std::string takeLog()
    {
        zv::LogManager& log = zv::LogManager::instance();
        // The log is stopped for the read and started again after it. The restart has to begin
        // with an empty file, as tests that call this twice expect only the newer text.
        log.stop();
        const std::string text = readFile(m_logPath);
        log.start();
        return text;
    }

    // The manager is one instance for the whole process, and this fixture does not empty it. Tests
    // that compare absolute counts therefore need a process in which nothing was loaded before
    // them.
    zv::ResourceManager& resources = zv::ResourceManager::instance();

private:
    std::string m_logPath;
};

// Builds the expected log of a failed read: the line with the full path, then the message for that
// failure.
std::string readError(const std::string& file, const std::string& rest)
{
    return "Error while reading sprite file: " + SPRITES + file + "\n" + rest;
}

// ---- Sprites ------------------------------------------------------------------------------------

struct SpriteCase
{
    // Used both as the file's name under SPRITES and as the label the sprite is stored under.
    const char* file;
    int code;
    std::string error; // the log after the path line; empty when nothing is logged
    // The sprite stored, when code is 0:
    int32_t width;
    int32_t height;
    int32_t slowdown;
    // An unknown colour name is no error: the file loads with code 0 and the colour Undefined.
    Colour colour;
    // Each frame's rows are joined without line breaks, so a frame of width 3 and height 2 is a
    // string of six characters.
    std::vector<std::string> frames;
};

const std::string INCOMPLETE = "Header is incomplete or body is missing\n";
// The table tries both sides of this limit: 4096 frames load, 4097 are refused.
const std::string FRAMES_EXPECTED = "Expected a number of frames from 0 to 4096\n";
const std::string SIZE_EXPECTED = "Expected a size from 0 to 2147483647\n";

TEST_F(ResourceTest, SpriteFilesLoadOrFailWithTheirCodeAndMessage)
{
    // The first frame is the row "#.#" followed by ".#."; the second has the two rows the other
    // way round.
    const std::vector<std::string> twoFrames = {"#.#.#.", ".#.#.#"};
    // Codes tell the failures apart: -3 for a file that is not there, -4 for a broken header, -5
    // for too few body lines, -6 for a line of the wrong width, -7 for a bad header value and -8
    // for something other than a regular file. The row with "%i" in its text checks that a file's
    // content reaches the log as it stands and is not taken as a format.
    const std::vector<SpriteCase> cases = {
        {"two-frames.txt", 0, "", 3, 2, 4, Colour::Green, twoFrames},
        {"two-frames-crlf.txt", 0, "", 3, 2, 4, Colour::Green, twoFrames},
        {"header-words.txt", 0, "", 3, 2, 4, Colour::Green, twoFrames},
        {"extra-lines.txt", 0, "", 3, 2, 1, Colour::Red, {"abcdef"}},
        {"zero-frames.txt", 0, "", 3, 2, 0, Colour::Blue, {}},
        {"frames-at-cap.txt", 0, "", 0, 0, 2147483647, Colour::White, std::vector<std::string>(4096)},
        {"colour-capital.txt", 0, "", 1, 1, 1, Colour::Undefined, {"*"}},
        {"colour-trailing-space.txt", 0, "", 1, 1, 1, Colour::Undefined, {"*"}},
        {"no-such-file.txt", -3, "", 0, 0, 0, Colour::Undefined, {}},
        {"header-no-lf.txt", -4, INCOMPLETE, 0, 0, 0, Colour::Undefined, {}},
        {"empty.txt", -4, INCOMPLETE, 0, 0, 0, Colour::Undefined, {}},
        {".", -8, "Not a regular file\n", 0, 0, 0, Colour::Undefined, {}}, // the folder itself
        {"short-body-no-lf.txt",
         -5,
         "Expected 4 total lines in body, found 3 instead\n",
         0,
         0,
         0,
         Colour::Undefined,
         {}},
        {"no-body.txt",
         -6,
         "Body line 0: \"\"\nExpected 3 total characters in line, found 0 instead\n",
         0,
         0,
         0,
         Colour::Undefined,
         {}},
        {"short-body-lf.txt",
         -6,
         "Body line 3: \"\"\nExpected 3 total characters in line, found 0 instead\n",
         0,
         0,
         0,
         Colour::Undefined,
         {}},
        {"long-line.txt",
         -6,
         "Body line 1: \"\"%i\"\"\nExpected 3 total characters in line, found 4 instead\n",
         0,
         0,
         0,
         Colour::Undefined,
         {}},
        {"bad-frames-word.txt", -7, "Header line 1: \"many\"\n" + FRAMES_EXPECTED, 0, 0, 0, Colour::Undefined, {}},
        {"bad-frames-negative.txt", -7, "Header line 1: \"-1\"\n" + FRAMES_EXPECTED, 0, 0, 0, Colour::Undefined, {}},
        {"bad-frames-over-cap.txt", -7, "Header line 1: \"4097\"\n" + FRAMES_EXPECTED, 0, 0, 0, Colour::Undefined, {}},
        {"bad-width-empty.txt", -7, "Header line 2: \"\"\n" + SIZE_EXPECTED, 0, 0, 0, Colour::Undefined, {}},
        {"bad-height-too-big.txt",
         -7,
         "Header line 3: \"2147483648\"\n" + SIZE_EXPECTED,
         0,
         0,
         0,
         Colour::Undefined,
         {}},
        {"bad-height-negative.txt", -7, "Header line 3: \"-2\"\n" + SIZE_EXPECTED, 0, 0, 0, Colour::Undefined, {}},
        {"bad-slowdown-too-small.txt",
         -7,
         "Header line 4: \"-2147483649\"\nExpected a whole number within 32 bits\n",
         0,
         0,
         0,
         Colour::Undefined,
         {}},
    };
    for (const SpriteCase& c : cases)
    {
        SCOPED_TRACE(c.file);
        // Sprites from earlier rows stay loaded, so each row is judged by the change in the count.
        const int32_t before = resources.getSpriteCount();
        ASSERT_EQ(resources.loadSprite(SPRITES + c.file, c.file), c.code);

        // The log is taken for every row, successes too, so that no message carries over into the
        // next one.
        EXPECT_EQ(takeLog(), c.error.empty() ? "" : readError(c.file, c.error));

        const zv::Sprite* sprite = resources.findSprite(c.file);
        if (c.code != 0)
        {
            EXPECT_EQ(resources.getSpriteCount(), before);
            EXPECT_EQ(sprite, nullptr);
            continue;
        }
        EXPECT_EQ(resources.getSpriteCount(), before + 1);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getLabel(), c.file);
        EXPECT_EQ(sprite->getWidth(), c.width);
        EXPECT_EQ(sprite->getHeight(), c.height);
        EXPECT_EQ(sprite->getSlowdown(), c.slowdown);
        EXPECT_EQ(sprite->getColour(), c.colour);
        // Fatal on purpose: the loop below indexes c.frames by the sprite's own frame count.
        ASSERT_EQ(sprite->getFrameCount(), static_cast<int32_t>(c.frames.size()));
        for (int32_t f = 0; f < sprite->getFrameCount(); ++f)
        {
            const zv::Frame& frame = sprite->getFrame(f);
            EXPECT_EQ(frame.getCharacters(), c.frames[static_cast<size_t>(f)]) << "frame " << f;
            EXPECT_EQ(frame.getWidth(), c.width);
            EXPECT_EQ(frame.getHeight(), c.height);
        }
    }
}

TEST_F(ResourceTest, ColourNamesAreExactLowerCaseWords)
{
    // The match is exact, with no trimming and no prefix match: "green " and "whites" both give
    // Undefined.
    const std::vector<std::pair<std::string, Colour>> cases = {
        {"black", Colour::Black},      {"red", Colour::Red},          {"green", Colour::Green},
        {"yellow", Colour::Yellow},    {"blue", Colour::Blue},        {"magenta", Colour::Magenta},
        {"cyan", Colour::Cyan},        {"white", Colour::White},      {"Green", Colour::Undefined},
        {"green ", Colour::Undefined}, {" red", Colour::Undefined},   {"", Colour::Undefined},
        {"grey", Colour::Undefined},   {"whites", Colour::Undefined},
    };
    for (const auto& [name, colour] : cases)
    {
        EXPECT_EQ(zv::colourFromName(name), colour) << '"' << name << '"';
    }
}

TEST_F(ResourceTest, SecondSpriteUnderALabelIsRefusedAndCaseMakesLabelsDiffer)
{
    ASSERT_EQ(resources.loadSprite(SPRITES + "two-frames.txt", "hero"), 0);
    const zv::Sprite* first = resources.findSprite("hero");

    // The refused file differs from the stored one in colour and frame count, so the checks below
    // would notice if it had overwritten the first sprite.
    EXPECT_EQ(resources.loadSprite(SPRITES + "extra-lines.txt", "hero"), zv::SPRITE_ALREADY_LOADED);
    EXPECT_EQ(takeLog(), "Sprite hero is already loaded");
    EXPECT_EQ(resources.findSprite("hero"), first);
    EXPECT_EQ(first->getColour(), Colour::Green);
    EXPECT_EQ(first->getFrameCount(), 2);

    EXPECT_EQ(resources.findSprite("Hero"), nullptr);
    ASSERT_EQ(resources.loadSprite(SPRITES + "extra-lines.txt", "Hero"), 0);
    ASSERT_NE(resources.findSprite("Hero"), nullptr);
    EXPECT_EQ(resources.findSprite("Hero")->getColour(), Colour::Red);
    EXPECT_EQ(resources.findSprite("hero"), first);
    EXPECT_EQ(resources.getSpriteCount(), 2);
    EXPECT_EQ(takeLog(), "");
}

TEST_F(ResourceTest, FullSpriteStoreRefusesBeforeOpeningTheFile)
{
    // Fills the store with s0 to s499. This needs an empty store at the start, since every one of
    // these loads must succeed.
    for (int32_t i = 0; i < zv::MAX_SPRITES; ++i)
    {
        ASSERT_EQ(resources.loadSprite(SPRITES + "zero-frames.txt", "s" + std::to_string(i)), 0) << i;
    }
    // A missing file would give -3 if it were opened.
    EXPECT_EQ(resources.loadSprite(SPRITES + "no-such-file.txt", "s500"), zv::SPRITE_STORE_FULL);
    EXPECT_EQ(takeLog(), "Sprite resource is full");
    EXPECT_EQ(resources.getSpriteCount(), zv::MAX_SPRITES);
    EXPECT_EQ(resources.findSprite("s500"), nullptr);
    EXPECT_NE(resources.findSprite("s499"), nullptr);
}

TEST_F(ResourceTest, StopEmptiesTheSpriteStoreForReloading)
{
    ASSERT_EQ(resources.start(), 0);
    ASSERT_EQ(resources.loadSprite(SPRITES + "two-frames.txt", "hero"), 0);
    ASSERT_EQ(resources.loadSprite(SPRITES + "zero-frames.txt", "wall"), 0);

    resources.stop();
    // Loading does not depend on being started: the load below succeeds in the stopped state.
    EXPECT_FALSE(resources.isStarted());
    EXPECT_EQ(resources.getSpriteCount(), 0);
    EXPECT_EQ(resources.findSprite("hero"), nullptr);
    EXPECT_EQ(resources.findSprite("wall"), nullptr);

    // The same label loads again with 0; had stop() kept the old entry, this would be refused as
    // already loaded.
    ASSERT_EQ(resources.loadSprite(SPRITES + "extra-lines.txt", "hero"), 0);
    ASSERT_NE(resources.findSprite("hero"), nullptr);
    EXPECT_EQ(resources.findSprite("hero")->getColour(), Colour::Red);
    EXPECT_EQ(takeLog(), "");
}

// ---- Sounds and music ---------------------------------------------------------------------------

class AudioTest : public ResourceTest
{
protected:
    void SetUp() override
    {
        ResourceTest::SetUp();
        // Both tones last 44 whole cycles (440 * 0.1 and 880 * 0.05), so they end on a zero
        // crossing, as Signal::frequency() requires.
        writeToneWav(m_long, 440.0, 4410);  // 100 ms
        writeToneWav(m_short, 880.0, 2205); // 50 ms
    }

    void TearDown() override
    {
        // The tone files are removed only now because music streams from its file while it plays.
        std::remove(m_long.c_str());
        std::remove(m_short.c_str());
        ResourceTest::TearDown();
    }

    const std::string m_long = temporaryPath("tone-440.wav");
    const std::string m_short = temporaryPath("tone-880.wav");
};

void expectTone(const Signal& signal, int32_t samples, double frequency)
{
    // A fatal check in a helper leaves only the helper; the calling test goes on.
    ASSERT_GE(signal.first, 0);
    // The tolerance covers zero samples at the tone's two ends, which Signal does not count. The
    // first sample of a sine is itself zero.
    EXPECT_NEAR(signal.length(), samples, 10);
    EXPECT_NEAR(signal.peak, 10000, 200);
    EXPECT_NEAR(signal.frequency(), frequency, frequency * 0.02);
}

TEST_F(AudioTest, SoundFoundAfterStopPlaysItsSamples)
{
    ASSERT_EQ(resources.loadSound(m_long, "beep"), 0);
    sf::Sound* loaded = resources.findSound("beep");
    // Unlike sprites, sounds outlive stop(): the same pointer is found again and is still
    // playable.
    resources.stop();
    sf::Sound* sound = resources.findSound("beep");
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound, loaded);

    sound->play();
    expectTone(captureWhenPlayed([sound] { return sound->getStatus() != sf::Sound::Stopped; }), 4410, 440.0);
    EXPECT_EQ(takeLog(), "");
}

TEST_F(AudioTest, MusicFoundAfterStopStreamsItsSamples)
{
    // The shorter tone has another pitch as well as another length, so a capture of the 440 Hz
    // sound could not pass for it.
    ASSERT_EQ(resources.loadMusic(m_short, "theme"), 0);
    sf::Music* loaded = resources.findMusic("theme");
    resources.stop();
    sf::Music* music = resources.findMusic("theme");
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music, loaded);

    music->play();
    expectTone(captureWhenPlayed([music] { return music->getStatus() != sf::Music::Stopped; }), 2205, 880.0);
    EXPECT_EQ(takeLog(), "");
}

// A pause of the whole game: what plays is paused where it is and goes on from there; what was
// stopped stays stopped, and what the game starts during the pause is its own.
TEST_F(AudioTest, PauseAndResumeTakeOnlyWhatWasPlaying)
{
    ASSERT_EQ(resources.loadSound(m_long, "loop"), 0);
    ASSERT_EQ(resources.loadSound(m_short, "idle"), 0);
    ASSERT_EQ(resources.loadSound(m_short, "later"), 0);
    ASSERT_EQ(resources.loadMusic(m_long, "theme"), 0);
    sf::Sound* loop = resources.findSound("loop");
    sf::Sound* idle = resources.findSound("idle");
    sf::Sound* later = resources.findSound("later");
    sf::Music* theme = resources.findMusic("theme");
    // Looping keeps the short tones from running out on their own, which would look like a stop to
    // the checks below.
    loop->setLoop(true);
    theme->setLoop(true);
    loop->play();
    theme->play();
    const sf::Clock clock;
    // The offset leaves zero only when the device has really begun to play. Pausing earlier could
    // give an offset of 0, and the later check could not tell resuming from restarting.
    while (loop->getPlayingOffset() == sf::Time::Zero && clock.getElapsedTime() < sf::seconds(5.0f))
    {
        sf::sleep(sf::milliseconds(5));
    }

    resources.pauseAudio();
    EXPECT_EQ(loop->getStatus(), sf::Sound::Paused);
    EXPECT_EQ(theme->getStatus(), sf::Music::Paused);
    EXPECT_EQ(idle->getStatus(), sf::Sound::Stopped);
    const sf::Time pausedAt = loop->getPlayingOffset();
    EXPECT_GT(pausedAt, sf::Time::Zero);
    // Started between pause and resume, so it is not among the sounds pauseAudio() halted and must
    // come through resumeAudio() still playing.
    later->setLoop(true);
    later->play();

    resources.resumeAudio();
    EXPECT_EQ(loop->getStatus(), sf::Sound::Playing);
    // Equality is allowed, as the device may not have moved on yet when the offset is read.
    EXPECT_GE(loop->getPlayingOffset(), pausedAt) << "resumed where it was, not from the start";
    EXPECT_EQ(theme->getStatus(), sf::Music::Playing);
    EXPECT_EQ(idle->getStatus(), sf::Sound::Stopped);
    EXPECT_EQ(later->getStatus(), sf::Sound::Playing);

    // A sound the game stops during a pause is not brought back by the resume.
    resources.pauseAudio();
    // The sound was playing when the pause took it, so a resume that simply replayed everything it
    // had paused would wrongly start it again.
    loop->stop();
    resources.resumeAudio();
    EXPECT_EQ(loop->getStatus(), sf::Sound::Stopped);

    resources.stopAudio();
    // Both loop, so only stopAudio() can have ended them. Sounds and music share the status type
    // of their SFML base class, which lets one list hold both.
    for (const sf::SoundSource::Status status : {later->getStatus(), theme->getStatus()})
    {
        EXPECT_EQ(status, sf::SoundSource::Stopped);
    }
    EXPECT_EQ(takeLog(), "");
}

TEST_F(AudioTest, UnreadableFilesStoreNothing)
{
    const std::string text = temporaryPath("text.wav");
    const std::string empty = temporaryPath("empty.wav");
    // The text is a well-formed sprite file, so it is refused for its content and not for being
    // empty or missing.
    writeFile(text, "1\n1\n1\n1\nred\n*\n");
    writeFile(empty, "");
    for (const std::string& path : {temporaryPath("missing.wav"), text, empty})
    {
        SCOPED_TRACE(path);
        EXPECT_EQ(resources.loadSound(path, "bad"), zv::AUDIO_FILE_UNREADABLE);
        // Taking the log between the two loads keeps the sound message apart from the music
        // message.
        EXPECT_EQ(takeLog(), "Unable to load sound from file");
        EXPECT_EQ(resources.loadMusic(path, "bad"), zv::AUDIO_FILE_UNREADABLE);
        EXPECT_EQ(takeLog(), "Unable to load music from file");
        EXPECT_EQ(resources.getSoundCount(), 0);
        EXPECT_EQ(resources.getMusicCount(), 0);
        EXPECT_EQ(resources.findSound("bad"), nullptr);
        EXPECT_EQ(resources.findMusic("bad"), nullptr);
    }
    std::remove(text.c_str());
    std::remove(empty.c_str());
}

TEST_F(AudioTest, FailedSoundUsesNoClipAndTheFiftyFirstIsRefused)
{
    // The failed load uses the label s0, which the loop then uses again: neither a slot nor the
    // label may remain taken, or the fiftieth load would fail.
    EXPECT_EQ(resources.loadSound(temporaryPath("missing.wav"), "s0"), zv::AUDIO_FILE_UNREADABLE);
    for (int32_t i = 0; i < zv::MAX_SOUNDS; ++i)
    {
        ASSERT_EQ(resources.loadSound(m_short, "s" + std::to_string(i)), 0) << i;
    }
    EXPECT_EQ(resources.loadSound(m_short, "s50"), zv::AUDIO_STORE_FULL);
    EXPECT_EQ(resources.getSoundCount(), zv::MAX_SOUNDS);
    // The messages carry no line break, so the two failures run together in the log.
    EXPECT_EQ(takeLog(), "Unable to load sound from fileSound array full");
    EXPECT_EQ(resources.findSound("s50"), nullptr);
    ASSERT_NE(resources.findSound("s49"), nullptr);
    // Different pointers show that each label has a sound object of its own, although all were
    // loaded from one file.
    EXPECT_NE(resources.findSound("s49"), resources.findSound("s0"));
}

TEST_F(AudioTest, FailedMusicStoresNothingAndTheFiftyFirstIsRefused)
{
    // As with sounds, a failure at m0 must leave room for all of m0 to m49.
    EXPECT_EQ(resources.loadMusic(temporaryPath("missing.wav"), "m0"), zv::AUDIO_FILE_UNREADABLE);
    for (int32_t i = 0; i < zv::MAX_MUSIC; ++i)
    {
        ASSERT_EQ(resources.loadMusic(m_short, "m" + std::to_string(i)), 0) << i;
    }
    EXPECT_EQ(resources.loadMusic(m_short, "m50"), zv::AUDIO_STORE_FULL);
    EXPECT_EQ(resources.getMusicCount(), zv::MAX_MUSIC);
    EXPECT_EQ(takeLog(), "Unable to load music from fileMusic array full");
    EXPECT_EQ(resources.findMusic("m50"), nullptr);
    ASSERT_NE(resources.findMusic("m49"), nullptr);
    EXPECT_NE(resources.findMusic("m49"), resources.findMusic("m0"));
}

TEST_F(AudioTest, FirstOfTwoUnderALabelIsFoundAndCaseMakesLabelsDiffer)
{
    ASSERT_EQ(resources.loadSound(m_long, "beep"), 0);
    // A repeated label is accepted here, where loadSprite() refuses it. Both entries take a slot,
    // and a lookup returns the one loaded first.
    ASSERT_EQ(resources.loadSound(m_short, "beep"), 0);
    ASSERT_EQ(resources.loadMusic(m_long, "theme"), 0);
    ASSERT_EQ(resources.loadMusic(m_short, "theme"), 0);
    EXPECT_EQ(resources.getSoundCount(), 2);
    EXPECT_EQ(resources.getMusicCount(), 2);
    ASSERT_NE(resources.findSound("beep"), nullptr);
    ASSERT_NE(resources.findMusic("theme"), nullptr);
    ASSERT_NE(resources.findSound("beep")->getBuffer(), nullptr);
    // The length tells the two files apart: 4410 samples for the first, 2205 for the second.
    EXPECT_EQ(resources.findSound("beep")->getBuffer()->getSampleCount(), 4410u);
    // Music is streamed and has no buffer to count, so its duration serves instead: 4410 / 44100 =
    // 0.1 s.
    EXPECT_NEAR(resources.findMusic("theme")->getDuration().asSeconds(), 0.1, 1e-4);

    EXPECT_EQ(resources.findSound("Beep"), nullptr);
    EXPECT_EQ(resources.findMusic("Theme"), nullptr);
    // "Beep" now finds the short tone although two sounds named "beep" were stored before it, so
    // lookups do not ignore case.
    ASSERT_EQ(resources.loadSound(m_short, "Beep"), 0);
    ASSERT_EQ(resources.loadMusic(m_short, "Theme"), 0);
    ASSERT_NE(resources.findSound("Beep"), nullptr);
    ASSERT_NE(resources.findMusic("Theme"), nullptr);
    ASSERT_NE(resources.findSound("Beep")->getBuffer(), nullptr);
    EXPECT_EQ(resources.findSound("Beep")->getBuffer()->getSampleCount(), 2205u);
    EXPECT_NEAR(resources.findMusic("Theme")->getDuration().asSeconds(), 0.05, 1e-4);
    EXPECT_EQ(takeLog(), "");
}

} // namespace
