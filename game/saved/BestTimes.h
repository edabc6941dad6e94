// SPDX-License-Identifier: MIT
#pragma once

#include "SavedFile.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

inline constexpr char BEST_TIMES_FILE[] = "best-times.txt";
inline constexpr char BEST_TIMES_VERSION[] = "zorvane best times 1";
inline constexpr int32_t NO_BEST_TIME = -1;
// A level's time is kept to the millisecond, up to about 24 days.
inline constexpr int32_t MAX_LEVEL_TIME_MS = 2147483647;

// The player's best times, kept between runs: per level, milliseconds from the level's start to
// its win, replays after a capture included; for a whole run from level 0, the win screen's
// seconds. Lines "level N = S.sss" (seconds) and "run = S" (whole seconds); "slowed level N =
// S.sss" keeps a level's best win made below full speed, shown with a mark but no record.
class BestTimes
{
public:
    explicit BestTimes(const std::string& path = zv::SavedFile::pathFor(BEST_TIMES_FILE));

    // Reads the file; a missing or unreadable one holds no times.
    void load();
    // NO_BEST_TIME when the level has never been won.
    int32_t getLevelBest(int32_t level) const;   // ms
    int32_t getRunBest() const { return m_run; } // s
    // NO_BEST_TIME when the level has never been won below full speed.
    int32_t getSlowedBest(int32_t level) const; // ms
    // A won level's time: kept and saved when it is the first or faster than the best; returns
    // whether it was.
    bool recordLevel(int32_t level, int32_t milliseconds);
    // A whole run's time, as recordLevel.
    bool recordRun(int32_t seconds);
    // As recordLevel, kept but not saved, for a save of several files as one.
    bool noteLevel(int32_t level, int32_t milliseconds);
    // The same for a win below full speed, kept apart from the records.
    bool noteSlowed(int32_t level, int32_t milliseconds);
    // The lines the file holds after its version line, and the file, for such a save.
    std::vector<std::string> getLines() const;
    zv::SavedFile& getFile() { return m_file; }

private:
    void readLine(const zv::SavedLine& line);
    void save();

    zv::SavedFile m_file;
    std::map<int32_t, int32_t> m_levels; // level -> ms
    std::map<int32_t, int32_t> m_slowed; // level -> ms, wins below full speed
    int32_t m_run = NO_BEST_TIME;        // s
};
