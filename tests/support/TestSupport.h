// SPDX-License-Identifier: MIT
#pragma once

#include "Assert.h"
#include "Event.h"
#include "Object.h"
#include "Platform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Level;

namespace zvtest
{

// A wall clock that stands still until a test moves it; sleeping moves it by the time asked.
class FakePlatform : public zv::Platform
{
public:
    FakePlatform();
    ~FakePlatform() override;

    zv::UtcTime getUtcTime() override;
    void sleepMilliseconds(int32_t milliseconds) override;

    void advance(int64_t milliseconds) { m_now += milliseconds; }
    void setNow(int64_t millisecondsIntoMonth) { m_now = millisecondsIntoMonth; }
    // The next sleep returns this many ms early.
    void shortenNextSleep(int32_t milliseconds) { m_shortfall = milliseconds; }
    const std::vector<int32_t>& getSleeps() const { return m_sleeps; }

private:
    int64_t m_now = 0; // ms since the start of day 1 of the month
    std::vector<int32_t> m_sleeps;
    int32_t m_shortfall = 0; // ms
};

// While it lives, failed assertions are counted and their messages kept instead of aborting,
// so a test can drive a programmer's mistake and see it named.
class AssertCatcher
{
public:
    AssertCatcher();
    ~AssertCatcher();
    AssertCatcher(const AssertCatcher&) = delete;
    AssertCatcher& operator=(const AssertCatcher&) = delete;

    // The messages of the assertions that failed, in order; taking them clears the list.
    std::vector<std::string> take();

    // What take gives after one failed assertion with this message: the message where the build
    // checks assertions, nothing where they are compiled out.
    static std::vector<std::string> oneWhereChecked(const std::string& message);

private:
    zv::AssertHandler m_previous = nullptr;
};

// Every draw call and event of the recording objects, in order.
struct Record
{
    int32_t id;
    std::string what; // "draw" or an event's type name
};
std::vector<Record>& records();

// An object that notes what happens to it and can run a hook on each event.
class RecordingObject : public zv::Object
{
public:
    RecordingObject() = default;
    explicit RecordingObject(const zv::Vector& position) { setPosition(position); }

    int draw() override;
    int handleEvent(const zv::Event& event) override;

    int32_t eventCount(const std::string& typeName) const;
    std::function<void(const zv::Event&)> onEvent;

private:
    std::vector<std::string> m_events;
};

// Loads the agent's, walk, guard and goal sprites from the staged run folder under the game's
// labels, so actors get their real boxes; false when one of them is missing.
bool loadActorSprites();

// A level for sight tests: 41 x 21 cells of floor with a wall down column 26 and the player at
// (30, 10). The level and its actors belong to the world.
Level* makeSightLevel();

// Game steps as the main loop takes them: a step event to every object, then the world's update.
void step(int32_t count = 1);

// Resets the world to an empty 80 x 24 world around each test.
class WorldTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
};

// A file path in a temporary folder of the test process's own (under TMPDIR, else /tmp), made at
// the first call and removed with everything in it when the process exits.
std::string temporaryPath(const std::string& name);
// Where a failing test keeps what shows the failure (a picture, a log): name in the test's own
// folder, ZV_EVIDENCE_DIR as CTest sets it (made when missing), or, run by hand without it, in a
// folder of the process's own under the temporary folder, which stays when the process exits.
std::string evidencePath(const std::string& name);
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& content);
// The lines of text split at each line feed, as a file's lines: "a\nb\n" gives "a", "b" and "".
std::vector<std::string> linesOf(const std::string& text);

// Writes a mono 16-bit PCM WAV file of a sine tone starting at phase 0, for tests that load or
// play sound: frames samples at sampleRate, peak amplitude out of 32767.
void writeToneWav(const std::string& path, double frequency, int32_t frames, int32_t sampleRate = 44100,
                  int16_t amplitude = 10000);
// The same tone as an Ogg Vorbis file, encoded by the audio library itself; false when it could
// not be written.
bool writeToneOgg(const std::string& path, double frequency, int32_t frames, int32_t sampleRate = 44100,
                  int16_t amplitude = 10000);

// Environment variables a test changes, put back as they were when it goes.
class SavedEnvironment
{
public:
    explicit SavedEnvironment(std::vector<std::string> names);
    ~SavedEnvironment();
    SavedEnvironment(const SavedEnvironment&) = delete;
    SavedEnvironment& operator=(const SavedEnvironment&) = delete;

    // Sets one of the names; nullptr unsets it.
    static void set(const std::string& name, const char* value);

private:
    struct Variable
    {
        std::string name;
        bool set = false;
        std::string value;
    };
    std::vector<Variable> m_saved;
};

} // namespace zvtest
