// SPDX-License-Identifier: MIT
#include "TestSupport.h"

#include "Camera.h"
#include "EventStep.h"
#include "Goal.h"
#include "Guard.h"
#include "Level.h"
#include "Player.h"
#include "ResourceManager.h"
#include "WorldManager.h"

#include <SFML/Audio/OutputSoundFile.hpp>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace zvtest
{

namespace
{

// Supplies what the tests share: a catcher for failed asserts, a fake clock, objects that record
// their calls, a world reset around each test, and helpers for files, tones and environment
// variables. Caught messages, records, the step number and the temporary folder live in statics,
// so they outlast single objects and tests. The catcher and WorldTest clear their lists at both
// ends, while the step number runs on. Most file helpers get their paths from temporaryPath, whose
// folder is made on first use and removed when the process exits.
std::vector<std::string>& caughtAssertions()
{
    static std::vector<std::string> messages;
    return messages;
}

// The handler is a plain function with no object to write to, so messages go through the static
// list.
void catchAssertion(const char*, const char* message, const char*, int)
{
    caughtAssertions().emplace_back(message);
}

} // namespace

// All catchers share one list, so making or destroying a second one also drops what the first had
// caught.
AssertCatcher::AssertCatcher() : m_previous(zv::setAssertHandler(&catchAssertion))
{
    caughtAssertions().clear();
}

AssertCatcher::~AssertCatcher()
{
    zv::setAssertHandler(m_previous);
    caughtAssertions().clear();
}

// The list to expect from take() after one failed check: the message where asserts are enabled,
// nothing where they are not.
std::vector<std::string> AssertCatcher::oneWhereChecked(const std::string& message)
{
    return zv::ASSERTS_ENABLED ? std::vector<std::string>{message} : std::vector<std::string>{};
}

// The swap empties the shared list, so the next call returns only what was caught since.
std::vector<std::string> AssertCatcher::take()
{
    std::vector<std::string> messages;
    messages.swap(caughtAssertions());
    return messages;
}

FakePlatform::FakePlatform()
{
    zv::Platform::install(this);
}

// Installs null, not whatever was there before, so fakes do not nest.
FakePlatform::~FakePlatform()
{
    zv::Platform::install(nullptr);
}

// Splits m_now, in milliseconds, from the smallest unit up: 90061001 gives 1 ms, 1 s, 1 min, 1 h
// and day 2. Days start at 1 and never carry into a month, so they run past 31.
zv::UtcTime FakePlatform::getUtcTime()
{
    int64_t rest = m_now;
    zv::UtcTime time;
    time.millisecond = static_cast<int32_t>(rest % 1000);
    rest /= 1000;
    time.second = static_cast<int32_t>(rest % 60);
    rest /= 60;
    time.minute = static_cast<int32_t>(rest % 60);
    rest /= 60;
    time.hour = static_cast<int32_t>(rest % 24);
    rest /= 24;
    time.day = static_cast<int32_t>(1 + rest);
    return time;
}

// Every request is recorded, but only a positive one moves the clock. The shortfall makes one
// sleep end early: 10 ms with a shortfall of 3 advances it by 7. Any call uses it up, even one for
// 0 ms.
void FakePlatform::sleepMilliseconds(int32_t milliseconds)
{
    m_sleeps.push_back(milliseconds);
    if (milliseconds > 0)
    {
        m_now += milliseconds - m_shortfall;
    }
    m_shortfall = 0;
}

// One list for all recording objects, so it shows the order of calls between them.
std::vector<Record>& records()
{
    static std::vector<Record> all;
    return all;
}

int RecordingObject::draw()
{
    records().push_back({getId(), "draw"});
    return 0;
}

int RecordingObject::handleEvent(const zv::Event& event)
{
    m_events.push_back(event.getTypeName());
    records().push_back({getId(), event.getTypeName()});
    // Runs last, so the callback already finds this event in both lists.
    if (onEvent)
    {
        onEvent(event);
    }
    return 1;
}

int32_t RecordingObject::eventCount(const std::string& typeName) const
{
    int32_t count = 0;
    for (const std::string& name : m_events)
    {
        count += name == typeName ? 1 : 0;
    }
    return count;
}

bool loadActorSprites()
{
    zv::ResourceManager& resources = zv::ResourceManager::instance();
    const std::pair<const char*, const char*> sprites[] = {{"sprites/player-spr.txt", PLAYER_SPRITE},
                                                           {"sprites/player-walk-spr.txt", WALK_SPRITE},
                                                           {"sprites/guard-sprite.txt", GUARD_SPRITE},
                                                           {"sprites/camera-spr.txt", CAMERA_SPRITE},
                                                           {"sprites/goal-spr.txt", GOAL_SPRITE}};
    bool loaded = true;
    for (const auto& [path, label] : sprites)
    {
        resources.loadSprite(path, label);
        // Judged by what the store holds, not by the load's result, so sprites stored by an
        // earlier call count. After a failure the remaining files are still loaded. The paths are
        // relative to the working directory.
        loaded = loaded && resources.findSprite(label) != nullptr;
    }
    return loaded;
}

Level* makeSightLevel()
{
    const std::string layout = temporaryPath("sight-layout.txt");
    std::string rows;
    for (int32_t r = 0; r < 21; ++r)
    {
        std::string row(41, ' ');
        // A wall in column 26 of all 21 rows, leaving no gap above or below.
        row[26] = '|';
        rows += row + "\n";
    }
    writeFile(layout, rows);
    const std::string entities = temporaryPath("sight-entities.txt");
    writeFile(entities, "player\npos 30 10\nend\n");
    auto* level = new Level();
    level->readLayout(layout);
    level->loadEntities(entities);
    return level;
}

void step(int32_t count)
{
    // Carries on across calls and tests: if the first call takes 3 steps, numbered 0 to 2, the
    // next begins at 3. Tests should not expect a step number of 0.
    static int32_t stepCount = 0;
    zv::WorldManager& world = zv::WorldManager::instance();
    for (int32_t i = 0; i < count; ++i)
    {
        // The event goes out before the update, so what objects do in answer to it is there for
        // the same step's update.
        world.broadcast(zv::EventStep(stepCount++));
        world.update();
    }
}

void WorldTest::SetUp()
{
    zv::WorldManager& world = zv::WorldManager::instance();
    world.stop();
    const zv::Box screen(zv::Vector(0.0f, 0.0f), 80.0f, 24.0f);
    world.setBoundary(screen);
    world.setView(screen);
    world.setViewTarget(nullptr);
    // Cleared after the world has stopped, so anything recorded during the stop goes too.
    records().clear();
}

void WorldTest::TearDown()
{
    zv::WorldManager::instance().stop();
    records().clear();
}

namespace
{

// The test process's own temporary folder; never freed, as it is removed after every destructor.
const std::string* processFolder = nullptr;
// A fork copies both the folder's name and the exit handler, so the process id tells the maker
// from its children.
pid_t processFolderOwner = 0;

void removeProcessFolder()
{
    // A forked child that exits normally leaves the folder to its parent.
    if (processFolder == nullptr || getpid() != processFolderOwner)
    {
        return;
    }
    std::error_code error;
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::recursive_directory_iterator(*processFolder, error))
    {
        // Opens each folder before the walk goes into it, since a test may have taken its
        // permissions away. Links are passed over because changing permissions would follow them
        // to their targets.
        if (entry.is_directory(error) && !entry.is_symlink(error))
        {
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, error);
        }
    }
    std::filesystem::remove_all(*processFolder, error);
}

} // namespace

