// SPDX-License-Identifier: MIT
#include "Progress.h"

#include <vector>

namespace
{

// Remembers one level number and mirrors it in a small text file. The number only rises through
// reach and noteReached; loading and clearing may lower it. The note methods leave the file alone,
// so their caller must save the lines itself.
constexpr char LEVEL_KEY[] = "level";

} // namespace

Progress::Progress(const std::string& path) : m_file(path, PROGRESS_VERSION, "Progress") {}

void Progress::load()
{
    m_level = -1;
    std::vector<zv::SavedLine> lines;
    if (m_file.load(lines) != 0)
    {
        return;
    }
    for (const zv::SavedLine& line : lines)
    {
        if (zv::SavedFile::isBlankOrComment(line.text))
        {
            continue;
        }
        std::string key;
        std::string value;
        int32_t level = -1;
        if (!zv::SavedFile::splitSetting(line.text, key, value) || key != LEVEL_KEY ||
            !zv::SavedFile::readInteger(value, 0, MAX_SAVED_LEVEL, level))
        {
            m_file.logBadLine(line, "expected \"level = N\" with N from 0 to " + std::to_string(MAX_SAVED_LEVEL) +
                                        "; line skipped");
            continue;
        }
        // The last valid line wins, even when it holds a lower level than an earlier one.
        m_level = level;
    }
}

void Progress::reach(int32_t level)
{
    if (noteReached(level))
    {
        save();
    }
}

bool Progress::noteReached(int32_t level)
{
    // With -1 kept, level 0 already counts as further; with 3 kept, 3 is refused and 4 taken.
    if (level < 0 || level > MAX_SAVED_LEVEL || level <= m_level)
    {
        return false;
    }
    m_level = level;
    return true;
}

void Progress::clear()
{
    m_level = -1;
    // With no level kept, getLines is empty, so the saved file loses its level line.
    save();
}

std::vector<std::string> Progress::getLines() const
{
    std::vector<std::string> lines;
    if (m_level >= 0)
    {
        lines.push_back(std::string(LEVEL_KEY) + " = " + std::to_string(m_level));
    }
    return lines;
}

void Progress::save()
{
    m_file.save(getLines());
}
