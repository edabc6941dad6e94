// SPDX-License-Identifier: MIT
#include "EditorCheck.h"

#include "CampaignReport.h"
#include "Level.h"
#include "LevelFiles.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>

namespace fs = std::filesystem;

namespace
{

EditorCell cellOf(const zv::Vector& point)
{
    return {static_cast<int32_t>(std::floor(point.x)), static_cast<int32_t>(std::floor(point.y))};
}

// The cell a problem at that line of the entity file (from 1) is about: the actor the line
// belongs to, or the waypoint it adds.
bool cellOfLine(const LevelDocument& document, int32_t line, EditorCell& cell)
{
    for (const EntityActor& actor : document.getActors())
    {
        // An actor's waypoints are tried before its block: a waypoint's line can also lie within
        // the block, and the test below would then mark the guard's start instead.
        for (size_t w = 0; w < actor.pathLines.size(); ++w)
        {
            if (actor.pathLines[w] == line)
            {
                cell = cellOf(actor.path[w]);
                return true;
            }
        }
        // A block with no end line recorded counts as running to the end of the file.
        const int32_t end = actor.endLine > 0 ? actor.endLine : INT32_MAX;
        // A patrol problem is at the guard's block line: the mark is where the guard starts.
        if (actor.placed && (actor.positionLine == line || (line >= actor.blockLine && line <= end)))
        {
            cell = cellOf(actor.position);
            return true;
        }
    }
    return false;
}

constexpr double STEPS_PER_SECOND = 50.0;
constexpr char CHECKER_PROGRAM[] = "zorvane-levelcheck";

std::vector<std::string> splitFields(const std::string& line)
{
    std::vector<std::string> fields;
    size_t from = 0;
    while (true)
    {
        // Empty fields are kept, so the positions of later ones hold. Even an empty line gives one
        // empty field, which is why readCheckLines may read fields[0] without a test.
        const size_t tab = line.find('\t', from);
        fields.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
        if (tab == std::string::npos)
        {
            return fields;
        }
        from = tab + 1;
    }
}

int32_t numberOf(const std::string& text)
{
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // Text that does not start with a number, or a negative number, gives 0, which readFinding
    // takes as "no line". Text after the digits is ignored: "12x" is 12.
    return end != text.c_str() && value >= 0 && value <= INT32_MAX ? static_cast<int32_t>(value) : 0;
}

// A problem or warning record (kind, file, line, message) in the editor's words; false for a
// record that is not one.
bool readFinding(const std::vector<std::string>& fields, const LevelDocument& document, const std::string& entitiesFile,
                 EditorCheckResult& result)
{
    if (fields.size() < 4)
    {
        return false;
    }
    const bool warning = fields[0] == "warning";
    EditorFinding finding;
    // The whole path is compared, so entitiesFile must be spelt as the checker prints it.
    finding.entities = fields[1] == entitiesFile;
    finding.line = numberOf(fields[2]);
    finding.message = fields[3];
    // The size is tested first because the subtraction below would wrap round for a path shorter
    // than the suffix, and compare would throw.
    const bool layout =
        !finding.entities && fields[1].size() >= std::strlen(LAYOUT_SUFFIX) &&
        fields[1].compare(fields[1].size() - std::strlen(LAYOUT_SUFFIX), std::string::npos, LAYOUT_SUFFIX) == 0;
    std::string where;
    if (finding.entities || layout)
    {
        where = finding.entities ? "entities" : "layout";
        where += finding.line > 0 ? " line " + std::to_string(finding.line) + ": " : ": ";
    }
    result.lines.push_back((warning ? "Warning: " : "") + where + finding.message);
    EditorCell cell;
    if (finding.entities && finding.line > 0 && cellOfLine(document, finding.line, cell))
    {
        result.marks.push_back(cell);
    }
    (warning ? result.warnings : result.problems).push_back(finding);
    return true;
}

} // namespace

std::string writeScratchLevel(const LevelText& text, const std::string& name, std::string& error)
{
    std::error_code status;
    const fs::path base = fs::temp_directory_path(status);
    if (status)
    {
        error = "no temporary folder: " + status.message();
        return std::string();
    }
    // The random number keeps two editors from sharing a folder. The "levels" folder inside it
    // matters to removeScratchLevel, which climbs two levels from the prefix.
    const fs::path folder = base / ("zorvane-editor-" + std::to_string(std::random_device{}())) / "levels";
    fs::create_directories(folder, status);
    if (status)
    {
        error = "cannot make " + folder.string() + ": " + status.message();
        return std::string();
    }
    const std::string prefix = (folder / "level0").string();
    // The list holds one name, so the scratch level is number 0 whatever its number in the editor;
    // start passes "--level 0" to match. A failed write removes what was already written.
    if (writeTextFile((folder / "names.txt").string(), name, error) != 0 ||
        writeTextFile(prefix + LAYOUT_SUFFIX, LevelDocument::joinLines(text.layout), error) != 0 ||
        writeTextFile(prefix + ENTITIES_SUFFIX, LevelDocument::joinLines(text.entities), error) != 0)
    {
        removeScratchLevel(prefix);
        return std::string();
    }
    return prefix;
}

