// SPDX-License-Identifier: MIT
// One game step (a step event to every object, then the world's update) for a typical level
// and for a world filled to capacity.
#include "EventStep.h"
#include "Object.h"
#include "WorldManager.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace
{

// Walks back and forth along a row, as a patrolling actor does.
class Pacer : public zv::Object
{
public:
    int handleEvent(const zv::Event& event) override
    {
        if (event.getTypeName() != zv::STEP_EVENT)
        {
            return 0;
        }
        if (++m_steps % 100 == 0)
        {
            setVelocity(getVelocity() * -1.0f);
        }
        return 1;
    }

private:
    int32_t m_steps = 0;
};

void fillWorld(int32_t ghosts, int32_t movers, int32_t columns)
{
    zv::WorldManager& world = zv::WorldManager::instance();
    world.stop();
    world.setBoundary(zv::Box(zv::Vector(0, 0), static_cast<float>(columns), 1000.0f));
    world.setView(zv::Box(zv::Vector(0, 0), 80, 24));
    for (int32_t i = 0; i < ghosts; ++i)
    {
        auto* tile = new zv::Object;
        tile->setSolidity(zv::Solidity::Ghost);
        tile->setAltitude(0);
        tile->setBox(zv::Box(zv::Vector(0, 0), 1, 1));
        tile->setPosition(zv::Vector(static_cast<float>(i % columns), static_cast<float>(i / columns)));
    }
    for (int32_t i = 0; i < movers; ++i)
    {
        auto* mover = new Pacer;
        mover->setBox(zv::Box(zv::Vector(-1.5f, -1.0f), 3, 2));
        mover->setPosition(zv::Vector(10.0f, 3.0f + 4.0f * static_cast<float>(i)));
        mover->setVelocity(zv::Vector(0.2f, 0.0f));
    }
}

void runSteps(benchmark::State& state)
{
    zv::WorldManager& world = zv::WorldManager::instance();
    int32_t step = 0;
    for (auto _ : state)
    {
        world.broadcast(zv::EventStep(step++));
        world.update();
    }
    world.stop();
}

void BM_StepTypicalLevel(benchmark::State& state)
{
    fillWorld(2000, 10, 80);
    runSteps(state);
}
BENCHMARK(BM_StepTypicalLevel)->Unit(benchmark::kMicrosecond);

void BM_StepFullWorld(benchmark::State& state)
{
    // 20000 objects, 1% of them moving.
    fillWorld(19800, 200, 200);
    runSteps(state);
}
BENCHMARK(BM_StepFullWorld)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
