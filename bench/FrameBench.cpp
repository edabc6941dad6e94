// SPDX-License-Identifier: MIT
// The drawing half of a pass of the main loop, in the real window: clear, every object in view
// drawn altitude by altitude, the batch flushed and the frame shown, once for each shipped level
// as the game loads it. Run it on a display (xvfb-run -a, where software OpenGL is the slowest
// case a player meets); the figures that matter are median_ms and frame_pct, the median pass
// as a share of the 20 ms frame, and cpu_ms, the whole process's CPU per pass (every thread: the
// software rasteriser draws on threads of its own, which the main thread's wall time hides).
// Each level is drawn with the display skipping what cannot change a pixel, and without.
#include "BenchSupport.h"
#include "Box.h"
#include "DisplayManager.h"
#include "EventStep.h"
#include "GameAssets.h"
#include "GameManager.h"
#include "Level.h"
#include "LogManager.h"
#include "Object.h"
#include "ViewObject.h"
#include "WorldManager.h"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/OpenGL.hpp>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace
{

// Objects drawn. The same walk as the game manager's draw pass: altitude 0 to 4, each through
// the world's list in order, an object drawn when its world box meets the view or it is a
// ViewObject.
int32_t drawObjects()
{
    zv::WorldManager& world = zv::WorldManager::instance();
    const zv::ObjectList& objects = world.getObjects();
    int32_t drawn = 0;
    for (int32_t altitude = 0; altitude <= zv::MAX_ALTITUDE; ++altitude)
    {
        for (int32_t i = 0; i < objects.getCount(); ++i)
        {
            zv::Object* object = objects[i];
            if (object->getAltitude() != altitude)
            {
                continue;
            }
            if (zv::boxesOverlap(object->getWorldBox(), world.getView()) ||
                dynamic_cast<zv::ViewObject*>(object) != nullptr)
            {
                object->draw();
                ++drawn;
            }
        }
    }
    return drawn;
}

// The parts of one pass's drawing, in ms.
struct PassTimes
{
    double total = 0.0;
    double objects = 0.0; // the objects' draw() calls, which fill the batch
    double flush = 0.0;   // the batch's one draw call, rendered
    double show = 0.0;    // the frame shown
};

double since(std::chrono::steady_clock::time_point& mark)
{
    const auto now = std::chrono::steady_clock::now();
    const double ms = std::chrono::duration<double, std::milli>(now - mark).count();
    mark = now;
    return ms;
}

// One pass's drawing as the main loop does it. The driver is made to finish each part, so the
// times include the rendering that OpenGL would otherwise leave for later.
PassTimes drawPass(sf::RenderWindow& window, int32_t& drawn)
{
    PassTimes times;
    auto mark = std::chrono::steady_clock::now();
    const auto start = mark;
    zv::DisplayManager::instance().clear();
    drawn = drawObjects();
    times.objects = since(mark);
    zv::DisplayManager::instance().flush();
    glFinish();
    times.flush = since(mark);
    window.display();
    glFinish();
    times.show = since(mark);
    times.total = std::chrono::duration<double, std::milli>(mark - start).count();
    return times;
}

// User and system time of every thread of the process so far.
double processCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double median(std::vector<double> values)
{
    if (values.empty())
    {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void frame(benchmark::State& state, int32_t n, bool skipping)
{
    sf::RenderWindow* window = zv::DisplayManager::instance().getWindow();
    if (window == nullptr)
    {
        state.SkipWithError("no window: run on a display, for example under xvfb-run -a");
        return;
    }
    // The level as the game has it a few steps after its transition: loaded, the view on the
    // player, the guards under way and their cones computed.
    zv::WorldManager& world = zv::WorldManager::instance();
    world.stop();
    Level* level = new Level();
    level->loadLevel(Level::filePrefix(n));
    for (int32_t i = 0; i < 5; ++i)
    {
        world.broadcast(zv::EventStep(i));
        world.update();
    }
    zv::DisplayManager::instance().setSkipping(skipping);
    int32_t drawn = 0;
    drawPass(*window, drawn); // fills the glyph cache
    std::vector<double> total, objects, flush, show;
    const double cpuStart = processCpuMs();
    for (auto _ : state)
    {
        const PassTimes times = drawPass(*window, drawn);
        state.SetIterationTime(times.total / 1000.0);
        total.push_back(times.total);
        objects.push_back(times.objects);
        flush.push_back(times.flush);
        show.push_back(times.show);
    }
    state.counters["cpu_ms"] = (processCpuMs() - cpuStart) / static_cast<double>(state.iterations());
    state.counters["median_ms"] = median(total);
    state.counters["frame_pct"] = 100.0 * median(total) / zv::FRAME_TIME_MS;
    state.counters["objects_ms"] = median(objects);
    state.counters["flush_ms"] = median(flush);
    state.counters["show_ms"] = median(show);
    state.counters["drawn"] = static_cast<double>(drawn);
    world.stop();
}

} // namespace

int main(int argc, char** argv)
{
    if (startGameInRunFolder("frame_bench", ZV_RUN_DIR) != 0)
    {
        return 1;
    }
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    benchmark::AddCustomContext("gl_renderer", renderer != nullptr ? renderer : "unknown");

    const std::vector<std::string> names = Level::readLines(LEVEL_LIST_PATH);
    for (size_t n = 0; n < names.size(); ++n)
    {
        for (const bool skipping : {true, false})
        {
            const std::string name =
                "drawPass/level" + std::to_string(n) + ":" + names[n] + (skipping ? "/skipping" : "/everything");
            benchmark::RegisterBenchmark(name.c_str(), frame, static_cast<int32_t>(n), skipping)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime();
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    zv::GameManager::instance().stop();
    std::remove(zv::LogManager::instance().getPath().c_str());
    return 0;
}
