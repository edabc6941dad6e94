// SPDX-License-Identifier: MIT
#include "PackExport.h"

#include "Level.h"
#include "LevelFile.h"
#include "LevelFiles.h"
#include "ParTimes.h"
#include "Recording.h"
#include "RunFolder.h"

#include <filesystem>
#include <random>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// Gathers the player's levels into a pack and has a separate program prove them one at a time.
// Starting an export copies the pack, clears its proofs, unpacks it into a fresh temporary folder
// and launches the first check. Polling or waiting then drives the rest: when a process ends, its
// answer is taken, and either the next level starts or the temporary copy goes. m_folder doubles
// as the running flag, so removing the copy is what ends an export. m_checked is both the number
// of levels finished and the index of the one being checked.
constexpr char RUN_SUFFIX[] = ".zvrec";

// The name the pack holds for a level: control characters (a tab) become blanks, blanks at the
// ends go (the pack's reader would drop those in front), a name too long is cut where a
// character starts, and an empty one is the level's number.
std::string packLevelName(const std::string& listed, size_t number)
{
    std::string name;
    for (const char c : listed)
    {
        // The cast matters where char is signed: bytes of 0x80 and above, parts of UTF-8
        // characters, would compare as negative and become blanks.
        name += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    }
    const size_t first = name.find_first_not_of(' ');
    // A name of blanks alone finds no first character and becomes empty. For " Cave " first is 1
    // and the last non-blank is 4, so 4 characters are kept.
    name = first == std::string::npos ? std::string() : name.substr(first, name.find_last_not_of(' ') - first + 1);
    if (name.size() > LevelPack::MAX_TEXT_CHARS)
    {
        size_t cut = LevelPack::MAX_TEXT_CHARS;
        // Bytes of the form 10xxxxxx continue a UTF-8 character. If the limit falls on the second
        // byte of a two-byte character, cut steps back by one and the whole character is dropped,
        // not half of it.
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xc0) == 0x80)
        {
            --cut;
        }
        name.resize(cut);
    }
    return name.empty() ? "Level " + std::to_string(number) : name;
}

// A file's lines as the pack's counted section holds them; false with why in error.
bool readLevelFile(const std::string& path, int64_t maxBytes, const std::string& level, std::vector<std::string>& lines,
                   std::string& error)
{
    const FileReading reading = readTextFile(path, maxBytes, lines);
    if (!reading.exists || !reading.readable)
    {
        // A missing file carries no problem text, so it gets words of its own.
        error = level + ": " + path + (reading.exists ? ": " + reading.problem : " is missing");
        return false;
    }
    return true;
}

// Splits at tabs and keeps empty fields: "a", two tabs and "b" give three fields. Even an empty
// line gives one, which is why winningSteps can read fields[0] without a test.
std::vector<std::string> splitFields(const std::string& line)
{
    std::vector<std::string> fields;
    size_t from = 0;
    for (size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', from))
    {
        fields.push_back(line.substr(from, tab - from));
        from = tab + 1;
    }
    fields.push_back(line.substr(from));
    return fields;
}

// The steps of the winning run in the checker's line records, once it said "end"; 0 for none.
int32_t winningSteps(const std::string& output)
{
    int32_t steps = 0;
    bool ended = false;
    size_t from = 0;
    while (from < output.size())
    {
        const size_t end = output.find('\n', from);
        const std::vector<std::string> fields =
            splitFields(output.substr(from, end == std::string::npos ? std::string::npos : end - from));
        from = end == std::string::npos ? output.size() : end + 1;
        int32_t value = 0;
        if (fields[0] == "winnable" && fields.size() >= 2 &&
            Recording::readCount(fields[1], 1, Recording::MAX_STEPS, value))
        {
            steps = value;
        }
        ended = ended || fields[0] == "end";
    }
    // Output without an "end" record may have been cut short, so a "winnable" line on its own
    // still gives 0.
    return ended ? steps : 0;
}

} // namespace

int readPlayerLevels(LevelPack& pack, std::string& error)
{
    const zv::RunFolder& folder = zv::RunFolder::current();
    const std::string listPath = folder.readPath(LEVEL_LIST_PATH);
    std::vector<std::string> names;
    const FileReading list = readTextFile(listPath, MAX_LEVEL_LIST_BYTES, names);
    if (!list.exists || !list.readable)
    {
        error = listPath + (list.exists ? ": " + list.problem : " is missing: there are no levels to export");
        return -1;
    }
    std::vector<PackLevel> levels;
    for (size_t n = 0; n < names.size(); ++n)
    {
        // n is both the line of the list and the number in the file names, from 0. An empty line
        // in the middle therefore still counts as a level and needs its files.
        const std::string prefix = Level::filePrefix(static_cast<int32_t>(n));
        const std::string layout = folder.readPath(prefix + LAYOUT_SUFFIX);
        std::error_code status;
        // A list that ends with a line feed has an empty line after its last name.
        if (n + 1 == names.size() && names[n].empty() && !fs::exists(layout, status))
        {
            break;
        }
        PackLevel level;
        level.name = packLevelName(names[n], n);
        const std::string which = "level " + std::to_string(n) + " \"" + level.name + "\"";
        if (!readLevelFile(layout, MAX_LAYOUT_BYTES, which, level.layout, error) ||
            !readLevelFile(folder.readPath(prefix + ENTITIES_SUFFIX), MAX_ENTITY_FILE_BYTES, which, level.entities,
                           error))
        {
            return -1;
        }
        levels.push_back(level);
    }
    // A list of one empty line, with no layout for level 0, leaves the loop at once and is refused
    // here with a count of 0.
    if (levels.empty() || levels.size() > static_cast<size_t>(LevelPack::MAX_LEVELS))
    {
        error = listPath + " names " + std::to_string(levels.size()) + " levels, where a pack holds 1 to " +
                std::to_string(LevelPack::MAX_LEVELS);
        return -1;
    }
    // The pack is assigned only after every check has passed, so a failure leaves the caller's
    // levels as they were.
    pack.getLevels() = levels;
    return 0;
}