void removeScratchLevel(const std::string& prefix)
{
    // stop() calls this with an empty prefix when there is no run to clear up.
    if (prefix.empty())
    {
        return;
    }
    std::error_code status;
    // From zorvane-editor-N/levels/level0, two parents up is zorvane-editor-N, so the whole
    // scratch folder goes. A failed removal is ignored.
    fs::remove_all(fs::path(prefix).parent_path().parent_path(), status);
}

EditorCheckResult readCheckLines(const std::string& output, const LevelDocument& document,
                                 const std::string& entitiesFile)
{
    EditorCheckResult result;
    std::vector<std::string> other;
    size_t from = 0;
    while (from < output.size())
    {
        const size_t end = output.find('\n', from);
        const std::string line = output.substr(from, end == std::string::npos ? std::string::npos : end - from);
        // A last line without a newline is still read, then from reaches the size and ends the
        // loop.
        from = end == std::string::npos ? output.size() : end + 1;
        const std::vector<std::string> fields = splitFields(line);
        const std::string& kind = fields[0];
        // A finding with too few fields is not dropped: it falls through to other, which is shown
        // if the check does not finish.
        if ((kind == "problem" || kind == "warning") && readFinding(fields, document, entitiesFile, result))
        {
            continue;
        }
        if (kind == "winnable" && fields.size() >= 2)
        {
            result.winnable = true;
            result.steps = numberOf(fields[1]);
            result.lines.push_back("Winnable in " + std::to_string(result.steps) + " steps (" +
                                   formatNumber(result.steps / STEPS_PER_SECOND) +
                                   " s): the route is drawn in green dots");
        }
        else if (kind == "unwinnable")
        {
            const std::string note = fields.size() >= 2 && !fields[1].empty() ? fields[1] : "no plan was found";
            result.lines.push_back("Not winnable as it stands: " + note);
        }
        else if (kind == "route" && fields.size() >= 3)
        {
            result.trail.push_back({numberOf(fields[1]), numberOf(fields[2])});
        }
        else if (kind == "end")
        {
            result.done = true;
        }
        else if (kind != "level" && !line.empty())
        {
            other.push_back(line);
        }
    }
    // Without an "end" record an earlier "winnable" is withdrawn. done is set all the same, so in
    // the returned result it means that there is nothing more to wait for, not that the checker
    // succeeded.
    if (!result.done)
    {
        // The checker ended without its last record: what it said instead is all there is.
        result.winnable = false;
        result.lines.push_back("The check did not finish");
        result.lines.insert(result.lines.end(), other.begin(), other.end());
        result.done = true;
    }
    return result;
}

std::string findLevelChecker()
{
    // The program's own folder is tried before the current one, and the first regular file found
    // wins. If neither has it the result is empty, which start reports as an error.
    for (const std::string& folder : {zv::ChildProcess::ownFolder(), std::string(".")})
    {
        if (folder.empty())
        {
            continue;
        }
        const fs::path path = fs::absolute(fs::path(folder) / CHECKER_PROGRAM);
        std::error_code status;
        if (fs::is_regular_file(path, status))
        {
            return path.string();
        }
    }
    return std::string();
}

EditorCheckRun::~EditorCheckRun()
{
    stop();
}

int EditorCheckRun::start(const std::string& checker, const LevelDocument& document, const std::string& name,
                          const std::string& assetsFolder, std::string& error)
{
    // One run at a time: an earlier check still going is ended and its result dropped.
    stop();
    if (checker.empty())
    {
        error = std::string("the level checker ") + CHECKER_PROGRAM + " is not beside the game";
        return -1;
    }
    const std::string prefix = writeScratchLevel(document.getText(), name, error);
    if (prefix.empty())
    {
        return -1;
    }
    std::error_code status;
    const std::string assets = fs::absolute(assetsFolder, status).string();
    const std::vector<std::string> arguments = {
        "--format", "lines", "--level", "0", "--assets", assets, "--", fs::path(prefix).parent_path().string()};
    if (m_process.start(checker, arguments, error) != 0)
    {
        removeScratchLevel(prefix);
        return -1;
    }
    // The document is kept as it was sent, since it may be edited while the checker runs; line
    // numbers in the findings are looked up in this copy.
    m_document = document;
    // Set once the process has started: a prefix that is not empty is what tells poll and wait
    // that a run is under way.
    m_prefix = prefix;
    m_output.clear();
    return 0;
}

void EditorCheckRun::finish(EditorCheckResult& result)
{
    // Reads the output while m_prefix is still set, as the entity file's path is made from it.
    result = readCheckLines(m_output, m_document, m_prefix + ENTITIES_SUFFIX);
    removeScratchLevel(m_prefix);
    m_prefix.clear();
    m_output.clear();
}

bool EditorCheckRun::poll(EditorCheckResult& result)
{
    // Gives true once per run, because finish clears the prefix and later calls stop at the first
    // test. Until then result is left untouched.
    if (m_prefix.empty() || !m_process.poll(m_output))
    {
        return false;
    }
    finish(result);
    return true;
}

void EditorCheckRun::wait(EditorCheckResult& result)
{
    if (m_prefix.empty())
    {
        return;
    }
    m_process.wait(m_output);
    finish(result);
}

void EditorCheckRun::stop()
{
    // The process is stopped before its input folder is removed.
    m_process.stop();
    removeScratchLevel(m_prefix);
    m_prefix.clear();
    m_output.clear();
}
