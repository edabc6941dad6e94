// SPDX-License-Identifier: MIT
#include "BestRuns.h"

#include "LogManager.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace
{

// Keeps recordings on disk with a copy in memory per level, so a level's file is looked at once
// and later answers come from the map. Both asking for a best run and offering a new one go
// through lookUp and then the check against the level's sha256, which moves a run made on other
// level files out of the way. Saving comes last, and its result only decides what is logged, not
// what is remembered.
constexpr size_t SET_ASIDE_DIGITS = 12; // of the level's sha256, enough to tell versions apart

} // namespace

BestRuns::BestRuns(const std::string& folder) : m_folder(folder) {}

std::string BestRuns::pathOf(int32_t level) const
{
    return (fs::path(m_folder) / ("level" + std::to_string(level) + RUN_FILE_SUFFIX)).string();
}

BestRuns::Kept& BestRuns::lookUp(int32_t level)
{
    // The first look at a level creates its entry with read false. References into a std::map stay
    // valid when other levels are added.
    Kept& kept = m_kept[level];
    if (kept.read)
    {
        return kept;
    }
    // Set before the file is touched, so a missing or bad file is not tried, or logged, again.
    kept.read = true;
    const std::string path = pathOf(level);
    std::error_code error;
    if (!fs::exists(path, error))
    {
        return kept;
    }
    std::string problem;
    const bool readable = Recording::read(path, kept.run, problem) == 0;
    if (readable && kept.run.getEnd() == RunEnd::Won)
    {
        kept.found = true;
        return kept;
    }
    // Put aside as the game's other saved files are, so the next best run has its place.
    const std::string aside = path + zv::SAVED_FILE_BAD_SUFFIX;
    fs::rename(path, aside, error);
    zv::LogManager::instance().write("The kept run %s %s; %s\n", path.c_str(),
                                     readable ? "is no won run" : ("cannot be read (" + problem + ")").c_str(),
                                     error ? "it is not used" : ("kept aside as " + aside).c_str());
    return kept;
}

// The pointer leads into the map's own entry, so a better run noted later for this level changes
// what it shows.
const Recording* BestRuns::find(int32_t level, const std::string& sha256)
{
    Kept& kept = lookUp(level);
    if (!kept.found)
    {
        return nullptr;
    }
    if (kept.run.getLevelSha256() != sha256)
    {
        setAside(level, kept.run);
        // read stays true, so the level now counts as having no run and the disk is not asked
        // again.
        kept.found = false;
        return nullptr;
    }
    return &kept.run;
}

void BestRuns::setAside(int32_t level, const Recording& run)
{
    const std::string from = pathOf(level);
    // The name uses the hash held in the run itself, not the current level's: level 3 with a hash
    // starting 0123456789ab becomes level3-0123456789ab.zvrec.
    const std::string to = (fs::path(m_folder) / ("level" + std::to_string(level) + "-" +
                                                  run.getLevelSha256().substr(0, SET_ASIDE_DIGITS) + RUN_FILE_SUFFIX))
                               .string();
    std::error_code error;
    fs::rename(from, to, error);
    if (error)
    {
        zv::LogManager::instance().write("The kept run %s was made on other level files and cannot be set aside "
                                         "(%s); it is not used\n",
                                         from.c_str(), error.message().c_str());
        return;
    }
    zv::LogManager::instance().write("The kept run %s was made on other level files: set aside as %s\n", from.c_str(),
                                     to.c_str());
}

bool BestRuns::offer(int32_t level, const Recording& run)
{
    if (!noteOffer(level, run))
    {
        return false;
    }
    write(pathOf(level), run);
    return true;
}

bool BestRuns::noteOffer(int32_t level, const Recording& run)
{
    if (run.getEnd() != RunEnd::Won)
    {
        return false;
    }
    Kept& kept = lookUp(level);
    // This look also moves a run of other level files away, which has to happen before the new run
    // is written at the same path.
    const Recording* best = find(level, run.getLevelSha256());
    // With 438 steps kept, an offer of 438 is refused and one of 437 is taken.
    if (best != nullptr && best->getSteps() <= run.getSteps())
    {
        return false;
    }
    kept.found = true;
    kept.run = run;
    std::error_code error;
    fs::create_directories(m_folder, error);
    return true;
}

void BestRuns::keepLast(const Recording& run)
{
    write((fs::path(m_folder) / LAST_RUN_FILE).string(), run);
}

int BestRuns::write(const std::string& path, const Recording& run)
{
    std::error_code error;
    fs::create_directories(m_folder, error);
    std::string problem;
    // noteWritten takes problem by reference, so it sees the text that write fills in, whichever
    // argument is evaluated first.
    return noteWritten(path, run.write(path, problem), problem);
}

// One flag serves all paths: after a failure further ones stay quiet until a write of any run
// succeeds.
int BestRuns::noteWritten(const std::string& path, int result, const std::string& problem)
{
    if (result == 0)
    {
        m_failureLogged = false;
        return 0;
    }
    if (!m_failureLogged)
    {
        zv::LogManager::instance().write("The run %s cannot be saved (%s); play goes on\n", path.c_str(),
                                         problem.c_str());
        m_failureLogged = true;
    }
    return -1;
}
