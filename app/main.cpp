// SPDX-License-Identifier: MIT
#include "CommandLine.h"
#include "DisplayManager.h"
#include "Editor.h"
#include "EditorActions.h"
#include "GameActions.h"
#include "GameAssets.h"
#include "GameManager.h"
#include "GlobalKeys.h"
#include "Level.h"
#include "LevelPack.h"
#include "LogManager.h"
#include "PackCourse.h"
#include "Recording.h"
#include "Replay.h"
#include "RunFolder.h"
#include "SavedGame.h"
#include "TitleScreen.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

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
    else if (!zv::DisplayManager::instance().hasWindow())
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

// The level of the list whose files the recording was made on, or -1.
int32_t findRecordedLevel(const Recording& recording)
{
    const zv::RunFolder& folder = zv::RunFolder::current();
    const std::vector<std::string> names = Level::readLines(LEVEL_LIST_PATH);
    for (size_t n = 0; n < names.size(); ++n)
    {
        const std::string prefix = Level::filePrefix(static_cast<int32_t>(n));
        if (Recording::levelSha256(folder.readPath(prefix + LAYOUT_SUFFIX),
                                   folder.readPath(prefix + ENTITIES_SUFFIX)) == recording.getLevelSha256())
        {
            return static_cast<int32_t>(n);
        }
    }
    return -1;
}

// zorvane --replay FILE: the recorded run played in the real window and loop. Nothing of the
// player's is read or written but the log: no settings, progress, best times or kept runs.
// With --pack the level is looked for among the pack's.
int runReplay(const std::string& file)
{
    Recording recording;
    std::string error;
    if (Recording::read(file, recording, error) != 0)
    {
        std::fprintf(stderr, "zorvane: %s\n", error.c_str());
        return REPLAY_UNUSABLE;
    }
    const int32_t level = findRecordedLevel(recording);
    if (level < 0)
    {
        std::fprintf(stderr, "zorvane: %s: no level of the list has the files \"%s\" was recorded on\n", file.c_str(),
                     recording.getLevelName().c_str());
        return REPLAY_UNUSABLE;
    }
    zv::GameManager& game = zv::GameManager::instance();
    if (game.start() != 0)
    {
        reportStartFailure();
        game.stop();
        return REPLAY_NOT_WON;
    }
    loadGameAssets();
    new GlobalKeys(); // owned by the world
    const Replay* replay = new Replay(recording, level);
    game.run();
    int status = game.getExitStatus();
    if (status == 0)
    {
        status = replay->getStatus();
        const std::string& message = replay->getMessage();
        std::fprintf(status == REPLAY_PARTED ? stderr : stdout, "zorvane: %s\n",
                     message.empty() ? "replay: the window was closed before the run ended" : message.c_str());
    }
    game.stop();
    return status;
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
    // The editor's keys are fixed, but a settings file that names them reads as it always has.
    setOuterActions(editorActionRows(), editorActionCount());
    if (options.edit)
    {
        return runEditor(options);
    }
    if (options.pack)
    {
        LevelPack pack;
        std::string error;
        if (PackCourse::open(options.packFile, pack, error) != 0)
        {
            std::fprintf(stderr, "zorvane: %s\n", error.c_str());
            return EXIT_BAD_PACK;
        }
        PackCourse::setHome(&pack);
        PackCourse::use(PackCourse::getHome());
    }
    if (options.replay)
    {
        return runReplay(options.replayFile);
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
