// SPDX-License-Identifier: MIT
#include "RunFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace zv
{

namespace
{

// A folder the base-directory rules name: the variable's value when it is absolute (a relative
// one is to be ignored), else a folder below HOME.
struct BaseFolder
{
    const char* variable;
    const char* belowHome;
    const char* holds; // for the message when neither is set
};

const BaseFolder STATE_HOME = {"XDG_STATE_HOME", ".local/state", "the game's files"};
const BaseFolder CONFIG_HOME = {"XDG_CONFIG_HOME", ".config", "the game's settings"};
const BaseFolder DATA_HOME = {"XDG_DATA_HOME", ".local/share", "the player's levels"};

// base's folder with name below it, or -1 with why in error.
int nameFolder(const BaseFolder& base, const std::string& name, fs::path& folder, std::string& error)
{
    const char* value = std::getenv(base.variable);
    if (value != nullptr && value[0] == '/')
    {
        folder = fs::path(value) / name;
        return 0;
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0')
    {
        error = std::string("neither ") + base.variable + " nor HOME is set: there is no folder for " + base.holds;
        return -1;
    }
    folder = fs::path(home) / base.belowHome / name;
    return 0;
}

// There is something at the path; a link that leads nowhere counts as nothing.
bool isThere(const fs::path& path)
{
    std::error_code error;
    return fs::exists(path, error);
}

// Anything at all at the path, a dangling link included.
bool isTaken(const fs::path& path)
{
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// A rename, or across file systems a copy and a removal; 0, or -1 with why in reason and
// nothing made at to.
int moveFile(const fs::path& from, const fs::path& to, std::string& reason)
{
    std::error_code error;
    fs::rename(from, to, error);
    if (error == std::errc::cross_device_link)
    {
        error.clear();
        fs::copy_file(from, to, error);
        if (!error)
        {
            fs::remove(from, error);
        }
        else
        {
            std::error_code ignored;
            fs::remove(to, ignored);
        }
    }
    if (error)
    {
        reason = error.message();
        return -1;
    }
    return 0;
}

bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The launcher of the first packages filled the state folder with a link to every installed
// data file, named as the file and pointing at PREFIX/share/zorvane/ and the same path. Those
// would shadow the installed data for good (and dangle once the package goes), so they go, with
// the folders that held nothing else. A player's own links point elsewhere and stay.
void removeLauncherLinks(const fs::path& state, const fs::path& installedData)
{
    std::error_code error;
    std::vector<fs::path> links;
    for (fs::recursive_directory_iterator entry(state, fs::directory_options::skip_permission_denied, error), end;
         !error && entry != end; entry.increment(error))
    {
        if (!entry->is_symlink(error))
        {
            continue;
        }
        const std::string relative = entry->path().lexically_relative(state).generic_string();
        const fs::path target = fs::read_symlink(entry->path(), error);
        if (error)
        {
            error.clear();
            continue;
        }
        if (endsWith(target.generic_string(), "/share/zorvane/" + relative) ||
            target.lexically_normal() == (installedData / relative).lexically_normal())
        {
            links.push_back(entry->path());
        }
    }
    for (const fs::path& link : links)
    {
        fs::remove(link, error);
        for (fs::path folder = link.parent_path(); folder != state && fs::is_empty(folder, error);
             folder = folder.parent_path())
        {
            fs::remove(folder, error);
        }
    }
}

} // namespace

RunFolder& RunFolder::current()
{
    static RunFolder folder;
    return folder;
}

int RunFolder::choose(const std::string& name, const std::string& installedData, const std::string& marker,
                      std::string& error)
{
    reset();
    std::error_code status;
    if (installedData.empty() || fs::exists(marker, status) || !fs::exists(fs::path(installedData) / marker, status))
    {
        return 0;
    }
    fs::path state;
    fs::path config;
    fs::path playerData;
    if (nameFolder(STATE_HOME, name, state, error) != 0)
    {
        return -1;
    }
    // Without HOME, a player who names only the state folder still plays, with everything of
    // theirs kept there as it was before settings and levels had folders of their own.
    std::string unused;
    if (nameFolder(CONFIG_HOME, name, config, unused) != 0)
    {
        config = state;
    }
    if (nameFolder(DATA_HOME, name, playerData, unused) != 0)
    {
        playerData = state;
    }
    fs::create_directories(state, status);
    if (status || !fs::is_directory(state, status))
    {
        error = "cannot make the folder " + state.string() + (status ? ": " + status.message() : std::string());
        return -1;
    }
    removeLauncherLinks(state, installedData);
    m_dataFolder = installedData;
    m_stateFolder = state.string();
    m_configFolder = config.string();
    m_playerDataFolder = playerData.string();
    return 0;
}

void RunFolder::redirect(const std::string& path, const std::string& folder)
{
    for (auto& entry : m_redirects)
    {
        if (entry.first == path)
        {
            entry.second = folder;
            return;
        }
    }
    m_redirects.emplace_back(path, folder);
}

void RunFolder::clearRedirects()
{
    m_redirects.clear();
}

bool RunFolder::redirected(const std::string& file, std::string& path) const
{
    for (const auto& [from, folder] : m_redirects)
    {
        // "levels" covers "levels/names.txt", not "levels2".
        if (file.compare(0, from.size(), from) == 0 && (file.size() == from.size() || file[from.size()] == '/'))
        {
            path = folder + file.substr(from.size());
            return true;
        }
    }
    return false;
}

bool RunFolder::isRedirected(const std::string& file) const
{
    std::string ignored;
    return redirected(file, ignored);
}

std::string RunFolder::readPath(const std::string& file) const
{
    std::string path;
    if (redirected(file, path))
    {
        return path;
    }
    if (isCurrentFolder() || fs::path(file).is_absolute())
    {
        return file;
    }
    for (const std::string* folder : {&m_playerDataFolder, &m_stateFolder})
    {
        const fs::path own = fs::path(*folder) / file;
        if (isThere(own))
        {
            return own.string();
        }
    }
    return (fs::path(m_dataFolder) / file).string();
}

std::string RunFolder::writePath(const std::string& file) const
{
    std::string path;
    if (redirected(file, path))
    {
        return path;
    }
    if (isCurrentFolder() || fs::path(file).is_absolute())
    {
        return file;
    }
    return (fs::path(m_stateFolder) / file).string();
}

std::string RunFolder::configPath(const std::string& file) const
{
    if (isCurrentFolder() || fs::path(file).is_absolute())
    {
        return file;
    }
    return (fs::path(m_configFolder) / file).string();
}

std::string RunFolder::playerDataPath(const std::string& file) const
{
    if (isCurrentFolder() || fs::path(file).is_absolute())
    {
        return file;
    }
    return (fs::path(m_playerDataFolder) / file).string();
}

int RunFolder::moveToConfig(const std::string& file, std::string& note) const
{
    note.clear();
    const fs::path old = writePath(file);
    const fs::path moved = configPath(file);
    if (isCurrentFolder() || old == moved || !isTaken(old))
    {
        return 0;
    }
    if (isTaken(moved))
    {
        note = old.string() + " is not read: " + moved.string() + " is used in its place, so the old one can go";
        return 0;
    }
    std::error_code error;
    fs::create_directories(moved.parent_path(), error);
    std::string reason = error ? error.message() : std::string();
    if (error || moveFile(old, moved, reason) != 0)
    {
        note = "cannot move " + old.string() + " to " + moved.string() + " (" + reason + "): it is used where it is";
        return -1;
    }
    note = "moved " + old.string() + " to " + moved.string() + ", the folder for settings";
    return 0;
}

void RunFolder::reset()
{
    m_dataFolder.clear();
    m_stateFolder.clear();
    m_configFolder.clear();
    m_playerDataFolder.clear();
    m_redirects.clear();
}

std::string installedDataFolder(const std::string& dataFromBinary)
{
    std::error_code error;
    const fs::path binary = fs::read_symlink("/proc/self/exe", error);
    if (error || dataFromBinary.empty())
    {
        return std::string();
    }
    return (binary.parent_path() / dataFromBinary).lexically_normal().string();
}

} // namespace zv
