// SPDX-License-Identifier: MIT
#include "BestTimes.h"

#include "Progress.h"

#include <cstdio>
#include <vector>

namespace
{

// Holds a player's best times in memory and turns them into text lines and back. Level times are
// integers in milliseconds but are written as seconds with three decimals, while the run time is
// whole seconds throughout. The note methods change only memory, and the record methods save as
// well when the time was an improvement. Wins below full speed live in a map of their own, so they
// never compete with the others.
constexpr char LEVEL_KEY[] = "level ";
constexpr char RUN_KEY[] = "run";
constexpr char SLOWED_KEY[] = "slowed ";

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// "S", "S.s", "S.ss" or "S.sss" seconds as milliseconds; false for anything else or too large.
bool readSeconds(const std::string& text, int32_t& milliseconds)
{
    // Without a point, find gives npos and substr(0, npos) is the whole text. "5." and ".5" are
    // both refused below, as each side of a point needs a digit.
    const size_t point = text.find('.');
    const std::string whole = text.substr(0, point);
    const std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
    if (whole.empty() || whole.size() > 7 || (point != std::string::npos && (fraction.empty() || fraction.size() > 3)))
    {
        return false;
    }
    int64_t value = 0;
    for (const char c : whole)
    {
        if (!isDigit(c))
        {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    int64_t thousandths = 0;
    // Missing decimals count as zeros, so "12.5" gives 500 thousandths and 12500 ms in all.
    for (size_t i = 0; i < 3; ++i)
    {
        if (i < fraction.size() && !isDigit(fraction[i]))
        {
            return false;
        }
        thousandths = thousandths * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
    }
    value = value * 1000 + thousandths;
    // Seven digits of seconds can still exceed the limit, hence the sum in 64 bits: 2147483.647 is
    // the last time taken, and 2147484 is refused before the cast could overflow.
    if (value > MAX_LEVEL_TIME_MS)
    {
        return false;
    }
    milliseconds = static_cast<int32_t>(value);
    return true;
}

std::string secondsText(int32_t milliseconds)
{
    char text[32];
    // The padding to three digits matters: 12005 ms must read "12.005", as "12.5" would be read
    // back as 12500.
    std::snprintf(text, sizeof text, "%d.%03d", static_cast<int>(milliseconds / 1000),
                  static_cast<int>(milliseconds % 1000));
    return text;
}

// Keeps time in best when there is none yet or it is faster.
bool improve(int32_t& best, int32_t time)
{
    // A negative time is refused because NO_BEST_TIME is -1 and a stored one would look like no
    // time. An equal time is no improvement.
    if (time < 0 || (best != NO_BEST_TIME && time >= best))
    {
        return false;
    }
    best = time;
    return true;
}

} // namespace

BestTimes::BestTimes(const std::string& path) : m_file(path, BEST_TIMES_VERSION, "Best times") {}

void BestTimes::load()
{
    // Emptied before reading, so a failed load leaves no times from an earlier one.
    m_levels.clear();
    m_slowed.clear();
    m_run = NO_BEST_TIME;
    std::vector<zv::SavedLine> lines;
    if (m_file.load(lines) != 0)
    {
        return;
    }
    for (const zv::SavedLine& line : lines)
    {
        if (!zv::SavedFile::isBlankOrComment(line.text))
        {
            readLine(line);
        }
    }
}

void BestTimes::readLine(const zv::SavedLine& line)
{
    std::string key;
    std::string value;
    if (zv::SavedFile::splitSetting(line.text, key, value))
    {
        int32_t number = 0;
        // A "run" line with a bad value falls through, matches no level key either and ends at the
        // log call.
        if (key == RUN_KEY && zv::SavedFile::readInteger(value, 0, MAX_LEVEL_TIME_MS, number))
        {
            m_run = number;
            return;
        }
        // The sizes less 1 leave out the terminating zero. "slowed level 3" is cut to "level 3"
        // here, so one check below serves both kinds of line and the flag picks the map.
        const bool slowed = key.compare(0, sizeof SLOWED_KEY - 1, SLOWED_KEY) == 0;
        if (slowed)
        {
            key = key.substr(sizeof SLOWED_KEY - 1);
        }
        int32_t level = 0;
        // Both numbers must be read before anything is stored. A second line for the same level
        // replaces the first.
        if (key.compare(0, sizeof LEVEL_KEY - 1, LEVEL_KEY) == 0 &&
            zv::SavedFile::readInteger(key.substr(sizeof LEVEL_KEY - 1), 0, MAX_SAVED_LEVEL, level) &&
            readSeconds(value, number))
        {
            (slowed ? m_slowed : m_levels)[level] = number;
            return;
        }
    }
    m_file.logBadLine(
        line, "expected \"run = S\", \"level N = S.sss\" or \"slowed level N = S.sss\" (seconds); line skipped");
}

int32_t BestTimes::getLevelBest(int32_t level) const
{
    const auto found = m_levels.find(level);
    return found == m_levels.end() ? NO_BEST_TIME : found->second;
}

int32_t BestTimes::getSlowedBest(int32_t level) const
{
    const auto found = m_slowed.find(level);
    return found == m_slowed.end() ? NO_BEST_TIME : found->second;
}

bool BestTimes::noteSlowed(int32_t level, int32_t milliseconds)
{
    if (level < 0 || level > MAX_SAVED_LEVEL)
    {
        return false;
    }
    // improve works on a copy: m_slowed[level] would create an entry of 0 for a new level, a best
    // that no time could beat.
    int32_t best = getSlowedBest(level);
    if (!improve(best, milliseconds))
    {
        return false;
    }
    m_slowed[level] = best;
    return true;
}

bool BestTimes::recordLevel(int32_t level, int32_t milliseconds)
{
    if (!noteLevel(level, milliseconds))
    {
        return false;
    }
    save();
    return true;
}

bool BestTimes::noteLevel(int32_t level, int32_t milliseconds)
{
    if (level < 0 || level > MAX_SAVED_LEVEL)
    {
        return false;
    }
    int32_t best = getLevelBest(level);
    if (!improve(best, milliseconds))
    {
        return false;
    }
    m_levels[level] = best;
    return true;
}

bool BestTimes::recordRun(int32_t seconds)
{
    // Passed directly, unlike a level's time, since m_run exists from the start and holds
    // NO_BEST_TIME until a run is recorded.
    if (!improve(m_run, seconds))
    {
        return false;
    }
    save();
    return true;
}

void BestTimes::save()
{
    m_file.save(getLines());
}

// These lines must stay in the form readLine takes. The maps are ordered, so levels come out in
// rising number, and a file without times gives no lines.
std::vector<std::string> BestTimes::getLines() const
{
    std::vector<std::string> lines;
    if (m_run != NO_BEST_TIME)
    {
        lines.push_back(std::string(RUN_KEY) + " = " + std::to_string(m_run));
    }
    for (const auto& [level, milliseconds] : m_levels)
    {
        lines.push_back(LEVEL_KEY + std::to_string(level) + " = " + secondsText(milliseconds));
    }
    for (const auto& [level, milliseconds] : m_slowed)
    {
        lines.push_back(SLOWED_KEY + std::string(LEVEL_KEY) + std::to_string(level) + " = " +
                        secondsText(milliseconds));
    }
    return lines;
}
