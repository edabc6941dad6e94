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

// A set, non-empty, absolute value of the variable; empty otherwise.
std::string absoluteVariable(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/')
    {
        return std::string();
    }
    return value;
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
    fs::path stateHome = absoluteVariable("XDG_STATE_HOME");
    if (stateHome.empty())
    {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] == '\0')
        {
            error = "neither XDG_STATE_HOME nor HOME is set: there is no folder for the game's files";
            return -1;
        }
        stateHome = fs::path(home) / ".local" / "state";
    }
    const fs::path state = stateHome / name;
    fs::create_directories(state, status);
    if (status || !fs::is_directory(state, status))
    {
        error = "cannot make the folder " + state.string() + (status ? ": " + status.message() : std::string());
        return -1;
    }
    removeLauncherLinks(state, installedData);
    m_dataFolder = installedData;
    m_stateFolder = state.string();
    return 0;
}

std::string RunFolder::readPath(const std::string& file) const
{
    if (isCurrentFolder() || fs::path(file).is_absolute())
    {
        return file;
    }
    const fs::path own = fs::path(m_stateFolder) / file;
    std::error_code error;
    if (fs::exists(own, error))
    {
        return own.string();
    }
    return (fs::path(m_dataFolder) / file).string();
}

std::string RunFolder::writePath(const std::string& file) const
{
    if (isCurrentFolder() || fs::path(file).is_absolute())
    {
        return file;
    }
    return (fs::path(m_stateFolder) / file).string();
}

void RunFolder::reset()
{
    m_dataFolder.clear();
    m_stateFolder.clear();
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
