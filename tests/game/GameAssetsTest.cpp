// SPDX-License-Identifier: MIT
#include "GameAssets.h"

#include "Frame.h"
#include "LogManager.h"
#include "ResourceManager.h"
#include "RunFolder.h"
#include "Sprite.h"
#include "TestSupport.h"

#include <SFML/Audio/Music.hpp>
#include <SFML/Audio/Sound.hpp>
#include <SFML/Audio/SoundBuffer.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// Checks what loadGameAssets() leaves in the shared ResourceManager and what it writes to the log.
// The main fixture builds a throwaway run folder, makes it the working directory and starts the
// log there. A test then rearranges the music files, loads, and reads the result back by label.
// Tones of different lengths make a track's duration show which file it came from. The log, the
// resources and the working directory belong to the whole process, so set-up and tear-down must
// stay paired. The last test skips the fixture and loads the staged files themselves.
struct Entry
{
    const char* label;
    const char* file;
    int32_t samples; // for music and sounds: the length of the tone written there, so each file is told apart
};

const std::vector<Entry> SPRITES = {
    {"player", "sprites/player-spr.txt", 0},
    {"goal", "sprites/goal-spr.txt", 0},
    {"titleSplash", "sprites/title-splash-spr.txt", 0},
    {"winSplash", "sprites/winner-splash-spr.txt", 0},
    {"guard", "sprites/guard-sprite.txt", 0},
    {"camera", "sprites/camera-spr.txt", 0},
    {"vision", "sprites/vision.txt", 0},
    {"walk", "sprites/player-walk-spr.txt", 0},
};
// At 44100 samples a second these last 0.1 s and 0.05 s. The tests write their ingame.wav with
// 6615 samples, 0.15 s, so it cannot be mistaken for either track.
const std::vector<Entry> MUSIC = {{"ingame", "music/ingame.ogg", 4410}, {"title", "music/title.ogg", 2205}};
const std::vector<Entry> SOUNDS = {
    {"step", "sounds/step.wav", 441}, {"door", "sounds/door.wav", 882}, {"caught", "sounds/caught.wav", 1323}};

// A run folder of its own in a temporary directory, made the working directory: the game's
// shipped sprites from the staged run folder and short tones of distinct lengths for the music
// (Ogg Vorbis) and the sounds (WAV).
class GameAssetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Taken before anything that can fail: gtest runs TearDown() even after a fatal failure in
        // SetUp(), and TearDown() goes back to this directory.
        m_previous = fs::current_path();
        // Clears what an interrupted run may have left. The copy below has no overwrite option, so
        // sprites already in place would make it throw.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "music");
        fs::create_directories(m_folder / "sounds");
        fs::copy(fs::path(ZV_RUN_DIR) / "sprites", m_folder / "sprites", fs::copy_options::recursive);
        for (const Entry& entry : MUSIC)
        {
            ASSERT_TRUE(zvtest::writeToneOgg((m_folder / entry.file).string(), 440.0, entry.samples));
        }
        for (const Entry& entry : SOUNDS)
        {
            zvtest::writeToneWav((m_folder / entry.file).string(), 440.0, entry.samples);
        }
        // From here on a relative name such as music/ingame.ogg means the file in m_folder; the
        // tests rely on that when they remove or replace it.
        fs::current_path(m_folder);
        zv::LogManager::instance().setPath((m_folder / "zorvane.log").string());
        ASSERT_EQ(zv::LogManager::instance().start(), 0);
    }

    void TearDown() override
    {
        // Tear-down runs in reverse: the log stops before its file is deleted, and the process
        // leaves m_folder before the folder goes, so the next test does not start in a directory
        // that no longer exists.
        zv::LogManager::instance().stop();
        fs::current_path(m_previous);
        fs::remove_all(m_folder);
    }

    // Returns the whole log text so far. Logging is stopped for the read and started again
    // afterwards, so the fixture still has a running log to stop at the end.
    std::string takeLog()
    {
        zv::LogManager& log = zv::LogManager::instance();
        log.stop();
        const std::string text = zvtest::readFile((m_folder / "zorvane.log").string());
        log.start();
        return text;
    }

    // Every label of the table holds what its own file holds.
    void expectEachLabelHoldsItsFile(const std::string& missingSprite)
    {
        for (const Entry& entry : SPRITES)
        {
            SCOPED_TRACE(entry.label);
            const zv::Sprite* sprite = resources.findSprite(entry.label);
            if (entry.label == missingSprite)
            {
                EXPECT_EQ(sprite, nullptr);
                continue;
            }
            ASSERT_NE(sprite, nullptr);
            const std::string copy = std::string(entry.label) + " copy";
            ASSERT_EQ(resources.loadSprite(entry.file, copy), 0);
            const zv::Sprite* expected = resources.findSprite(copy);
            EXPECT_EQ(sprite->getWidth(), expected->getWidth());
            EXPECT_EQ(sprite->getHeight(), expected->getHeight());
            EXPECT_EQ(sprite->getColour(), expected->getColour());
            EXPECT_EQ(sprite->getSlowdown(), expected->getSlowdown());
            ASSERT_EQ(sprite->getFrameCount(), expected->getFrameCount());
            EXPECT_GT(sprite->getFrameCount(), 0);
            for (int32_t f = 0; f < sprite->getFrameCount(); ++f)
            {
                EXPECT_EQ(sprite->getFrame(f).getCharacters(), expected->getFrame(f).getCharacters());
            }
        }
        for (const Entry& entry : MUSIC)
        {
            SCOPED_TRACE(entry.label);
            const sf::Music* music = resources.findMusic(entry.label);
            ASSERT_NE(music, nullptr);
            EXPECT_NEAR(music->getDuration().asSeconds(), entry.samples / 44100.0, 1e-4);
        }
        for (const Entry& entry : SOUNDS)
        {
            SCOPED_TRACE(entry.label);
            const sf::Sound* sound = resources.findSound(entry.label);
            ASSERT_NE(sound, nullptr);
            ASSERT_NE(sound->getBuffer(), nullptr);
            EXPECT_EQ(sound->getBuffer()->getSampleCount(), static_cast<uint64_t>(entry.samples));
        }
    }

    zv::ResourceManager& resources = zv::ResourceManager::instance();

