// SPDX-License-Identifier: MIT
#include "DisplayManager.h"
#include "GameAssets.h"
#include "GameManager.h"
#include "GlobalKeys.h"
#include "LogManager.h"
#include "SavedGame.h"
#include "TitleScreen.h"

#include <cstdio>

namespace
{

// One line on standard error: the window is the only other place the player would look.
void reportStartFailure()
{
    if (!zv::LogManager::instance().isStarted())
    {
        std::fprintf(stderr, "zorvane: cannot create the log file %s in the working directory\n",
                     zv::LogManager::instance().getPath().c_str());
    }
    else if (zv::DisplayManager::instance().getWindow() == nullptr)
    {
        std::fprintf(stderr, "zorvane: cannot open the game window (is a display available?)\n");
    }
    else
    {
        std::fprintf(stderr, "zorvane: cannot load the font %s from the working directory\n", zv::FONT_FILE);
    }
}

} // namespace

int main()
{
    zv::GameManager& game = zv::GameManager::instance();
    if (game.start() != 0)
    {
        reportStartFailure();
        game.stop();
        return 1;
    }
    loadGameAssets();
    SavedGame& saved = SavedGame::instance();
    saved.load();
    saved.applySettings();
    new GlobalKeys();  // owned by the world, like the title screen
    new TitleScreen(); // owned by the world, which deletes it
    game.run();
    // 0 after Q or a close request, 128 + the signal's number after a quit signal.
    const int status = game.getExitStatus();
    game.stop();
    return status;
}
