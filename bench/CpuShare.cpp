// SPDX-License-Identifier: MIT
// What one scene of the game costs the whole process, against a floor program: the same window,
// cleared and shown at the same 50 Hz pacing and nothing else. Each run is one scene for a few
// seconds of the real main loop; it prints one line of figures (CPU of all threads per frame
// from getrusage, frames per second, peak resident memory, time to the first frame shown).
// bench/cpu-share runs the floor and the scenes side by side and prints the ratios.
//   zv_cpu_share floor|title|win|level N|paused N [seconds [every-frame] [scale=S] [game-threads]]
// every-frame adds a counter in the top-left cell, changing each frame, so that no frame is the
// one on screen and every one is drawn, as while the agent walks; paused is level N with the
// game paused. scale=S makes the window S times 1024 x 768. game-threads gives the floor the
// rasteriser threads the game picks (the game always picks them). The time to the first frame
// counts from ZV_LAUNCHED_AT_US (microseconds since the epoch, as the shell's EPOCHREALTIME
// gives it just before starting the program) when that is set, so it includes loading the
// program and its libraries; otherwise from the program's first static initialisation.
#include "Clock.h"
#include "Course.h"
#include "DisplayManager.h"
#include "EventStep.h"
#include "GameAssets.h"
#include "GameManager.h"
#include "Level.h"
#include "LogManager.h"
#include "Object.h"
#include "Platform.h"
#include "TitleScreen.h"
#include "ViewObject.h"
#include "WinScreen.h"
#include "WorldManager.h"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Window/ContextSettings.hpp>
#include <SFML/Window/Event.hpp>
#include <SFML/Window/VideoMode.hpp>
#include <SFML/Window/WindowStyle.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace
{

using SteadyClock = std::chrono::steady_clock;

const SteadyClock::time_point PROCESS_MARK = SteadyClock::now();

double msSince(SteadyClock::time_point mark)
{
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - mark).count();
}

double wallClockMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The time to now from the program's launch, when the caller said when that was, else from the
// first static initialisation.
double msSinceLaunch()
{
    const char* launched = std::getenv("ZV_LAUNCHED_AT_US");
    if (launched != nullptr && *launched != '\0')
    {
        return wallClockMs() - std::strtod(launched, nullptr) / 1000.0;
    }
    return msSince(PROCESS_MARK);
}

double cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// The system's clock and sleep, noting when the first frame has been shown: the main loop sleeps
// right after showing each frame.
class MarkingPlatform : public zv::Platform
{
public:
    explicit MarkingPlatform(zv::Platform& system) : m_system(system) {}

    zv::UtcTime getUtcTime() override { return m_system.getUtcTime(); }
    void sleepMilliseconds(int32_t milliseconds) override
    {
        if (m_firstFrameMs < 0.0)
        {
            m_firstFrameMs = msSinceLaunch();
        }
        ++m_frames;
        if (m_passesLeft > 0 && --m_passesLeft == 0)
        {
            zv::GameManager::instance().setGameOver(true);
        }
        m_system.sleepMilliseconds(milliseconds);
    }

    // Ends the game's run after this many more passes of the main loop, paused ones too. Counted
    // here, not by an object's drawing, which a kept frame does without.
    void stopAfter(int32_t passes) { m_passesLeft = passes; }

    double getFirstFrameMs() const { return m_firstFrameMs; }
    int64_t getFrames() const { return m_frames; }

private:
    zv::Platform& m_system;
    double m_firstFrameMs = -1.0; // ms after the process's first mark
    int64_t m_frames = 0;
    int32_t m_passesLeft = 0;
};

// A digit in the view's top-left cell that changes every frame.
class Ticker : public zv::ViewObject
{
public:
    Ticker()
    {
        setSolidity(zv::Solidity::Ghost);
        setAltitude(zv::MAX_ALTITUDE);
    }

    int draw() override
    {
        const char digit = static_cast<char>('0' + m_frames++ % 10);
        zv::DisplayManager::instance().drawCharacter(zv::WorldManager::instance().getView().getCorner(), digit,
                                                     zv::Colour::White);
        return 0;
    }

private:
    int64_t m_frames = 0;
};

