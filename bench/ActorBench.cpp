// SPDX-License-Identifier: MIT
// The per-step cost of a level's actors: a whole step of a level with six guards, and the
// guards' and vision sources' share of it.
#include "EventStep.h"
#include "Guard.h"
#include "Level.h"
#include "Player.h"
#include "ResourceManager.h"
#include "VisionSource.h"
#include "WorldManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

// An 80 x 24 room with the player shut in a walled box in the middle, so that cones sweep over
// it and the sight ray runs, but nobody is ever caught.
std::string layout()
{
    std::vector<std::string> rows(24, "|" + std::string(78, ' ') + "|");
    rows.front() = rows.back() = std::string(80, '=');
    for (int column = 36; column <= 44; ++column)
    {
        rows[9][static_cast<size_t>(column)] = '=';
        rows[14][static_cast<size_t>(column)] = '=';
    }
    for (int row = 10; row <= 13; ++row)
    {
        rows[static_cast<size_t>(row)][36] = '|';
        rows[static_cast<size_t>(row)][44] = '|';
    }
    std::string text;
    for (const std::string& row : rows)
    {
        text += row + "\n";
    }
    text.pop_back();
    return text;
}

const char ENTITIES[] = "player\npos 40 11.5\nend\n"
                        "guard\npos 10 4\npath 10 4\npath 30 4\npath 30 7\npath 10 7\nend\n"
                        "guard\npos 51 4\npath 51 4\npath 70 4\npath 70 7\npath 51 7\nend\n"
                        "guard\npos 10 17\npath 10 17\npath 30 17\npath 30 20\npath 10 20\nend\n"
                        "guard\npos 51 17\npath 51 17\npath 70 17\npath 70 20\npath 51 20\nend\n"
                        "guard\npos 34 6\npath 34 6\npath 34 18\nend\n"
                        "guard\npos 47 6\npath 47 6\npath 47 18\nend\n";

