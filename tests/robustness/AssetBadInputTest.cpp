// SPDX-License-Identifier: MIT
// Missing and broken game assets, and audio stores filled past their capacity: each costs only
// its own entry, is logged as the loaders say, and the game goes on.
#include "AudioFileCheck.h"
#include "GameAssets.h"
#include "Level.h"
#include "ResourceManager.h"
#include "RobustnessSupport.h"
#include "WorldManager.h"

#include <SFML/Audio/InputSoundFile.hpp>
#include <SFML/Audio/Music.hpp>
#include <SFML/Audio/Sound.hpp>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace
{

using zvtest::RobustnessTest;

struct MissingAsset
{
    const char* file; // relative to the run folder
    int32_t sprites;
    int32_t music;
    int32_t sounds;
    const char* logged;
};

const MissingAsset MISSING_ASSETS[] = {
    {"sprites/player-spr.txt", 7, 2, 3, ""},
    {"sprites/goal-spr.txt", 7, 2, 3, ""},
    {"sprites/title-splash-spr.txt", 7, 2, 3, ""},
    {"sprites/winner-splash-spr.txt", 7, 2, 3, ""},
    {"sprites/guard-sprite.txt", 7, 2, 3, ""},
    {"sprites/camera-spr.txt", 7, 2, 3, ""},
    {"sprites/vision.txt", 7, 2, 3, ""},
    {"sprites/player-walk-spr.txt", 7, 2, 3, ""},
    {"music/ingame.ogg", 8, 1, 3, "Unable to load music from file"},
    {"music/title.ogg", 8, 1, 3, "Unable to load music from file"},
    {"sounds/step.wav", 8, 2, 2, "Unable to load sound from file"},
    {"sounds/door.wav", 8, 2, 2, "Unable to load sound from file"},
    {"sounds/caught.wav", 8, 2, 2, "Unable to load sound from file"},
    {"sprites", 0, 2, 3, ""},
    {"music", 8, 0, 3, "Unable to load music from fileUnable to load music from file"},
    {"sounds", 8, 2, 0, "Unable to load sound from fileUnable to load sound from fileUnable to load sound from file"},
};

// A working directory holding links to every file of the run folder but one.
std::string runFolderWithout(const std::string& missing)
{
    namespace fs = std::filesystem;
    const fs::path run(ZV_RUN_DIR);
    const std::string folder = zvtest::makeFolder("assets-without");
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(run))
    {
        const fs::path relative = fs::relative(entry.path(), run);
        const std::string name = relative.generic_string();
        if (name == missing || name.rfind(missing + "/", 0) == 0)
        {
            continue;
        }
        std::error_code error;
        if (entry.is_directory())
        {
            fs::create_directories(folder / relative, error);
        }
        else
        {
            fs::create_symlink(entry.path(), folder / relative, error);
        }
    }
    return folder;
}

void PrintTo(const MissingAsset& asset, std::ostream* out)
{
    *out << asset.file;
}

class MissingAssetTest : public RobustnessTest, public ::testing::WithParamInterface<MissingAsset>
{
};

TEST_P(MissingAssetTest, CostsOnlyItsOwnEntry)
{
    const MissingAsset& row = GetParam();
    const std::string folder = runFolderWithout(row.file);
    ASSERT_EQ(chdir(folder.c_str()), 0);
    loadGameAssets();
    zv::ResourceManager& resources = zv::ResourceManager::instance();
    EXPECT_EQ(resources.getSpriteCount(), row.sprites);
    EXPECT_EQ(resources.getMusicCount(), row.music);
    EXPECT_EQ(resources.getSoundCount(), row.sounds);
    EXPECT_EQ(takeLog(), row.logged);

    // The game goes on: a level starts, with or without its music, and runs.
    new Level();
    zvtest::playSteps(100);
    zv::WorldManager::instance().stop();
    if (sf::Music* music = resources.findMusic("ingame"))
    {
        music->stop();
    }
    ASSERT_EQ(chdir(ZV_RUN_DIR), 0);
    zvtest::removeFolder(folder);
}

