// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace zv
{

// Where the program reads its data and writes its files. Until choose() decides otherwise both
// are the current folder, as for the build's run folder, a player's own folder and every test.
class RunFolder
{
public:
    static RunFolder& current();

    // The rule, applied once at start. The current folder stays in use when it holds the data
    // (marker, a file such as "levels/names.txt") or when installedData is empty or lacks the
    // marker (a program that was never installed). Otherwise data is read from installedData,
    // with a file in the state folder ($XDG_STATE_HOME/name, else ~/.local/state/name) winning,
    // and everything is written there. The state folder is made, and links an older launcher
    // left there into an installed data folder are removed. Returns 0, or -1 with a one-line
    // reason in error when no state folder can be named or made.
    int choose(const std::string& name, const std::string& installedData, const std::string& marker,
               std::string& error);

    // The path to read a data file by: the player's copy in the state folder, else the
    // installed one. An absolute path, or any path while in the current folder, stays as given.
    std::string readPath(const std::string& file) const;
    // The path to write a file (the log, saved files) by: in the state folder, or as given.
    std::string writePath(const std::string& file) const;

    bool isCurrentFolder() const { return m_stateFolder.empty(); }
    // Both empty while in the current folder.
    const std::string& getDataFolder() const { return m_dataFolder; }
    const std::string& getStateFolder() const { return m_stateFolder; }
    // Back to the current folder.
    void reset();

private:
    RunFolder() = default;

    std::string m_dataFolder;
    std::string m_stateFolder;
};

// The data folder of an installed program: dataFromBinary (set at configure time, such as
// "../share/games/zorvane") taken from the folder of the running binary. Empty when the
// binary's own path cannot be read.
std::string installedDataFolder(const std::string& dataFromBinary);

} // namespace zv