std::string writeTemporary(const std::string& name, const std::string& content)
{
    const std::string path = "/tmp/zv-actor-bench-" + std::to_string(getpid()) + "-" + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

void loadActorSprites()
{
    zv::ResourceManager& resources = zv::ResourceManager::instance();
    if (resources.findSprite(GUARD_SPRITE) == nullptr)
    {
        resources.loadSprite(ZV_ASSETS_DIR "/sprites/player-spr.txt", PLAYER_SPRITE);
        resources.loadSprite(ZV_ASSETS_DIR "/sprites/player-walk-spr.txt", WALK_SPRITE);
        resources.loadSprite(ZV_ASSETS_DIR "/sprites/guard-sprite.txt", GUARD_SPRITE);
    }
}

// A level loaded from the files above, its guards and their sources, stepped a while so that
// every guard is under way.
struct Scene
{
    Level* level = nullptr;
    std::vector<zv::Object*> actors; // the guards and their vision sources
    std::vector<Guard*> guards;

    Scene()
    {
        loadActorSprites();
        zv::WorldManager& world = zv::WorldManager::instance();
        world.setView(zv::Box(zv::Vector(), 80.0f, 24.0f));
        level = new Level();
        const std::string layoutPath = writeTemporary("layout.txt", layout());
        const std::string entityPath = writeTemporary("entities.txt", ENTITIES);
        level->readLayout(layoutPath);
        level->loadEntities(entityPath);
        std::remove(layoutPath.c_str());
        std::remove(entityPath.c_str());
        for (zv::Object* entity : level->getEntities())
        {
            if (auto* guard = dynamic_cast<Guard*>(entity))
            {
                guards.push_back(guard);
                actors.push_back(guard->getVisionSource());
                actors.push_back(guard);
            }
        }
        for (int i = 0; i < 200; ++i)
        {
            world.broadcast(zv::EventStep(i));
            world.update();
        }
    }

    ~Scene() { zv::WorldManager::instance().stop(); }

    int64_t caught() const
    {
        int64_t count = 0;
        for (const Guard* guard : guards)
        {
            count += guard->getCaughtCountdown() >= 0 ? 1 : 0;
        }
        return count;
    }
};

// One whole step: the step event to every object (1920 tiles, the level, the player, six guards
// and six sources), then the world's movement, animation and deletion pass.
void levelStep(benchmark::State& state)
{
    Scene scene;
    zv::WorldManager& world = zv::WorldManager::instance();
    int32_t count = 0;
    for (auto _ : state)
    {
        world.broadcast(zv::EventStep(count++));
        world.update();
    }
    state.counters["guards"] = static_cast<double>(scene.guards.size());
    state.counters["caught"] = static_cast<double>(scene.caught());
}
BENCHMARK(levelStep)->Unit(benchmark::kMicrosecond);

// The guards' and vision sources' part of that step, timed alone: patrol, turn, sight test and
// shadow casting. The rest of the step runs untimed so the guards keep walking.
void guardsAndVisionShare(benchmark::State& state)
{
    Scene scene;
    zv::WorldManager& world = zv::WorldManager::instance();
    int32_t count = 0;
    for (auto _ : state)
    {
        const zv::EventStep step(count++);
        const auto start = std::chrono::steady_clock::now();
        for (zv::Object* actor : scene.actors)
        {
            actor->handleEvent(step);
        }
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        scene.level->getPlayer()->handleEvent(step);
        world.update();
    }
    state.counters["caught"] = static_cast<double>(scene.caught());
}
BENCHMARK(guardsAndVisionShare)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A walled level of columns x rows with guards on a grid, each pacing ten cells across, and the
// player shut in a walled corner so that nobody is ever caught.
struct SizedLevel
{
    Level* level = nullptr;

    SizedLevel(int32_t columns, int32_t rows, int32_t guards)
    {
        std::vector<std::string> lines(static_cast<size_t>(rows), "|" + std::string(columns - 2, ' ') + "|");
        lines.front() = lines.back() = std::string(static_cast<size_t>(columns), '=');
        for (int32_t column = columns - 8; column < columns; ++column)
        {
            lines[static_cast<size_t>(rows - 6)][static_cast<size_t>(column)] = '=';
        }
        for (int32_t row = rows - 6; row < rows; ++row)
        {
            lines[static_cast<size_t>(row)][static_cast<size_t>(columns - 8)] = '|';
        }
        std::string text;
        for (const std::string& line : lines)
        {
            text += line + "\n";
        }
        text.pop_back();
        const int32_t perRow = std::max(1, (columns - 10) / 20);
        const int32_t guardRows = (guards + perRow - 1) / perRow;
        const float across = static_cast<float>(columns - 10) / static_cast<float>(perRow);
        const float down = static_cast<float>(rows - 9) / static_cast<float>(guardRows);
        std::string entities =
            "player\npos " + std::to_string(columns - 4) + " " + std::to_string(rows - 3) + "\nend\n";
        for (int32_t i = 0; i < guards; ++i)
        {
            const int32_t x = 3 + static_cast<int32_t>(across * static_cast<float>(i % perRow));
            const int32_t y = 3 + static_cast<int32_t>(down * static_cast<float>(i / perRow));
            const std::string from = std::to_string(x) + " " + std::to_string(y) + ".5";
            const std::string to = std::to_string(x + 10) + " " + std::to_string(y) + ".5";
            entities += "guard\npos " + from + "\npath " + from + "\npath " + to + "\nend\n";
        }
        zv::WorldManager& world = zv::WorldManager::instance();
        world.setView(zv::Box(zv::Vector(), 80.0f, 24.0f));
        level = new Level();
        const std::string layoutPath = writeTemporary("sized-layout.txt", text);
        const std::string entityPath = writeTemporary("sized-entities.txt", entities);
        level->readLayout(layoutPath);
        level->loadEntities(entityPath);
        std::remove(layoutPath.c_str());
        std::remove(entityPath.c_str());
        for (int i = 0; i < 100; ++i)
        {
            world.broadcast(zv::EventStep(i));
            world.update();
        }
    }

    ~SizedLevel() { zv::WorldManager::instance().stop(); }
};

// One whole step of levels of growing size at about the same density of guards: the step should
// grow with the area, not with the area times the guards.
void levelStepBySize(benchmark::State& state)
{
    loadActorSprites();
    const SizedLevel scene(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)),
                           static_cast<int32_t>(state.range(2)));
    zv::WorldManager& world = zv::WorldManager::instance();
    int32_t count = 0;
    for (auto _ : state)
    {
        world.broadcast(zv::EventStep(count++));
        world.update();
    }
    state.counters["objects"] = static_cast<double>(world.getObjects().getCount());
}
BENCHMARK(levelStepBySize)
    ->ArgNames({"columns", "rows", "guards"})
    ->Args({80, 24, 2})
    ->Args({160, 80, 40})
    ->Args({180, 100, 60})
    ->Unit(benchmark::kMicrosecond);

// One vision source's shadow casting in the open, the bulk of a source's step.
void computeShadow(benchmark::State& state)
{
    Scene scene;
    VisionSource* source = scene.guards.front()->getVisionSource();
    for (auto _ : state)
    {
        source->computeShadow();
        benchmark::DoNotOptimize(source->getShadow().data());
    }
}
BENCHMARK(computeShadow)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