std::string assetName(const ::testing::TestParamInfo<MissingAsset>& info)
{
    std::string name = info.param.file;
    for (char& character : name)
    {
        if (!std::isalnum(static_cast<unsigned char>(character)))
        {
            character = '_';
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(GameAssets, MissingAssetTest, ::testing::ValuesIn(MISSING_ASSETS), assetName);

struct AudioCase
{
    const char* name;
    std::string content;
    bool exists; // whether the file is there at all

    std::set<int> results;
    // Why the sound is refused before the audio library sees it; empty when the library's own
    // refusal ("Unable to load sound from file") is logged.
    std::string soundRefusal;
};

std::string shippedSound()
{
    return zvtest::readFile(std::string(ZV_RUN_DIR) + "/sounds/step.wav");
}

std::vector<AudioCase> audioCases()
{
    const std::string wav = shippedSound();
    std::string garbage;
    for (int i = 0; i < 4096; ++i)
    {
        garbage.push_back(static_cast<char>(i * 13 % 251));
    }
    return {
        {"missing file", "", false, {zv::AUDIO_FILE_UNREADABLE}, ""},
        {"empty file", "", true, {zv::AUDIO_FILE_UNREADABLE}, ""},
        {"text file", "this is not a sound\n", true, {zv::AUDIO_FILE_UNREADABLE}, ""},
        {"binary garbage", garbage, true, {zv::AUDIO_FILE_UNREADABLE}, ""},
        // A sound is decoded whole: samples its header claims past the file's end are refused
        // before any room is made for them. Music streams what there is.
        {"header only",
         wav.substr(0, 44),
         true,
         {zv::AUDIO_LOADED, zv::AUDIO_FILE_UNREADABLE},
         "its header claims 22050 bytes of samples, more than the 0 that follow it"},
        {"cut in the middle of the samples",
         wav.substr(0, wav.size() / 2 + 1),
         true,
         {zv::AUDIO_LOADED, zv::AUDIO_FILE_UNREADABLE},
         "its header claims 22050 bytes of samples, more than the " + std::to_string(wav.size() / 2 + 1 - 44) +
             " that follow it"},
        // Short by less than the header: the samples are measured from where they start.
        {"short by one byte",
         wav.substr(0, wav.size() - 1),
         true,
         {zv::AUDIO_LOADED, zv::AUDIO_FILE_UNREADABLE},
         "its header claims 22050 bytes of samples, more than the " + std::to_string(wav.size() - 1 - 44) +
             " that follow it"},
    };
}

TEST_F(RobustnessTest, BrokenSoundAndMusicFilesAreRefusedAndLogged)
{
    ASSERT_GT(shippedSound().size(), 44u);
    zv::ResourceManager& resources = zv::ResourceManager::instance();
    const std::string path = zvtest::temporaryPath("bad.wav");
    const std::string good = std::string(ZV_RUN_DIR) + "/sounds/step.wav";
    for (const AudioCase& row : audioCases())
    {
        SCOPED_TRACE(row.name);
        std::remove(path.c_str());
        if (row.exists)
        {
            zvtest::writeFile(path, row.content);
        }
        const int32_t sounds = resources.getSoundCount();
        const int sound = resources.loadSound(path, "bad sound");
        EXPECT_EQ(row.results.count(sound), 1u) << "sound result " << sound;
        if (!row.soundRefusal.empty())
        {
            EXPECT_EQ(sound, zv::AUDIO_FILE_UNREADABLE);
        }
        const std::string soundLog = row.soundRefusal.empty()
                                         ? "Unable to load sound from file"
                                         : "Unable to load sound from file " + path + ": " + row.soundRefusal + "\n";
        EXPECT_EQ(takeLog(), sound == zv::AUDIO_LOADED ? "" : soundLog);
        EXPECT_EQ(resources.getSoundCount(), sounds + (sound == zv::AUDIO_LOADED ? 1 : 0));
        if (sf::Sound* played = resources.findSound("bad sound"))
        {
            played->play();
            played->stop();
        }

        const int32_t tracks = resources.getMusicCount();
        const int music = resources.loadMusic(path, "bad music");
        EXPECT_EQ(row.results.count(music), 1u) << "music result " << music;
        EXPECT_EQ(takeLog(), music == zv::AUDIO_LOADED ? "" : "Unable to load music from file");
        EXPECT_EQ(resources.getMusicCount(), tracks + (music == zv::AUDIO_LOADED ? 1 : 0));
        if (sf::Music* played = resources.findMusic("bad music"))
        {
            played->play();
            played->stop();
        }
    }
    // A failed load used no clip: the good file still finds room.
    EXPECT_EQ(resources.loadSound(good, "good"), zv::AUDIO_LOADED);
    EXPECT_NE(resources.findSound("good"), nullptr);
    std::remove(path.c_str());
}

std::string littleEndian(uint64_t value, int32_t bytes)
{
    std::string text;
    for (int32_t i = 0; i < bytes; ++i)
    {
        text.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    }
    return text;
}

// A 1 KB WAV file whose header claims what it is told.
std::string wavClaiming(uint32_t channels, uint32_t rate)
{
    std::string wav = "RIFF" + littleEndian(1016, 4) + "WAVEfmt " + littleEndian(16, 4) + littleEndian(1, 2) +
                      littleEndian(channels, 2) + littleEndian(rate, 4) +
                      littleEndian(uint64_t{rate} * channels * 2, 4) + littleEndian(channels * 2, 2) +
                      littleEndian(16, 2) + "data" + littleEndian(980, 4);
    return wav + std::string(1024 - wav.size(), '\0');
}

// The first page of an OGG stream: a Vorbis identification header claiming these channels.
std::string oggClaiming(uint32_t channels)
{
    std::string packet =
        "\x01vorbis" + littleEndian(0, 4) + littleEndian(channels, 1) + littleEndian(44100, 4) + std::string(14, '\0');
    return "OggS" + std::string(1, '\0') + std::string(1, '\x02') + std::string(16, '\0') + std::string(4, '\0') +
           littleEndian(1, 1) + littleEndian(packet.size(), 1) + packet;
}

// A FLAC stream's STREAMINFO claiming this many samples of 44.1 kHz stereo.
std::string flacClaiming(uint64_t frames)
{
    std::string info(34, '\0');
    const uint64_t packed = (uint64_t{44100} << 44) | (uint64_t{1} << 41) | (uint64_t{15} << 36) | frames;
    for (int32_t i = 0; i < 8; ++i)
    {
        info[static_cast<size_t>(10 + i)] = static_cast<char>((packed >> (8 * (7 - i))) & 0xff);
    }
    return "fLaC" + std::string(1, '\x80') + littleEndian(0, 2) + std::string(1, '\x22') + info;
}

// Files that are not what they seem in place of a sound or a piece of music: refused before the
// audio library sees them, which would wait for ever on a FIFO, read /dev/zero or a 1 GB file to
// its end (15 s), and make room for the samples and channels a header claims (6 GB for a 1 KB
// WAV claiming 65535 channels at 4 GHz).
TEST_F(RobustnessTest, AudioFilesThatAreNotWhatTheySeemAreRefusedUnread)
{
    struct Case
    {
        std::string name;
        zvtest::OddFile odd;      // when content is empty
        std::string content;      // written as the file
        std::string refusal;      // why both are refused; empty: the library's refusal is logged
        std::string soundRefusal; // when only the sound is refused
    };
    const std::string notRegular = "not a regular file";
    std::vector<Case> cases;
    for (const zvtest::OddFileCase& odd : zvtest::oddFiles())
    {
        const bool large = odd.kind == zvtest::OddFile::HugeSparse || odd.kind == zvtest::OddFile::LineFeeds;
        cases.push_back({odd.name, odd.kind, "", large ? "" : notRegular, ""});
    }
    cases.push_back({"WAV claiming 65535 channels at 4 GHz",
                     {},
                     wavClaiming(65535, 4000000000u),
                     "its header claims 65535 channels (1 to 8 are played)",
                     ""});
    cases.push_back({"WAV claiming no channels",
                     {},
                     wavClaiming(0, 44100),
                     "its header claims 0 channels (1 to 8 are played)",
                     ""});
    cases.push_back({"WAV claiming 4 GHz",
                     {},
                     wavClaiming(2, 4000000000u),
                     "its header claims 4000000000 samples per second (1 to 384000 are played)",
                     ""});
    cases.push_back(
        {"OGG claiming 200 channels", {}, oggClaiming(200), "its header claims 200 channels (1 to 8 are played)", ""});
    cases.push_back({"FLAC claiming 2^35 samples",
                     {},
                     flacClaiming(uint64_t{1} << 35),
                     "",
                     "its header claims 68719476736 samples, more than the 57600000 a sound may hold"});

    zv::ResourceManager& resources = zv::ResourceManager::instance();
    const std::string path = zvtest::temporaryPath("odd-audio");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.content.empty())
        {
            ASSERT_TRUE(zvtest::makeOddFile(c.odd, path));
        }
        else
        {
            zvtest::writeFile(path, c.content);
        }
        const std::string soundWhy = c.refusal.empty() ? c.soundRefusal : c.refusal;
        EXPECT_EQ(resources.loadSound(path, "odd"), zv::AUDIO_FILE_UNREADABLE);
        EXPECT_EQ(takeLog(), soundWhy.empty() ? "Unable to load sound from file"
                                              : "Unable to load sound from file " + path + ": " + soundWhy + "\n");
        if (c.soundRefusal.empty())
        {
            EXPECT_EQ(resources.loadMusic(path, "odd"), zv::AUDIO_FILE_UNREADABLE);
            EXPECT_EQ(takeLog(), c.refusal.empty()
                                     ? "Unable to load music from file"
                                     : "Unable to load music from file " + path + ": " + c.refusal + "\n");
        }
    }
    std::filesystem::remove_all(path);
    EXPECT_EQ(resources.getSoundCount(), 0);
    EXPECT_EQ(resources.findMusic("odd"), nullptr);
}

// Reads a file to its end through the audio library's reader, the one a piece of music streams
// through; the samples it gave.
uint64_t decodeToTheEnd(const std::string& path)
{
    sf::InputSoundFile file;
    if (!file.openFromFile(path))
    {
        return 0;
    }
    std::vector<sf::Int16> chunk(4096);
    uint64_t total = 0;
    for (uint64_t count = 1; count > 0; total += count)
    {
        count = file.read(chunk.data(), chunk.size());
    }
    return total;
}

// The shipped music as Ogg Vorbis, broken as a download, a disk or a hand can break it: what the
// check refuses is refused with its reason, what the decoder cannot open with the loader's own
// message, and what either lets through plays what it holds, read to its end without a fault.
TEST_F(RobustnessTest, BrokenOggMusicIsRefusedOrPlaysWhatItHolds)
{
    const std::string ogg = zvtest::readFile(std::string(ZV_RUN_DIR) + "/music/title.ogg");
    ASSERT_GT(ogg.size(), 100000u);
    ASSERT_EQ(ogg.compare(0, 4, "OggS"), 0);
    std::string wrongMagic = ogg;
    wrongMagic[3] = 'T';
    std::string damaged = ogg;
    for (size_t i = ogg.size() / 2; i < ogg.size() / 2 + 2000; ++i)
    {
        damaged[i] = static_cast<char>(i * 7 % 251);
    }
    std::string garbageTail = ogg;
    for (int i = 0; i < 70000; ++i)
    {
        garbageTail.push_back(static_cast<char>(i * 13 % 251));
    }
    const size_t firstPage = 27 + static_cast<unsigned char>(ogg[26]) + static_cast<unsigned char>(ogg[27]);
    const int64_t tooLarge = zv::MAX_OGG_FILE_BYTES + 1;

    struct Case
    {
        const char* name;
        std::string content;
        int64_t size;        // when larger than the content: the file is made this long, sparse
        int music;           // loadMusic's result
        std::string refusal; // why the check refuses it; empty: the loader's own message
        bool playsSome;      // decoded to its end, it gives samples
    };
    const std::string noLastPage = "it has no last page to tell its length";
    const Case cases[] = {
        {"empty", "", 0, zv::AUDIO_FILE_UNREADABLE, "", false},
        {"wrong magic", wrongMagic, 0, zv::AUDIO_FILE_UNREADABLE, "", false},
        {"cut after its first page", ogg.substr(0, firstPage), 0, zv::AUDIO_FILE_UNREADABLE, "", false},
        {"cut in the middle of its headers", ogg.substr(0, firstPage + 100), 0, zv::AUDIO_FILE_UNREADABLE, "", false},
        {"cut in half", ogg.substr(0, ogg.size() / 2), 0, zv::AUDIO_LOADED, "", true},
        {"damaged in the middle", damaged, 0, zv::AUDIO_LOADED, "", true},
        {"garbage after its end", garbageTail, 0, zv::AUDIO_FILE_UNREADABLE, noLastPage, false},
        {"larger than an OGG file may be", ogg.substr(0, 4096), tooLarge, zv::AUDIO_FILE_UNREADABLE,
         "it is " + std::to_string(tooLarge) + " bytes, more than the " + std::to_string(zv::MAX_OGG_FILE_BYTES) +
             " an OGG file may be",
         false},
    };
    zv::ResourceManager& resources = zv::ResourceManager::instance();
    const std::string path = zvtest::temporaryPath("bad.ogg");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        zvtest::writeFile(path, c.content);
        if (c.size > static_cast<int64_t>(c.content.size()))
        {
            std::filesystem::resize_file(path, static_cast<uintmax_t>(c.size));
        }
        const std::string label = std::string("bad ") + c.name;
        EXPECT_EQ(resources.loadMusic(path, label), c.music);
        EXPECT_EQ(takeLog(), c.music == zv::AUDIO_LOADED ? ""
                             : c.refusal.empty()         ? "Unable to load music from file"
                                                 : "Unable to load music from file " + path + ": " + c.refusal + "\n");
        if (sf::Music* music = resources.findMusic(label))
        {
            music->setLoop(true);
            music->play();
            music->stop();
        }
        if (c.music == zv::AUDIO_LOADED)
        {
            const uint64_t samples = decodeToTheEnd(path);
            EXPECT_EQ(samples > 0, c.playsSome) << samples << " samples";
        }
    }
    std::filesystem::remove(path);
}

