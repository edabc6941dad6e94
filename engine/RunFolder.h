// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zv
{

// Where the program reads its data and writes its files. Until choose() decides otherwise all of
// them are the current folder, as for the build's run folder, a player's own folder and every test.
//
// An installed program keeps the player's files in three folders of the player's own, as the XDG
// base-directory rules name them: settings in the config folder, the levels the player makes (and
// any other data file of theirs) in the player's data folder, and what the program keeps for
// itself (the log, progress, best times, recordings) in the state folder. Only the state folder
// is made at start; the others are made by whoever first writes there.
class RunFolder
{
public:
    static RunFolder& current();

    // The rule, applied once at start. The current folder stays in use when it holds the data
    // (marker, a file such as "levels/names.txt") or when installedData is empty or lacks the
    // marker (a program that was never installed). Otherwise data is read from installedData,
    // with a file of the player's winning (see readPath), the three folders are named from
    // $XDG_STATE_HOME, $XDG_CONFIG_HOME and $XDG_DATA_HOME (each ignored unless absolute; by
    // default ~/.local/state, ~/.config and ~/.local/share) plus name, the state folder is made,
    // and links an older launcher left there into an installed data folder are removed. Returns
    // 0, or -1 with a one-line reason in error when a folder cannot be named or the state folder
    // cannot be made.
    int choose(const std::string& name, const std::string& installedData, const std::string& marker,
               std::string& error);

    // The path to read a data file by: the player's copy in the player's data folder, else one
    // in the state folder (where older versions kept the player's levels), else the installed
    // one. An absolute path, or any path while in the current folder, stays as given.
    std::string readPath(const std::string& file) const;
    // The path to write a file (the log, saved files) by: in the state folder, or as given.
    std::string writePath(const std::string& file) const;
    // The path of a settings file: in the config folder, or as given.
    std::string configPath(const std::string& file) const;
    // The path to write a data file of the player's own by (a level the editor saves): in the
    // player's data folder, or as given.
    std::string playerDataPath(const std::string& file) const;

    // Moves file (a settings file that older versions kept in the state folder) to the config
    // folder, making that folder when needed. Returns 0 when the file is to be read from
    // configPath(file): moved, or nothing to move. When the config folder has its own copy,
    // that one wins and the old one is left where it is: 0 too. -1 when the move failed: the old
    // file is then still in the state folder, to be read from writePath(file). note says what
    // was done, in a line for the log, or is empty when there was nothing to do.
    [[nodiscard]] int moveToConfig(const std::string& file, std::string& note) const;

    // Sends every read and write of path (a relative file or folder name such as "levels" or
    // "progress.txt") and of the files below it to folder instead, before the rules above; a
    // later call for the same path replaces the earlier. So a second set of files (another
    // course of levels with its own saved files) is used by the same code as the first.
    void redirect(const std::string& path, const std::string& folder);
    // Drops every redirect: the files are where the rules above put them.
    void clearRedirects();
    bool hasRedirects() const { return !m_redirects.empty(); }
    // Whether a redirect covers file.
    bool isRedirected(const std::string& file) const;

    bool isCurrentFolder() const { return m_stateFolder.empty(); }
    // All empty while in the current folder. The data folder is the installed one.
    const std::string& getDataFolder() const { return m_dataFolder; }
    const std::string& getStateFolder() const { return m_stateFolder; }
    const std::string& getConfigFolder() const { return m_configFolder; }
    const std::string& getPlayerDataFolder() const { return m_playerDataFolder; }
    // Back to the current folder, without redirects.
    void reset();

private:
    RunFolder() = default;
    // file's redirected path, or false when no redirect covers it.
    bool redirected(const std::string& file, std::string& path) const;

    std::string m_dataFolder;
    std::string m_stateFolder;
    std::string m_configFolder;
    std::string m_playerDataFolder;
    std::vector<std::pair<std::string, std::string>> m_redirects; // path, folder
};

// The data folder of an installed program: dataFromBinary (set at configure time, such as
// "../share/games/zorvane") taken from the folder of the running binary. Empty when the
// binary's own path cannot be read.
std::string installedDataFolder(const std::string& dataFromBinary);

} // namespace zv