struct Figures
{
    double seconds = 0.0;
    int64_t frames = 0;
    int64_t drawn = -1;  // frames drawn and shown; the rest were kept on screen unchanged
    int64_t inParts = 0; // of those, drawn and shown only where they changed
    double cpuMs = 0.0;
    double firstFrameMs = 0.0;
    double startedAtMs = 0.0; // wall clock at the start of the measured run, ms since the epoch
};

void report(const std::string& scene, const Figures& figures)
{
    std::printf("scene=%s frames=%lld fps=%.1f cpu_ms_per_frame=%.3f cpu_pct=%.1f peak_rss_mb=%.1f "
                "first_frame_ms=%.1f drawn=%lld parts=%lld started_at_ms=%.0f\n",
                scene.c_str(), static_cast<long long>(figures.frames), figures.frames / figures.seconds,
                figures.cpuMs / static_cast<double>(figures.frames), 100.0 * figures.cpuMs / (figures.seconds * 1000.0),
                peakRssMb(), figures.firstFrameMs,
                static_cast<long long>(figures.drawn < 0 ? figures.frames : figures.drawn),
                static_cast<long long>(figures.inParts), figures.startedAtMs);
    std::fflush(stdout);
}

struct Options
{
    double seconds = 20.0;
    bool everyFrame = false;
    float scale = 1.0f;
    bool gameThreads = false;
};

// The floor: the game's window, cleared and shown with the main loop's pacing.
int runFloor(const Options& options)
{
    if (options.gameThreads)
    {
        zv::Platform::chooseRasteriserThreads();
    }
    const auto scaled = [&options](int32_t size)
    { return static_cast<unsigned int>(std::lround(static_cast<float>(size) * options.scale)); };
    sf::RenderWindow window(sf::VideoMode(scaled(zv::WINDOW_WIDTH_PX), scaled(zv::WINDOW_HEIGHT_PX), 32),
                            zv::WINDOW_TITLE, sf::Style::Titlebar, sf::ContextSettings());
    window.setMouseCursorVisible(false);
    window.setVerticalSyncEnabled(true);
    zv::Platform& platform = zv::Platform::current();
    Figures figures;
    figures.startedAtMs = wallClockMs();
    const auto start = SteadyClock::now();
    double cpuStart = 0.0;
    zv::Clock clock;
    while (msSince(start) < options.seconds * 1000.0)
    {
        clock.reset();
        sf::Event event;
        while (window.pollEvent(event))
        {
        }
        window.clear(sf::Color(0, 0, 0, 255));
        window.display();
        if (figures.frames == 0)
        {
            figures.firstFrameMs = msSinceLaunch();
            cpuStart = cpuMs();
        }
        ++figures.frames;
        const int32_t elapsed = clock.elapsed();
        platform.sleepMilliseconds(zv::FRAME_TIME_MS - elapsed > 0 ? zv::FRAME_TIME_MS - elapsed : 0);
    }
    figures.frames -= 1; // the first frame's cost is start-up
    figures.seconds = msSince(start) / 1000.0 - 0.001 * zv::FRAME_TIME_MS;
    figures.cpuMs = cpuMs() - cpuStart;
    report(std::string("floor") + (options.scale != 1.0f ? "@" + std::to_string(options.scale).substr(0, 3) : "") +
               (options.gameThreads ? "/game-threads" : ""),
           figures);
    return 0;
}

// Steps without drawing, as while the game is busy elsewhere: the transition screen counts down.
void stepQuietly(int32_t steps)
{
    zv::WorldManager& world = zv::WorldManager::instance();
    for (int32_t i = 0; i < steps; ++i)
    {
        world.broadcast(zv::EventStep(i));
        world.update();
    }
}