TEST_F(RobustnessTest, The51stSoundAndMusicAreRefused)
{
    zv::ResourceManager& resources = zv::ResourceManager::instance();
    const std::string sound = std::string(ZV_RUN_DIR) + "/sounds/step.wav";
    const std::string music = std::string(ZV_RUN_DIR) + "/music/title.ogg";
    for (int32_t i = 0; i < zv::MAX_SOUNDS; ++i)
    {
        ASSERT_EQ(resources.loadSound(sound, "sound" + std::to_string(i)), zv::AUDIO_LOADED);
    }
    for (int32_t i = 0; i < zv::MAX_MUSIC; ++i)
    {
        ASSERT_EQ(resources.loadMusic(music, "music" + std::to_string(i)), zv::AUDIO_LOADED);
    }
    EXPECT_EQ(resources.loadSound(sound, "one too many"), zv::AUDIO_STORE_FULL);
    EXPECT_EQ(resources.loadMusic(music, "one too many"), zv::AUDIO_STORE_FULL);
    EXPECT_EQ(resources.getSoundCount(), zv::MAX_SOUNDS);
    EXPECT_EQ(resources.getMusicCount(), zv::MAX_MUSIC);
    EXPECT_EQ(resources.findSound("one too many"), nullptr);
    EXPECT_EQ(resources.findMusic("one too many"), nullptr);
    EXPECT_EQ(takeLog(), "Sound array fullMusic array full");
    // What was loaded still plays.
    resources.findSound("sound49")->play();
    resources.findMusic("music49")->play();
    resources.findMusic("music49")->stop();
}

} // namespace
