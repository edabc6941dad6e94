// SPDX-License-Identifier: MIT
#include "Editor.h"

#include "CommandLine.h"
#include "DisplayManager.h"
#include "EditorSession.h"
#include "GameAssets.h"
#include "GameManager.h"
#include "Level.h"
#include "LevelFile.h"
#include "LevelFiles.h"
#include "RunFolder.h"
#include "SavedGame.h"

#include <cstdio>

namespace
{

// Level numbers beyond any list's reach; a longer string of digits is no level.
constexpr size_t MAX_LEVEL_DIGITS = 6;

// N as a number from 0, or -1 when it is not written with decimal digits alone.
int32_t levelNumber(const std::string& text)
{
    // The length is tested before std::stol runs, so the largest text converted is "999999", which
    // fits int32_t and cannot make std::stol throw. Leading zeros pass: "007" is level 7. A sign
    // or a space gives -1.
    if (text.empty() || text.size() > MAX_LEVEL_DIGITS || text.find_first_not_of("0123456789") != std::string::npos)
    {
        return -1;
    }
    return static_cast<int32_t>(std::stol(text));
}

} // namespace

int runEditor(const GameOptions& options)
{
    EditorLevel level;
    const std::string listPath = zv::RunFolder::current().readPath(LEVEL_LIST_PATH);
    const FileReading list = readTextFile(listPath, MAX_LEVEL_LIST_BYTES, level.list);
    if (!list.readable)
    {
        std::fprintf(stderr, "zorvane: cannot read the level list %s: %s\n", listPath.c_str(), list.problem.c_str());
        return 1;
    }
    level.listExists = list.exists;
    // A list that does not exist is no error: count becomes 0, and the one number accepted is then
    // 0, a new level.
    if (!list.exists)
    {
        level.list.clear();
    }
    const int32_t count = static_cast<int32_t>(level.list.size());
    level.number = levelNumber(options.editLevel);
    // A number equal to count passes on purpose. With 8 names, 0 to 7 open listed levels and 8
    // starts a new one; the -1 of levelNumber is refused here too.
    if (level.number < 0 || level.number > count)
    {
        return reportBadUsage("zorvane", "--edit takes a level number from 0 to " + std::to_string(count) +
                                             " (the list " + listPath + " names " + std::to_string(count) + "; " +
                                             std::to_string(count) + " makes a new one), not \"" + options.editLevel +
                                             "\"");
    }
    if (options.named && (options.name.empty() || options.name.find_first_of("\r\n") != std::string::npos))
    {
        return reportBadUsage("zorvane", "--name takes a name of one line, not empty");
    }
    level.inList = level.number < count;
    level.name =
        level.inList ? level.list[static_cast<size_t>(level.number)] : "Untitled " + std::to_string(level.number);
    if (options.named)
    {
        // Compared before the next line overwrites level.name, or the two would be equal each
        // time. A new level has no listed name to differ from, so it does not count as renamed.
        level.renamed = level.inList && options.name != level.name;
        level.name = options.name;
    }

    zv::GameManager& game = zv::GameManager::instance();
    // Reached after the level number and name have been checked, so bad usage is reported without
    // opening a window.
    if (game.start() != 0)
    {
        std::fprintf(stderr, "zorvane: cannot start the editor's window (is a display available?)\n");
        game.stop();
        return 1;
    }
    zv::DisplayManager::instance().setWindowTitle(EDITOR_WINDOW_TITLE);
    loadGameAssets();
    // The player's keys, sound and screen settings, for the plays; progress and best times are
    // not kept from levels played in the editor.
    SavedGame& saved = SavedGame::instance();
    saved.load();
    saved.applySettings();
    saved.unload();
    {
        // The inner block destroys the session before game.stop() below, so its destructor still
        // runs with the engine up.
        EditorSession session(level);
        session.open();
        session.run();
    }
    // Read before stop(), so the status returned does not depend on what stopping does to the
    // manager.
    const int status = game.getExitStatus();
    game.stop();
    return status;
}
