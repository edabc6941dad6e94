// SPDX-License-Identifier: MIT
// The editor's live preview of the largest shipped level, pass by pass in the real window: a
// step (the guards walk and watch, the editor brings the preview up to date) and the drawing
// (tiles, cones, guards and the editor's marks, flushed and shown). Once idle, once with an edit
// in every pass (a character typed, then taken back with Backspace), which rebuilds the changed
// tiles. Run it on a display (xvfb-run -a); the figures that matter are median_ms, max_ms and
// frame_pct, the median pass as a share of the 20 ms frame.
#include "BenchSupport.h"
#include "DisplayManager.h"
#include "EditorSession.h"
#include "EventKeyboard.h"
#include "EventStep.h"
#include "EventText.h"
#include "GameAssets.h"
#include "GameManager.h"
#include "Level.h"
#include "LogManager.h"
#include "ViewObject.h"
#include "WorldManager.h"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/OpenGL.hpp>
#include <SFML/Window/Keyboard.hpp>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

void drawObjects()
{
    zv::WorldManager& world = zv::WorldManager::instance();
    const zv::ObjectList& objects = world.getObjects();
    for (int32_t altitude = 0; altitude <= zv::MAX_ALTITUDE; ++altitude)
    {
        for (int32_t i = 0; i < objects.getCount(); ++i)
        {
            zv::Object* object = objects[i];
            if (object->getAltitude() == altitude && (zv::boxesOverlap(object->getWorldBox(), world.getView()) ||
                                                      dynamic_cast<zv::ViewObject*>(object) != nullptr))
            {
                object->draw();
            }
        }
    }
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

void preview(benchmark::State& state, int32_t level, bool editing)
{
    sf::RenderWindow* window = zv::DisplayManager::instance().getWindow();
    if (window == nullptr)
    {
        state.SkipWithError("no window: run on a display, for example under xvfb-run -a");
        return;
    }
    EditorLevel opened;
    opened.number = level;
    opened.inList = true;
    EditorSession session(opened);
    session.open();
    session.setPreview(true);
    session.buildWorld();
    zv::WorldManager& world = zv::WorldManager::instance();
    int32_t steps = 0;
    // The cursor into the middle of the level, where the guards walk.
    for (int32_t i = 0; i < 20; ++i)
    {
        world.broadcast(zv::EventKeyboard(zv::KeyboardAction::Pressed, sf::Keyboard::Down));
        world.broadcast(zv::EventKeyboard(zv::KeyboardAction::Pressed, sf::Keyboard::Right));
        world.broadcast(zv::EventStep(steps++));
        world.update();
    }
    std::vector<double> passes;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        if (editing)
        {
            if (steps % 2 == 0)
            {
                world.broadcast(zv::EventText('#'));
            }
            else
            {
                world.broadcast(zv::EventKeyboard(zv::KeyboardAction::Pressed, sf::Keyboard::BackSpace));
            }
        }
        world.broadcast(zv::EventStep(steps++));
        world.update();
        window->clear(sf::Color(0, 0, 0, 255));
        drawObjects();
        zv::DisplayManager::instance().flush();
        window->display();
        glFinish();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(ms / 1000.0);
        passes.push_back(ms);
    }
    state.counters["median_ms"] = median(passes);
    state.counters["max_ms"] = passes.empty() ? 0.0 : *std::max_element(passes.begin(), passes.end());
    state.counters["frame_pct"] = 100.0 * median(passes) / zv::FRAME_TIME_MS;
    state.counters["objects"] = static_cast<double>(world.getObjects().getCount());
    world.stop();
}

} // namespace

int main(int argc, char** argv)
{
    if (startGameInRunFolder("editor_bench", ZV_RUN_DIR) != 0)
    {
        return 1;
    }
    // The largest level of the list, by its cells.
    const std::vector<std::string> names = Level::readLines(LEVEL_LIST_PATH);
    int32_t largest = 0;
    size_t largestSize = 0;
    for (size_t n = 0; n < names.size(); ++n)
    {
        const std::vector<std::string> lines =
            Level::readLines(Level::filePrefix(static_cast<int32_t>(n)) + LAYOUT_SUFFIX);
        size_t width = 0;
        for (const std::string& line : lines)
        {
            width = std::max(width, line.size());
        }
        if (width * lines.size() > largestSize)
        {
            largestSize = width * lines.size();
            largest = static_cast<int32_t>(n);
        }
    }
    const std::string level = "/level" + std::to_string(largest);
    benchmark::RegisterBenchmark(("preview" + level).c_str(), preview, largest, false)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
    benchmark::RegisterBenchmark(("previewWhileTyping" + level).c_str(), preview, largest, true)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    zv::GameManager::instance().stop();
    std::remove(zv::LogManager::instance().getPath().c_str());
    return 0;
}
