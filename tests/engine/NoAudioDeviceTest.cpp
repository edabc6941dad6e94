// SPDX-License-Identifier: MIT
// Run with an audio configuration on which sound does not work (tests/fixtures/alsoft-*.conf
// other than the null one: no driver, no sound card, no context, an output that fails): the
// store refuses every sound and piece of music, says so once in the log, and the game's
// lookups find nothing to play.
#include "LogManager.h"
#include "ResourceManager.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace
{

TEST(NoAudioDevice, SoundsAndMusicAreRefusedWithOneLogLine)
{
    const std::string logPath = zvtest::temporaryPath("no-audio.log");
    zv::LogManager& log = zv::LogManager::instance();
    log.setPath(logPath);
    ASSERT_EQ(log.start(), 0);
    zv::ResourceManager& resources = zv::ResourceManager::instance();
    ASSERT_FALSE(resources.isAudioAvailable())
        << "run with ALSOFT_CONF naming a configuration on which sound does not work, such as "
           "tests/fixtures/alsoft-no-device.conf";
    EXPECT_EQ(resources.loadSound("sounds/step.wav", "step"), zv::AUDIO_NO_DEVICE);
    EXPECT_EQ(resources.loadMusic("music/title.ogg", "title"), zv::AUDIO_NO_DEVICE);
    EXPECT_EQ(resources.loadSound("sounds/door.wav", "door"), zv::AUDIO_NO_DEVICE);
    log.stop();
    EXPECT_EQ(resources.findSound("step"), nullptr);
    EXPECT_EQ(resources.findMusic("title"), nullptr);
    EXPECT_EQ(resources.getSoundCount(), 0);
    EXPECT_EQ(zvtest::readFile(logPath), "No audio device: the game plays without sound\n");
    std::remove(logPath.c_str());
}

} // namespace
