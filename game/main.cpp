// SPDX-License-Identifier: MIT
#include "CommandLine.h"
#include "DisplayManager.h"
#include "Editor.h"
#include "GameAssets.h"
#include "GameManager.h"
#include "GlobalKeys.h"
#include "LogManager.h"
#include "RunFolder.h"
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
        const zv::RunFolder& folder = zv::RunFolder::current();
        std::fprintf(stderr, "zorvane: cannot create the log file %s%s\n",
                     folder.writePath(zv::LogManager::instance().getPath()).c_str(),
                     folder.isCurrentFolder() ? " in the working directory" : "");
    }
    else if (zv::DisplayManager::instance().getWindow() == nullptr)
    {
        std::fprintf(stderr, "zorvane: cannot open the game window (is a display available?)\n");
    }
    else
    {
        const zv::RunFolder& folder = zv::RunFolder::current();
        std::fprintf(stderr, "zorvane: cannot load the font %s%s\n", folder.readPath(zv::FONT_FILE).c_str(),
                     folder.isCurrentFolder() ? " from the working directory" : "");
    }
}

} // namespace

int main(int argc, char* argv[])
{
    GameOptions options;
    const int commandLine = readGameCommandLine(argc, argv, options);
    if (commandLine != COMMAND_LINE_ACCEPTED)
    {
        return commandLine;
    }
    if (chooseDataFolder() != 0)
    {
        return 1;
    }
    if (options.edit)
    {
        return runEditor(options);
    }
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