int runScene(const std::string& scene, int32_t level, const Options& options)
{
    setenv("ALSOFT_DRIVERS", "null", 0);
    zv::LogManager::instance().setPath("/tmp/zv-cpu-share-" + std::to_string(getpid()) + ".log");
    MarkingPlatform platform(zv::Platform::current());
    zv::Platform::install(&platform);
    zv::GameManager& game = zv::GameManager::instance();
    zv::DisplayManager::instance().setWindowScale(options.scale);
    if (game.start() != 0)
    {
        std::fprintf(stderr, "zv_cpu_share: the engine did not start (no display? run under xvfb-run -a)\n");
        game.stop();
        return 1;
    }
    loadGameAssets();
    if (scene == "title")
    {
        new TitleScreen();
    }
    else if (scene == "win")
    {
        new WinScreen(754);
    }
    else
    {
        // A game at that level, just past its transition screen: the agent at the start.
        auto* gameLevel = new Level();
        gameLevel->startLevel(level);
        stepQuietly(101);
        if (scene == "paused")
        {
            gameLevel->getCourse()->setPaused(true);
        }
    }
    if (options.everyFrame)
    {
        new Ticker();
    }
    // One pass first, so start-up is not counted in the steady figures.
    platform.stopAfter(1);
    game.run();
    const double firstFrameMs = platform.getFirstFrameMs();
    const double cpuStart = cpuMs();
    const int64_t framesStart = platform.getFrames();
    const int64_t drawnStart = zv::DisplayManager::instance().getFramesShown();
    const int64_t inPartsStart = zv::DisplayManager::instance().getFramesShownInParts();
    const auto start = SteadyClock::now();
    const double startedAtMs = wallClockMs();
    platform.stopAfter(static_cast<int32_t>(options.seconds * 1000.0) / zv::FRAME_TIME_MS);
    game.run();
    Figures figures;
    figures.seconds = msSince(start) / 1000.0;
    figures.cpuMs = cpuMs() - cpuStart;
    figures.frames = platform.getFrames() - framesStart;
    figures.firstFrameMs = firstFrameMs;
    figures.startedAtMs = startedAtMs;
    figures.drawn = zv::DisplayManager::instance().getFramesShown() - drawnStart;
    figures.inParts = zv::DisplayManager::instance().getFramesShownInParts() - inPartsStart;
    report((scene == "level" || scene == "paused" ? scene + std::to_string(level) : scene) +
               (options.everyFrame ? "+" : "") +
               (options.scale != 1.0f ? "@" + std::to_string(options.scale).substr(0, 3) : ""),
           figures);
    game.stop();
    zv::Platform::install(nullptr);
    std::remove(zv::LogManager::instance().getPath().c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string scene = argc > 1 ? argv[1] : "";
    int next = 2;
    int32_t level = 0;
    if (scene == "level" || scene == "paused")
    {
        if (argc <= next)
        {
            std::fprintf(stderr, "zv_cpu_share: %s needs a level's number\n", scene.c_str());
            return 2;
        }
        level = static_cast<int32_t>(std::strtol(argv[next], nullptr, 10));
        ++next;
    }
    Options options;
    if (argc > next)
    {
        options.seconds = std::strtod(argv[next], nullptr);
        ++next;
    }
    for (; next < argc; ++next)
    {
        const std::string word = argv[next];
        if (word == "every-frame")
        {
            options.everyFrame = true;
        }
        else if (word == "game-threads")
        {
            options.gameThreads = true;
        }
        else if (word.rfind("scale=", 0) == 0)
        {
            options.scale = std::strtof(word.c_str() + 6, nullptr);
        }
        else
        {
            std::fprintf(stderr, "zv_cpu_share: unknown option %s\n", word.c_str());
            return 2;
        }
    }
    if ((scene != "floor" && scene != "title" && scene != "win" && scene != "level" && scene != "paused") ||
        !(options.scale > 0.0f))
    {
        std::fprintf(stderr, "usage: zv_cpu_share floor|title|win|level N|paused N [seconds [every-frame] [scale=S] "
                             "[game-threads]]\n");
        return 2;
    }
    if (scene == "floor")
    {
        return runFloor(options);
    }
    // The game reads its files from the run folder.
    if (chdir(ZV_RUN_DIR) != 0)
    {
        std::fprintf(stderr, "zv_cpu_share: cannot enter the run folder %s\n", ZV_RUN_DIR);
        return 1;
    }
    return runScene(scene, level, options);
}