std::string temporaryPath(const std::string& name)
{
    // A folder made anew for each process, so a name is never one that another run left behind
    // with the same process id, as another user's file that this one could not write.
    if (processFolder == nullptr)
    {
        const char* base = std::getenv("TMPDIR");
        std::string folder = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/zv-test-XXXXXX";
        // mkdtemp replaces the six X in place, so the string must be writable. On failure nothing
        // is kept: the test is marked failed and the next call tries again.
        if (mkdtemp(&folder[0]) == nullptr)
        {
            ADD_FAILURE() << "cannot make a temporary folder like " << folder << ": " << std::strerror(errno);
            return folder + "-" + name;
        }
        // Reachable by others: some tests take a step as the unprivileged user.
        chmod(folder.c_str(), 0755);
        processFolder = new std::string(folder);
        processFolderOwner = getpid();
        std::atexit(removeProcessFolder);
    }
    return *processFolder + "/" + name;
}

std::string evidencePath(const std::string& name)
{
    const char* folder = std::getenv("ZV_EVIDENCE_DIR");
    if (folder == nullptr || *folder == '\0')
    {
        // Not the temporary folder of the process, which goes when it exits: evidence stays.
        static const std::string kept = []
        {
            const char* base = std::getenv("TMPDIR");
            std::string made = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/zv-evidence-XXXXXX";
            // If no lasting folder can be made, evidence falls back to the process's folder and is
            // lost with it. That subfolder does not exist yet, hence the create_directories below.
            return mkdtemp(&made[0]) != nullptr ? made : temporaryPath("evidence");
        }();
        std::error_code error;
        std::filesystem::create_directories(kept, error);
        return kept + "/" + name;
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return std::string(folder) + "/" + name;
}

// Bytes come back unchanged, NUL and CR included. A file that cannot be opened reads as empty, so
// callers cannot tell it from an empty one.
std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

std::vector<std::string> linesOf(const std::string& text)
{
    // Starts with one line, so "a\nb\n" gives "a", "b" and "", and empty text gives a single empty
    // line.
    std::vector<std::string> lines(1);
    for (const char c : text)
    {
        if (c == '\n')
        {
            lines.emplace_back();
        }
        else
        {
            lines.back() += c;
        }
    }
    return lines;
}

// Replaces any earlier content; the stream closes on return, so a reader can open the file at
// once.
void writeFile(const std::string& path, const std::string& content)
{
    std::ofstream file(path, std::ios::binary);
    file << content;
}

void writeToneWav(const std::string& path, double frequency, int32_t frames, int32_t sampleRate, int16_t amplitude)
{
    std::string bytes;
    // Lowest byte first, as WAV requires: 16 in 4 bytes becomes 10 00 00 00 in hexadecimal.
    const auto put = [&bytes](uint32_t value, int32_t size)
    {
        for (int32_t i = 0; i < size; ++i)
        {
            bytes += static_cast<char>((value >> (8 * i)) & 0xFFu);
        }
    };
    const uint32_t dataSize = static_cast<uint32_t>(frames) * 2u;
    bytes += "RIFF";
    // The size leaves out the first 8 bytes of the 44-byte header. 100 frames make 200 bytes of
    // data, 236 here and a file of 244.
    put(36u + dataSize, 4);
    bytes += "WAVEfmt ";
    put(16, 4);
    put(1, 2); // PCM
    put(1, 2); // mono
    put(static_cast<uint32_t>(sampleRate), 4);
    put(static_cast<uint32_t>(sampleRate) * 2u, 4); // bytes per second
    put(2, 2);                                      // bytes per frame
    put(16, 2);                                     // bits per sample
    bytes += "data";
    put(dataSize, 4);
    const double pi = std::acos(-1.0);
    for (int32_t i = 0; i < frames; ++i)
    {
        const double sample = amplitude * std::sin(2.0 * pi * frequency * i / sampleRate);
        // Through int16_t first, so a negative sample keeps its two's complement bits: -1 is
        // written as FF FF.
        put(static_cast<uint16_t>(static_cast<int16_t>(std::lround(sample))), 2);
    }
    writeFile(path, bytes);
}

SavedEnvironment::SavedEnvironment(std::vector<std::string> names)
{
    for (std::string& name : names)
    {
        const char* value = std::getenv(name.c_str());
        // Copied at once, as a later setenv may invalidate the pointer. Whether it was set is kept
        // apart from the value, so an empty variable is not restored as a missing one.
        m_saved.push_back({std::move(name), value != nullptr, value != nullptr ? value : ""});
    }
}

SavedEnvironment::~SavedEnvironment()
{
    for (const Variable& variable : m_saved)
    {
        set(variable.name, variable.set ? variable.value.c_str() : nullptr);
    }
}

// Null removes the variable; an empty string sets it to empty.
void SavedEnvironment::set(const std::string& name, const char* value)
{
    if (value != nullptr)
    {
        setenv(name.c_str(), value, 1);
    }
    else
    {
        unsetenv(name.c_str());
    }
}

bool writeToneOgg(const std::string& path, double frequency, int32_t frames, int32_t sampleRate, int16_t amplitude)
{
    std::vector<sf::Int16> samples(static_cast<size_t>(frames));
    const double pi = std::acos(-1.0);
    for (int32_t i = 0; i < frames; ++i)
    {
        samples[static_cast<size_t>(i)] =
            static_cast<sf::Int16>(std::lround(amplitude * std::sin(2.0 * pi * frequency * i / sampleRate)));
    }
    sf::OutputSoundFile file;
    // SFML picks the format from the path's extension, so the name must end in .ogg. With one
    // channel, samples and frames are the same number.
    if (!file.openFromFile(path, static_cast<unsigned int>(sampleRate), 1))
    {
        return false;
    }
    file.write(samples.data(), samples.size());
    return true;
}

} // namespace zvtest
