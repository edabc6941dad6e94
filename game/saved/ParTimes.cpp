// SPDX-License-Identifier: MIT
#include "ParTimes.h"

#include "LevelFile.h"
#include "LogManager.h"
#include "Platform.h"
#include "Recording.h"
#include "SavedFile.h"
#include "TextLineReader.h"

#include <vector>

namespace
{

// Reads a small text table of step counts per level into a map, and writes the map back as text.
// Reading is lenient by line: a bad or repeated line is logged and the rest still counts, whereas
// a file that can't be read at all yields an empty table. Writing builds the whole text first and
// hands it over in one piece.
constexpr char LEVEL_WORD[] = "level";
constexpr int32_t MAX_LEVEL_NUMBER = 1000000;

// Written anew by each toText; other comments in a file that was read are not kept.
constexpr char HEADER[] =
    "# Par of each level, in steps of the game (50 a second): the steps of the level checker's\n"
    "# winning run at its least margin. \"levelN STEPS\", N the level's line in names.txt from 0.\n";

// "level12 438" into its two numbers; false for anything else.
bool readParLine(const std::string& text, int32_t& level, int32_t& steps)
{
    const size_t start = text.find_first_not_of(" \t");
    const size_t blank = text.find_first_of(" \t", start);
    // Once the word matches, the first blank lies at or after its end, so the length computed
    // below cannot go under zero.
    if (start == std::string::npos || blank == std::string::npos ||
        text.compare(start, sizeof LEVEL_WORD - 1, LEVEL_WORD) != 0)
    {
        return false;
    }
    // For "level12 438", start is 0 and blank is 7, so this takes 2 characters from position 5:
    // "12". The steps are read from the blank onwards.
    const std::string number = text.substr(start + sizeof LEVEL_WORD - 1, blank - start - (sizeof LEVEL_WORD - 1));
    // Digits only, so a sign as in "level+3" is refused before the number is read.
    return number.find_first_not_of("0123456789") == std::string::npos &&
           zv::SavedFile::readInteger(number, 0, MAX_LEVEL_NUMBER, level) &&
           zv::SavedFile::readInteger(text.substr(blank), 1, Recording::MAX_STEPS, steps);
}

} // namespace

int ParTimes::read(const std::string& path)
{
    // The old pars go first, so they are lost even when the result is -1.
    m_pars.clear();
    std::vector<std::string> lines;
    const zv::TextFileStatus status = zv::TextLineReader::readAll(path, MAX_PAR_FILE_BYTES, lines);
    if (status == zv::TextFileStatus::Missing)
    {
        // A folder without pars is a normal case, so it counts as read.
        return 0;
    }
    zv::LogManager& log = zv::LogManager::instance();
    if (status != zv::TextFileStatus::Ok)
    {
        log.write("%s cannot be read (%s): no par times\n", path.c_str(),
                  status == zv::TextFileStatus::TooLarge ? "too large" : "not a readable regular file");
        return -1;
    }
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const std::string& text = lines[i];
        const int line = static_cast<int>(i + 1);
        int32_t level = 0;
        int32_t steps = 0;
        if (zv::SavedFile::isBlankOrComment(text))
        {
            continue;
        }
        if (!readParLine(text, level, steps))
        {
            log.write("%s line %d: not \"levelN STEPS\" (steps from 1 to %d): \"%s\"; skipped\n", path.c_str(), line,
                      static_cast<int>(Recording::MAX_STEPS), zv::TextLineReader::quoted(text).c_str());
        }
        else if (m_pars.count(level) > 0)
        {
            // After "level2 400", a line "level2 300" changes nothing, though it is the smaller
            // number.
            log.write("%s line %d: a second par for level%d; the first is kept\n", path.c_str(), line,
                      static_cast<int>(level));
        }
        else
        {
            m_pars[level] = steps;
        }
    }
    return 0;
}

std::string ParTimes::toText() const
{
    std::string text = HEADER;
    // The map's order gives one line per level in rising number, whatever order they were read or
    // set in.
    for (const auto& [level, steps] : m_pars)
    {
        text += LEVEL_WORD + std::to_string(level) + " " + std::to_string(steps) + "\n";
    }
    return text;
}

int ParTimes::write(const std::string& path, std::string& error) const
{
    return zv::Platform::replaceFile(path, toText(), error);
}

int32_t ParTimes::getPar(int32_t level) const
{
    // A lookup with find adds no entry, so asking for a level without a par does not put it into
    // the written file.
    const auto found = m_pars.find(level);
    return found == m_pars.end() ? NO_PAR : found->second;
}