protected:
    fs::path m_previous;
    const fs::path m_folder = zvtest::temporaryPath("run");
};

// Gives -1 for a track that was not loaded, a value no real duration can have, so one EXPECT_NEAR
// covers both a loaded and an absent track.
double secondsOf(const sf::Music* music)
{
    return music == nullptr ? -1.0 : static_cast<double>(music->getDuration().asSeconds());
}

// The state of music/ingame.ogg when the assets are loaded. Broken means the file exists and
// starts like an Ogg stream but cannot be decoded, which the log must tell apart from Missing.
enum class Ogg
{
    Good,
    Broken,
    Missing,
};

struct OlderMusicCase
{
    const char* name;
    Ogg ogg;
    bool wav;
    int32_t samples; // what the ingame track then holds; 0 for nothing
    // The complete log expected, compared exactly; empty means that nothing may be logged.
    const char* logged;
};

// The sample count names the winner: 4410 is the .ogg, 6615 the .wav. In the third case the load
// error has no line end, so the next message follows it directly on the same line.
const OlderMusicCase OLDER_MUSIC_CASES[] = {
    {"BothThere", Ogg::Good, true, 4410, ""},
    {"OnlyTheWav", Ogg::Missing, true, 6615,
     "Music ingame: playing music/ingame.wav instead of music/ingame.ogg, which is not there\n"},
    {"ABrokenOggBesideTheWav", Ogg::Broken, true, 6615,
     "Unable to load music from fileMusic ingame: playing music/ingame.wav instead of music/ingame.ogg, which "
     "cannot be played\n"},
    {"ABrokenOggAlone", Ogg::Broken, false, 0, "Unable to load music from file"},
    {"Neither", Ogg::Missing, false, 0, "Unable to load music from file"},
};

// gtest finds this by argument type and prints the case's name in failure messages instead of its
// raw bytes.
void PrintTo(const OlderMusicCase& c, std::ostream* out)
{
    *out << c.name;
}

class OlderMusicTest : public GameAssetsTest, public ::testing::WithParamInterface<OlderMusicCase>
{
};

// A folder made for a version that shipped the music as WAV, or a player's own music under the
// older name: the .wav plays when there is no .ogg that plays, and the log says which and why.
TEST_P(OlderMusicTest, TheWavPlaysWhenNoOggDoes)
{
    const OlderMusicCase& c = GetParam();
    // SetUp() wrote a good .ogg, so it goes first; the Missing case then needs no branch of its
    // own.
    fs::remove("music/ingame.ogg");
    if (c.ogg == Ogg::Good)
    {
        ASSERT_TRUE(zvtest::writeToneOgg("music/ingame.ogg", 440.0, 4410));
    }
    else if (c.ogg == Ogg::Broken)
    {
        zvtest::writeFile("music/ingame.ogg", "OggS and then nothing a decoder could read");
    }
    if (c.wav)
    {
        zvtest::writeToneWav("music/ingame.wav", 440.0, 6615);
    }
    loadGameAssets();
    EXPECT_EQ(takeLog(), c.logged);
    // The title track is untouched and loads in every case, so the count is 2 with an ingame track
    // and 1 without.
    EXPECT_EQ(resources.getMusicCount(), c.samples > 0 ? 2 : 1);
    // For 6615 samples this expects 0.15 s. The tolerance of 0.0001 s is about 4 samples, far
    // below the 2205 that separate the .wav from the .ogg.
    EXPECT_NEAR(secondsOf(resources.findMusic("ingame")), c.samples > 0 ? c.samples / 44100.0 : -1.0, 1e-4);
    EXPECT_NEAR(secondsOf(resources.findMusic("title")), 2205 / 44100.0, 1e-4);
}

