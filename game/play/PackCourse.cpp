// SPDX-License-Identifier: MIT
#include "PackCourse.h"

#include "BestRuns.h"
#include "BestTimes.h"
#include "LevelPack.h"
#include "LogManager.h"
#include "Progress.h"
#include "RunFolder.h"
#include "SavedFile.h"
#include "SavedGame.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

namespace
{

// Lets a level pack be played in place of the campaign by redirecting the run folder's paths. A
// pack is read and unpacked first, then use points the level and saved files at its folder; use
// itself writes no files and reloads nothing. Two folder names are shared by the whole program,
// the course in use and the home course, and an empty name means the campaign. goHome compares the
// two and switches back when they differ.
constexpr char LEVELS_FOLDER[] = "levels";

// The files a course has of its own; everything else (settings, log, sprites) is shared.
constexpr const char* COURSE_FILES[] = {PROGRESS_FILE, BEST_TIMES_FILE, RUNS_FOLDER, zv::SAVED_FILES_JOURNAL};

std::string& current()
{
    static std::string folder;
    return folder;
}

std::string& home()
{
    static std::string folder;
    return folder;
}

std::unique_ptr<LevelPack>& homePack()
{
    static std::unique_ptr<LevelPack> pack;
    return pack;
}

} // namespace

namespace
{

// The .zvpack files of folder, by name; none when it cannot be listed.
std::vector<std::string> packFiles(const std::string& folder)
{
    std::vector<std::string> files;
    std::error_code status;
    // The error code keeps a missing folder from throwing: it gives no entries, and an error while
    // stepping on ends the list with what was found so far.
    for (std::filesystem::directory_iterator entry(folder, status), end; !status && entry != end;
         entry.increment(status))
    {
        const std::filesystem::path& path = entry->path();
        if (path.extension() == LevelPack::EXTENSION && entry->is_regular_file(status))
        {
            files.push_back(path.string());
        }
    }
    // Directory order is unspecified; sorting settles which of two packs with the same folder name
    // is found first.
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

std::string PackCourse::folderOf(const LevelPack& pack)
{
    return std::string(PACKS_FOLDER) + "/" + pack.folderName();
}

int PackCourse::unpack(const LevelPack& pack, std::string& error)
{
    // No redirect covers packs/: the path is the same whichever course is in use.
    const std::string levels = zv::RunFolder::current().writePath(folderOf(pack) + "/" + LEVELS_FOLDER);
    // A level an earlier version had beyond this one's last would otherwise keep its files.
    std::error_code status;
    // A folder that does not exist yet is no error. Only levels/ is cleared, so the progress, best
    // times and runs beside it survive an update.
    std::filesystem::remove_all(levels, status);
    if (status)
    {
        error = levels + ": cannot be cleared: " + status.message();
        return -1;
    }
    return pack.unpack(levels, error);
}

int PackCourse::open(const std::string& path, LevelPack& pack, std::string& error)
{
    // A pack that fails to read stops here, before its old levels are cleared.
    return LevelPack::read(path, pack, error) != 0 ? -1 : unpack(pack, error);
}

std::vector<FoundPack> PackCourse::findPacks()
{
    const zv::RunFolder& run = zv::RunFolder::current();
    std::vector<std::string> folders = {run.playerDataPath(PACKS_FOLDER)};
    if (!run.isCurrentFolder())
    {
        folders.push_back((std::filesystem::path(run.getDataFolder()) / PACKS_FOLDER).string());
    }
    std::vector<FoundPack> found;
    // Counting the home course as taken keeps it off the list. For the campaign this is "", which
    // equals no folderOf.
    std::vector<std::string> taken = {home()};
    for (const std::string& folder : folders)
    {
        for (const std::string& file : packFiles(folder))
        {
            // Only listed packs count towards the limit, not unreadable ones or duplicates; it
            // spans both folders.
            if (found.size() >= static_cast<size_t>(MAX_LISTED_PACKS))
            {
                return found;
            }
            FoundPack pack;
            pack.path = file;
            std::string error;
            if (LevelPack::read(file, pack.pack, error) != 0)
            {
                zv::LogManager::instance().write("Levels: %s; pack skipped\n", error.c_str());
                continue;
            }
            const std::string course = folderOf(pack.pack);
            if (std::find(taken.begin(), taken.end(), course) == taken.end())
            {
                taken.push_back(course);
                found.push_back(std::move(pack));
            }
        }
    }
    return found;
}

void PackCourse::use(const std::string& folder)
{
    zv::RunFolder& run = zv::RunFolder::current();
    // Dropping the last course's redirects is all the campaign needs.
    run.clearRedirects();
    current() = folder;
    if (folder.empty())
    {
        return;
    }
    const std::string base = run.writePath(folder);
    run.redirect(LEVELS_FOLDER, base + "/" + LEVELS_FOLDER);
    for (const char* file : COURSE_FILES)
    {
        run.redirect(file, base + "/" + file);
    }
}

const std::string& PackCourse::getCurrent()
{
    return current();
}

// Only records the home course; use or goHome switches to it. A pointer from getHomePack lasts
// until the next call here.
void PackCourse::setHome(const LevelPack* pack)
{
    homePack() = pack != nullptr ? std::make_unique<LevelPack>(*pack) : nullptr;
    home() = pack != nullptr ? folderOf(*pack) : std::string();
}

const LevelPack* PackCourse::getHomePack()
{
    return homePack().get();
}

const std::string& PackCourse::getHome()
{
    return home();
}

bool PackCourse::goHome()
{
    if (current() == home())
    {
        return false;
    }
    use(home());
    // Must follow use, so that the saved files are read through the new redirects.
    SavedGame::instance().reloadCourse();
    return true;
}
