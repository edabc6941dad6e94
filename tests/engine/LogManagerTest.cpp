// SPDX-License-Identifier: MIT
#include "LogManager.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace
{

// Runs the one shared LogManager against a temporary file and compares the file's bytes with what
// was written. Each test gets its path set but the log still closed, so it calls start itself,
// which opens and empties the file. write returns the number of characters, or a negative number
// when the text went nowhere.
class LogManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_path = zvtest::temporaryPath("log.txt");
        log().setPath(m_path);
    }
    void TearDown() override
    {
        // Runs again after tests that already stopped the log, and closes the file before it is
        // deleted.
        log().stop();
        std::remove(m_path.c_str());
    }
    static zv::LogManager& log() { return zv::LogManager::instance(); }
    std::string m_path;
};

TEST_F(LogManagerTest, WritesTextAsItStandsWithNothingAdded)
{
    ASSERT_EQ(log().start(), 0);
    EXPECT_TRUE(log().isStarted());
    log().write("Sound array full");
    log().write("Music array full");
    // The count is of the formatted text: "Sprite guard is at 12" has 21 characters, and the
    // newline makes 22.
    EXPECT_EQ(log().write("Sprite %s is at %i\n", "guard", 12), 22);
    log().stop();
    EXPECT_FALSE(log().isStarted());
    EXPECT_EQ(zvtest::readFile(m_path), "Sound array fullMusic array fullSprite guard is at 12\n");
}

TEST_F(LogManagerTest, EachStartEmptiesTheFile)
{
    zvtest::writeFile(m_path, "left over from the last run\n");
    ASSERT_EQ(log().start(), 0);
    log().write("second run\n");
    log().stop();
    EXPECT_EQ(zvtest::readFile(m_path), "second run\n");
}

TEST_F(LogManagerTest, WithoutAnOpenFileTextIsDropped)
{
    EXPECT_LT(log().write("before start"), 0);
    ASSERT_EQ(log().start(), 0);
    log().stop();
    EXPECT_LT(log().write("after stop"), 0);
    EXPECT_EQ(zvtest::readFile(m_path), "");
}

TEST_F(LogManagerTest, AFileThatCannotBeCreatedFailsTheStart)
{
    log().setPath("/nonexistent-folder-for-zorvane/zorvane.log");
    EXPECT_EQ(log().start(), -1);
    EXPECT_FALSE(log().isStarted());
    EXPECT_LT(log().write("dropped"), 0);
}

// Each write reaches the file at once: a kill right after it loses nothing.
TEST_F(LogManagerTest, EachWriteIsInTheFileBeforeTheNext)
{
    ASSERT_EQ(log().start(), 0);
    log().write("Unable to load sound from file");
    // Read while the log is still open, so text waiting in a buffer would be missing here.
    EXPECT_EQ(zvtest::readFile(m_path), "Unable to load sound from file");
    log().write(" and %s\n", "more");
    EXPECT_EQ(zvtest::readFile(m_path), "Unable to load sound from file and more\n");
}

// A full disk: the game is told once on standard error and goes on writing nothing.
TEST_F(LogManagerTest, AFullDiskIsSaidOnceOnStandardError)
{
    // This Linux device opens normally but refuses written data for lack of space, so start
    // succeeds and the failure appears only in write.
    log().setPath("/dev/full");
    ASSERT_EQ(log().start(), 0);
    ::testing::internal::CaptureStderr();
    const int first = log().write("Unable to load sound from file");
    const int second = log().write("Unable to load music from file\n");
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(first, -1);
    EXPECT_EQ(second, -1);
    EXPECT_TRUE(log().hasWriteFailed());
    EXPECT_EQ(errors, "/dev/full: cannot write the log (No space left on device); going on without it\n");
}

} // namespace
