// SPDX-License-Identifier: MIT
#include "LevelChecker.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{

// One level, or the whole shipped campaign (-1), checked and played through as CI does.
void BM_CheckShippedLevels(benchmark::State& state)
{
    CheckOptions options;
    options.onlyLevel = static_cast<int32_t>(state.range(0));
    for (auto _ : state)
    {
        LevelChecker checker(options);
        const CampaignReport report = checker.check(ZV_ASSETS_DIR "/levels");
        if (!report.isClean())
        {
            state.SkipWithError("the shipped levels do not check clean");
            break;
        }
        benchmark::DoNotOptimize(report.levels.data());
    }
}
BENCHMARK(BM_CheckShippedLevels)->DenseRange(-1, 7)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // As the tool does: the sound store's objects get the silent device.
    setenv("ALSOFT_DRIVERS", "null", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