// Becomes the last part of the test's name, so the case names must be unique and made of letters
// and digits.
std::string olderMusicName(const ::testing::TestParamInfo<OlderMusicCase>& param)
{
    return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(GameAssets, OlderMusicTest, ::testing::ValuesIn(OLDER_MUSIC_CASES), olderMusicName);

// The parameter is the folder under the test's home that holds the player's file. It must match a
// directory that the test assigns to an XDG variable, here data or state.
class OwnMusicTest : public GameAssetsTest, public ::testing::WithParamInterface<const char*>
{
};

// An installed game: a player who put their own music/ingame.wav in their data folder (or, as
// older versions kept the player's files, in the state folder) keeps hearing it over the
// installed .ogg.
TEST_P(OwnMusicTest, APlayersOwnWavWinsOverTheInstalledOgg)
{
    const fs::path home = m_folder / "home";
    const fs::path elsewhere = m_folder / "elsewhere";
    fs::create_directories(m_folder / "levels");
    // The file handed to choose() below as the one to look for; m_folder plays the installed game.
    zvtest::writeFile((m_folder / "levels/names.txt").string(), "One");
    fs::create_directories(home / GetParam() / "zorvane/music");
    fs::create_directories(elsewhere);
    const fs::path wav = home / GetParam() / "zorvane/music/ingame.wav";
    zvtest::writeToneWav(wav.string(), 440.0, 6615);
    // An empty directory, so the installed music cannot be found simply by its relative name.
    fs::current_path(elsewhere);
    zvtest::SavedEnvironment saved({"HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"});
    // All four variables point into the test's own folder, which keeps the real home of whoever
    // runs the tests out of the search.
    zvtest::SavedEnvironment::set("HOME", home.c_str());
    zvtest::SavedEnvironment::set("XDG_STATE_HOME", (home / "state").c_str());
    zvtest::SavedEnvironment::set("XDG_CONFIG_HOME", (home / "config").c_str());
    zvtest::SavedEnvironment::set("XDG_DATA_HOME", (home / "data").c_str());
    std::string error;
    ASSERT_EQ(zv::RunFolder::current().choose("zorvane", m_folder.string(), "levels/names.txt", error), 0) << error;

    loadGameAssets();
    // Here the .ogg is present and playable, so the message gives no reason after the file name,
    // and both paths are full ones.
    EXPECT_EQ(takeLog(), "Music ingame: playing " + wav.string() + " instead of " +
                             (m_folder / "music/ingame.ogg").string() + "\n");
    EXPECT_NEAR(secondsOf(resources.findMusic("ingame")), 6615 / 44100.0, 1e-4);
    EXPECT_NEAR(secondsOf(resources.findMusic("title")), 2205 / 44100.0, 1e-4);
    // The chosen run folder is held outside the fixture and would otherwise carry over into later
    // tests.
    zv::RunFolder::current().reset();
    fs::current_path(m_folder);
}

// Without a name generator gtest numbers the cases: 0 is data, 1 is state.
INSTANTIATE_TEST_SUITE_P(GameAssets, OwnMusicTest, ::testing::Values("data", "state"));

} // namespace

namespace
{

// The files the game ships, in the staged run folder (the working directory of every test).
TEST(ShippedAssets, AllThirteenLoadWithNothingLogged)
{
    const std::string logPath = zvtest::temporaryPath("shipped.log");
    zv::LogManager& log = zv::LogManager::instance();
    log.setPath(logPath);
    ASSERT_EQ(log.start(), 0);
    loadGameAssets();
    // Stopped before the log file is read below.
    log.stop();
    zv::ResourceManager& resources = zv::ResourceManager::instance();
    // 8 sprites, 2 music tracks and 3 sounds make the thirteen. The empty log adds that no file
    // failed to load and no .wav stood in for an .ogg.
    EXPECT_EQ(resources.getSpriteCount(), 8);
    EXPECT_EQ(resources.getMusicCount(), 2);
    EXPECT_EQ(resources.getSoundCount(), 3);
    EXPECT_EQ(zvtest::readFile(logPath), "");
    for (const char* label : {"player", "walk", "guard"})
    {
        SCOPED_TRACE(label);
        const zv::Sprite* sprite = resources.findSprite(label);
        ASSERT_NE(sprite, nullptr);
        // Standing and walking share one collision box, and corridors are designed for it.
        EXPECT_EQ(sprite->getWidth(), 3);
        EXPECT_EQ(sprite->getHeight(), 2);
    }
    std::remove(logPath.c_str());
}

} // namespace
