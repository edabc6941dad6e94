// SPDX-License-Identifier: MIT
#include "BenchSupport.h"

#include "GameAssets.h"
#include "GameManager.h"
#include "LogManager.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

// Changes directory first, because the game's files are found from there, then settles the sound
// driver and log path before starting the engine.
int startGameInRunFolder(const char* program, const char* runFolder)
{
    if (chdir(runFolder) != 0)
    {
        std::fprintf(stderr, "%s: cannot enter the run folder %s\n", program, runFolder);
        return 1;
    }
    // The final 0 leaves a driver already chosen in the environment as it is.
    setenv("ALSOFT_DRIVERS", "null", 0);
    // The process id gives simultaneous runs separate logs.
    zv::LogManager::instance().setPath("/tmp/zv-" + std::string(program) + "-" + std::to_string(getpid()) + ".log");
    zv::GameManager& game = zv::GameManager::instance();
    if (game.start() != 0)
    {
        std::fprintf(stderr, "%s: the engine did not start (no display? run under xvfb-run -a)\n", program);
        game.stop();
        return 1;
    }
    loadGameAssets();
    return 0;
}