std::string packPathFor(const LevelPack& pack)
{
    return zv::RunFolder::current().playerDataPath(std::string(PACKS_FOLDER) + "/" + pack.folderName() +
                                                   LevelPack::EXTENSION);
}

PackExport::~PackExport()
{
    stop();
}

int PackExport::start(const std::string& checker, const LevelPack& pack, const std::string& assetsFolder,
                      std::string& error)
{
    // An earlier export must end before m_folder is overwritten, or its folder could no longer be
    // found and removed.
    stop();
    m_pack = pack;
    m_checked = 0;
    m_proven = 0;
    m_note.clear();
    // Proofs that came with the pack are dropped, so whatever it holds at the end was confirmed by
    // this export.
    for (PackLevel& level : m_pack.getLevels())
    {
        level.par = NO_PAR;
        level.recording.clear();
    }
    std::error_code status;
    const fs::path base = fs::temp_directory_path(status);
    if (status)
    {
        error = "no temporary folder: " + status.message();
        return -1;
    }
    const std::string folder = (base / ("zorvane-export-" + std::to_string(std::random_device{}()))).string();
    // A folder made afresh, never one that was there already: the runs read back from it go into
    // the pack.
    if (!fs::create_directory(folder, status))
    {
        error = "cannot make a folder of its own in " + base.string() + (status ? ": " + status.message() : "");
        return -1;
    }
    // The checker reads the levels unpacked: the same bytes the pack will hold.
    if (m_pack.unpack(folder + "/levels", error) != 0)
    {
        // m_folder is not set yet, so removeCopy would do nothing; the partly unpacked folder is
        // removed directly.
        fs::remove_all(folder, status);
        return -1;
    }
    // Set only once the copy is complete: from here isRunning() is true, and startNext builds its
    // paths from it.
    m_folder = folder;
    m_checker = checker;
    // An absolute path does not depend on the folder the checker runs in.
    m_assets = fs::absolute(assetsFolder, status).string();
    if (!startNext())
    {
        // Not an error for the caller: with the copy gone isRunning() is false, so the next poll
        // returns true with an unproven pack.
        removeCopy();
    }
    return 0;
}

bool PackExport::startNext()
{
    const std::string level = std::to_string(m_checked);
    const std::vector<std::string> arguments = {"--format", "lines",
                                                "--level",  level,
                                                "--assets", m_assets,
                                                "--record", m_folder + "/run" + level + RUN_SUFFIX,
                                                "--",       m_folder + "/levels"};
    std::string error;
    if (m_checker.empty() || m_process.start(m_checker, arguments, error) != 0)
    {
        m_note = m_checker.empty() ? "the level checker is not beside the game" : error;
        return false;
    }
    // Emptied for each level, so that a win reported for one is not read as the answer for the
    // next.
    m_output.clear();
    return true;
}

void PackExport::takeAnswer()
{
    PackLevel& level = m_pack.getLevels()[static_cast<size_t>(m_checked)];
    const int32_t steps = winningSteps(m_output);
    const std::string run = m_folder + "/run" + std::to_string(m_checked) + RUN_SUFFIX;
    std::vector<std::string> lines;
    // Counts the level whatever the answer, but only after the level and the run's path were taken
    // from the old value.
    ++m_checked;
    if (steps == 0 || !readTextFile(run, Recording::MAX_BYTES, lines).exists)
    {
        return;
    }
    // The file ends with a line feed, which the section's own line ends say already.
    if (!lines.empty() && lines.back().empty())
    {
        lines.pop_back();
    }
    // Recording and par are set together, so a level has both or neither.
    level.recording = lines;
    level.par = steps;
    ++m_proven;
}

bool PackExport::poll()
{
    // Loops because next may start another check: one that has already ended is taken in the same
    // call, and the first still running returns false.
    while (isRunning())
    {
        if (!m_process.poll(m_output))
        {
            return false;
        }
        next();
    }
    return true;
}

void PackExport::wait()
{
    while (isRunning())
    {
        m_process.wait(m_output);
        next();
    }
}

void PackExport::next()
{
    takeAnswer();
    // The bound is tested first, so startNext is not asked for a level past the last. If a later
    // check cannot start, the export ends there: levels already proven keep their proofs and
    // m_note says why the rest have none.
    if (m_checked >= static_cast<int32_t>(m_pack.getLevels().size()) || !startNext())
    {
        removeCopy();
    }
}

void PackExport::stop()
{
    // The process goes first, as it reads its levels from the folder and writes its run there.
    m_process.stop();
    removeCopy();
}

void PackExport::removeCopy()
{
    // Makes a second call harmless, such as the destructor's after an export that ended by itself.
    if (m_folder.empty())
    {
        return;
    }
    std::error_code status;
    fs::remove_all(m_folder, status);
    // Cleared even if the removal failed, so that the export still counts as ended.
    m_folder.clear();
}
