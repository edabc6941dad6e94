// SPDX-License-Identifier: MIT
#include "PackCheck.h"

#include "Level.h"

#include <cstdlib>
#include <filesystem>

namespace
{

// "line 7" in a message about an entity file (the block a guard starts at) said of the pack's
// line: the file's first line is the pack's line first.
std::string shiftLines(const std::string& message, int32_t first)
{
    constexpr char WORD[] = "line ";
    std::string shifted;
    size_t at = 0;
    // Each round copies the text up to and including the word, then the shifted number; at marks
    // how much of message has been taken over.
    for (size_t found = message.find(WORD); found != std::string::npos; found = message.find(WORD, at))
    {
        // sizeof counts the closing NUL too, hence the 1 taken off.
        const size_t digits = found + sizeof WORD - 1;
        size_t end = digits;
        while (end < message.size() && end - digits < 7 && message[end] >= '0' && message[end] <= '9')
        {
            ++end;
        }
        shifted += message.substr(at, digits - at);
        at = digits;
        if (end > digits)
        {
            shifted +=
                std::to_string(std::strtol(message.substr(digits, end - digits).c_str(), nullptr, 10) + first - 1);
            at = end;
        }
    }
    return shifted + message.substr(at);
}

} // namespace

PackCheck::PackCheck(const std::string& packPath, const LevelPack& pack) : m_packPath(packPath), m_pack(pack) {}

PackCheck::~PackCheck()
{
    // An empty name means no folder was made. Errors go into ignored, so that a failed removal
    // does not throw out of the destructor.
    if (!m_folder.empty())
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
}

// Must succeed before check() and verifyRuns(), which both work on m_folder.
int PackCheck::unpack(std::string& error)
{
    std::error_code status;
    const std::filesystem::path base = std::filesystem::temp_directory_path(status);
    std::string pattern = (status ? std::string("/tmp") : base.string()) + "/zorvane-pack-XXXXXX";
    // mkdtemp writes the name it chose over the X's in place, so pattern is the real folder
    // afterwards.
    if (mkdtemp(pattern.data()) == nullptr)
    {
        error = "cannot make a temporary folder to check the pack in (" + pattern + ")";
        return -1;
    }
    // Kept before the levels are written, so the destructor also removes a folder that was only
    // partly filled.
    m_folder = pattern;
    return m_pack.unpack(m_folder, error);
}

void PackCheck::mapProblem(Problem& problem) const
{
    const std::vector<PackLevel>& levels = m_pack.getLevels();
    if (problem.file == m_folder + "/names.txt")
    {
        const size_t n = static_cast<size_t>(problem.line > 0 ? problem.line - 1 : 0);
        problem.file = m_packPath;
        problem.line = n < levels.size() ? levels[n].line : 0;
        return;
    }
    for (size_t n = 0; n < levels.size(); ++n)
    {
        const std::string prefix = m_folder + "/level" + std::to_string(n);
        // 0 means the problem is not in either file of this level; one that matches no level keeps
        // its file and line.
        const int32_t first = problem.file == prefix + LAYOUT_SUFFIX     ? levels[n].layoutLine
                              : problem.file == prefix + ENTITIES_SUFFIX ? levels[n].entitiesLine
                                                                         : 0;
        if (first != 0)
        {
            // Only messages about the entity file have the line numbers in their text shifted;
            // those about the layout keep their wording.
            if (first == levels[n].entitiesLine)
            {
                problem.message = shiftLines(problem.message, first);
            }
            problem.file = m_packPath;
            // A file as a whole is its level's "level" line.
            problem.line = problem.line > 0 ? first + problem.line - 1 : levels[n].line;
            return;
        }
    }
}

CampaignReport PackCheck::check(LevelChecker& checker)
{
    CampaignReport report = checker.check(m_folder);
    report.folder = m_packPath;
    for (Problem& problem : report.problems)
    {
        mapProblem(problem);
    }
    for (LevelSummary& level : report.levels)
    {
        // A negative number turns into a huge index here, so the size test below rejects it as
        // well.
        const size_t n = static_cast<size_t>(level.number);
        for (Problem& problem : level.problems)
        {
            mapProblem(problem);
        }
        for (Problem& warning : level.warnings)
        {
            mapProblem(warning);
        }
        for (GuardSummary& guard : level.guards)
        {
            guard.blockLine +=
                n < m_pack.getLevels().size() && guard.blockLine > 0 ? m_pack.getLevels()[n].entitiesLine - 1 : 0;
        }
    }
    return report;
}

std::vector<PackRun> PackCheck::verifyRuns(LevelChecker& checker, int32_t onlyLevel, int32_t maxSpare)
{
    std::vector<PackRun> runs;
    const std::vector<PackLevel>& levels = m_pack.getLevels();
    for (size_t n = 0; n < levels.size(); ++n)
    {
        if (levels[n].recording.empty() || (onlyLevel >= 0 && static_cast<size_t>(onlyLevel) != n))
        {
            continue;
        }
        PackRun run;
        run.level = static_cast<int32_t>(n);
        Recording recording;
        std::string error;
        const std::string path = m_folder + "/level" + std::to_string(n) + ".zvrec";
        // A recording that cannot be read also goes on to verify(), whose result then stands for
        // the run. Only one that reads well but carries another hash is settled here, without a
        // re-run.
        if (Recording::read(path, recording, error) == 0 && recording.getLevelSha256() != levels[n].sha256())
        {
            // The level was changed after the run was made: the run is no proof of it.
            run.result.status = VERIFY_PARTED;
            run.result.message = "made on other level files (sha256 " + recording.getLevelSha256().substr(0, 12) +
                                 ", the level's is " + levels[n].sha256().substr(0, 12) + ")";
        }
        else
        {
            run.result = checker.verify(m_folder, path, maxSpare);
        }
        runs.push_back(run);
    }
    return runs;
}

void PackCheck::printRuns(std::ostream& out, const std::vector<PackRun>& runs, bool lines) const
{
    for (const PackRun& run : runs)
    {
        // run.level indexes the pack's levels unchecked, so the runs must come from verifyRuns()
        // on this same pack.
        const PackLevel& level = m_pack.getLevels()[static_cast<size_t>(run.level)];
        if (lines)
        {
            out << "recording\t" << run.level << '\t' << run.result.status << '\t' << run.result.message << '\n';
            continue;
        }
        out << m_packPath << ":" << level.recordingLine << ": recording of level " << run.level << " \"" << level.name
            << "\": " << run.result.message << "\n";
    }
}

int PackCheck::exitStatus(const CampaignReport& report, const std::vector<PackRun>& runs)
{
    int status = report.isClean() ? VERIFY_WON : VERIFY_NOT_WON;
    for (const PackRun& run : runs)
    {
        // The worst outcome sticks whatever the order: VERIFY_PARTED is never replaced, and any
        // other status but VERIFY_WON gives VERIFY_NOT_WON. Runs of won, parted, not won end as
        // VERIFY_PARTED, even on a clean report.
        status = run.result.status == VERIFY_PARTED                           ? VERIFY_PARTED
                 : run.result.status != VERIFY_WON && status != VERIFY_PARTED ? VERIFY_NOT_WON
                                                                              : status;
    }
    return status;
}
