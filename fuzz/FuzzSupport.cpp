// SPDX-License-Identifier: MIT
#include "FuzzSupport.h"

#include "Box.h"
#include "EventStep.h"
#include "Frame.h"
#include "LevelFile.h"
#include "LogManager.h"
#include "Object.h"
#include "ObjectList.h"
#include "WorldManager.h"

#include <SFML/System/String.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace zvfuzz
{

namespace
{

// Gives the fuzz targets a repeatable starting state, files of their own and checks that abort.
// beginInput comes first for each input: it restarts the log and empties the world that playSteps
// and drawAll then work on through the WorldManager singleton. Paths made by scratchPath gather in
// one list that lasts as long as the process, and an exit handler deletes the files it names.
// Failed checks end in require, whose abort runs no exit handlers, so those files then stay on
// disk.
std::vector<std::string>& scratchFiles()
{
    static std::vector<std::string> files;
    return files;
}

void removeScratchFiles()
{
    for (const std::string& path : scratchFiles())
    {
        std::remove(path.c_str());
    }
}

// Volatile, so the compiler must keep the reads in touchCharacters, whose sum nothing else uses.
volatile uint32_t characterSink = 0;

} // namespace

std::string scratchPath(const std::string& name)
{
    const char* base = std::getenv("TMPDIR");
    const std::string folder = base != nullptr && *base != '\0' ? base : "/tmp";
    // The process id keeps fuzzers running side by side from writing over each other's files.
    const std::string path = folder + "/zv-fuzz-" + std::to_string(getpid()) + "-" + name;
    std::vector<std::string>& files = scratchFiles();
    for (const std::string& known : files)
    {
        if (known == path)
        {
            return path;
        }
    }
    if (files.empty())
    {
        // Registered after scratchFiles() has built the list, so at exit the handler runs before
        // the list is destroyed.
        std::atexit(removeScratchFiles);
    }
    files.push_back(path);
    return path;
}

void beginInput()
{
    zv::LogManager& log = zv::LogManager::instance();
    static const std::string logPath = scratchPath("zorvane.log");
    log.setPath(logPath);
    require(log.start() == 0, "the log file in the temporary folder cannot be created");
    // Each input starts as a fresh run: the level readers say each thing once per run.
    LevelFile::forgetLogged();

    zv::WorldManager& world = zv::WorldManager::instance();
    world.stop();
    const zv::Box screen(zv::Vector(0.0f, 0.0f), 80.0f, 24.0f);
    // A level played earlier may have resized the boundary, so it is set again for each input,
    // once stop() has emptied the world.
    world.setBoundary(screen);
    world.setView(screen);
    world.setViewTarget(nullptr);
}

void writeFile(const std::string& path, const uint8_t* data, size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    require(file != nullptr, "the input file in the temporary folder cannot be written");
    // An empty input may come with a null pointer; fopen has already truncated the file, so
    // nothing is left to write.
    if (size > 0)
    {
        require(std::fwrite(data, 1, size, file) == size, "the input file was written short");
    }
    std::fclose(file);
}

void writeFile(const std::string& path, const std::string& text)
{
    writeFile(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

std::string readFileOr(const std::string& path, const std::string& fallback)
{
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open())
    {
        return fallback;
    }
    std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return file.bad() ? fallback : content;
}

void playSteps(int32_t first, int32_t count, bool (*stillRunning)())
{
    zv::WorldManager& world = zv::WorldManager::instance();
    for (int32_t i = 0; i < count; ++i)
    {
        // Asked before each step but not after the last, so a caller must ask again before it uses
        // the level.
        if (stillRunning != nullptr && !stillRunning())
        {
            return;
        }
        world.broadcast(zv::EventStep(first + i));
        world.update();
        // The draw pass reads the same data every time and costs most under the fuzzer's
        // instrumentation, so it runs every tenth step.
        if (i % 10 == 0)
        {
            // i counts from the start of this call, not from first: 25 steps draw at 0, 10 and 20,
            // and a call for one step always draws.
            drawAll();
        }
    }
}

void drawAll()
{
    const zv::ObjectList& objects = zv::WorldManager::instance().getObjects();
    for (int32_t altitude = 0; altitude <= 4; ++altitude)
    {
        for (int32_t i = 0; i < objects.getCount(); ++i)
        {
            zv::Object* object = objects[i];
            if (object->getAltitude() == altitude)
            {
                object->draw();
            }
        }
    }
}

void touchCharacters(const std::string& text)
{
    uint32_t sum = 0;
    for (const char character : text)
    {
        sum += sf::String(character)[0];
    }
    characterSink = characterSink + sum;
}

void checkFrame(const zv::Frame& frame, int32_t width, int32_t height)
{
    require(frame.getWidth() == width && frame.getHeight() == height, "a frame's size differs from its sprite's");
    // Widened before multiplying, since 65536 x 65536 would overflow 32 bits. Without the sign
    // tests, -2 x -3 would ask for 6 characters.
    const int64_t cells = width > 0 && height > 0 ? static_cast<int64_t>(width) * height : 0;
    require(static_cast<int64_t>(frame.getCharacters().size()) == cells,
            "a frame does not hold width x height characters");
    touchCharacters(frame.getCharacters());
}

std::vector<std::string> splitLines(const uint8_t* data, size_t size)
{
    // Starting with one line makes an empty input one empty line; "a\r\nb\n" gives "a", "b" and
    // "".
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < size; ++i)
    {
        const char character = static_cast<char>(data[i]);
        if (character != '\n')
        {
            lines.back().push_back(character);
            continue;
        }
        if (!lines.back().empty() && lines.back().back() == '\r')
        {
            lines.back().pop_back();
        }
        lines.emplace_back();
    }
    return lines;
}

// A function rather than an assert macro, so the condition is evaluated in every build; writeFile
// does its fwrite inside one.
void require(bool condition, const char* what)
{
    if (!condition)
    {
        std::fprintf(stderr, "zv fuzz check failed: %s\n", what);
        std::abort();
    }
}

} // namespace zvfuzz
