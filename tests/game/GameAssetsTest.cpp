// SPDX-License-Identifier: MIT
#include "GameAssets.h"

#include "Frame.h"
#include "LogManager.h"
#include "ResourceManager.h"
#include "Sprite.h"
#include "TestSupport.h"

#include <SFML/Audio/Music.hpp>
#include <SFML/Audio/Sound.hpp>
#include <SFML/Audio/SoundBuffer.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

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
    {"vision", "sprites/vision.txt", 0},
    {"walk", "sprites/player-walk-spr.txt", 0},
};
const std::vector<Entry> MUSIC = {{"ingame", "music/ingame.wav", 4410}, {"title", "music/title.wav", 2205}};
const std::vector<Entry> SOUNDS = {
    {"step", "sounds/step.wav", 441}, {"door", "sounds/door.wav", 882}, {"caught", "sounds/caught.wav", 1323}};

// A run folder of its own in a temporary directory, made the working directory: the game's
// shipped sprites from the staged run folder and short tones of distinct lengths for the WAVs.
class GameAssetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = fs::current_path();
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "music");
        fs::create_directories(m_folder / "sounds");
        fs::copy(fs::path(ZV_RUN_DIR) / "sprites", m_folder / "sprites", fs::copy_options::recursive);
        for (const std::vector<Entry>* entries : {&MUSIC, &SOUNDS})
        {
            for (const Entry& entry : *entries)
            {
                zvtest::writeToneWav((m_folder / entry.file).string(), 440.0, entry.samples);
            }
        }
        fs::current_path(m_folder);
        zv::LogManager::instance().setPath((m_folder / "zorvane.log").string());
        ASSERT_EQ(zv::LogManager::instance().start(), 0);
    }

    void TearDown() override
    {
        zv::LogManager::instance().stop();
        fs::current_path(m_previous);
        fs::remove_all(m_folder);
    }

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

private:
    fs::path m_previous;
    const fs::path m_folder = zvtest::temporaryPath("run");
};

TEST_F(GameAssetsTest, LoadsTheWholeTableQuietly)
{
    loadGameAssets();
    EXPECT_EQ(resources.getSpriteCount(), 7);
    EXPECT_EQ(resources.getMusicCount(), 2);
    EXPECT_EQ(resources.getSoundCount(), 3);
    EXPECT_EQ(takeLog(), "");
    expectEachLabelHoldsItsFile("");
}

TEST_F(GameAssetsTest, MissingVisionSpriteCostsOnlyItsOwnEntry)
{
    fs::remove("sprites/vision.txt");
    loadGameAssets();
    EXPECT_EQ(resources.getSpriteCount(), 6);
    EXPECT_EQ(resources.getMusicCount(), 2);
    EXPECT_EQ(resources.getSoundCount(), 3);
    EXPECT_EQ(takeLog(), "");
    expectEachLabelHoldsItsFile("vision");
}

TEST_F(GameAssetsTest, SecondCallAddsOnlyAudioCopiesAndFindsKeepTheFirst)
{
    loadGameAssets();
    std::vector<const void*> first;
    for (const Entry& entry : MUSIC)
    {
        first.push_back(resources.findMusic(entry.label));
    }
    for (const Entry& entry : SOUNDS)
    {
        first.push_back(resources.findSound(entry.label));
    }
    std::vector<const zv::Sprite*> sprites;
    for (const Entry& entry : SPRITES)
    {
        sprites.push_back(resources.findSprite(entry.label));
    }

    loadGameAssets();
    EXPECT_EQ(resources.getSpriteCount(), 7);
    EXPECT_EQ(resources.getMusicCount(), 4);
    EXPECT_EQ(resources.getSoundCount(), 6);
    EXPECT_EQ(takeLog(), "Sprite player is already loadedSprite goal is already loadedSprite titleSplash is already "
                         "loadedSprite winSplash is already loadedSprite guard is already loadedSprite vision is "
                         "already loadedSprite walk is already loaded");

    std::vector<const void*> again;
    for (const Entry& entry : MUSIC)
    {
        again.push_back(resources.findMusic(entry.label));
    }
    for (const Entry& entry : SOUNDS)
    {
        again.push_back(resources.findSound(entry.label));
    }
    EXPECT_EQ(again, first);
    for (size_t i = 0; i < SPRITES.size(); ++i)
    {
        EXPECT_EQ(resources.findSprite(SPRITES[i].label), sprites[i]) << SPRITES[i].label;
    }
}

} // namespace

namespace
{

// The files the game ships, in the staged run folder (the working directory of every test).
TEST(ShippedAssets, AllTwelveLoadWithNothingLogged)
{
    const std::string logPath = zvtest::temporaryPath("shipped.log");
    zv::LogManager& log = zv::LogManager::instance();
    log.setPath(logPath);
    ASSERT_EQ(log.start(), 0);
    loadGameAssets();
    log.stop();
    zv::ResourceManager& resources = zv::ResourceManager::instance();
    EXPECT_EQ(resources.getSpriteCount(), 7);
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
