// SPDX-License-Identifier: MIT
#pragma once

#include "Recording.h"
#include "SavedFile.h"

#include <cstdint>
#include <map>
#include <string>

inline constexpr char RUNS_FOLDER[] = "runs";
inline constexpr char LAST_RUN_FILE[] = "last.zvrec";
inline constexpr char RUN_FILE_SUFFIX[] = ".zvrec";

// The runs the game keeps between plays, as recordings in a folder beside the best times: per
// level its best winning run (fewest steps; a tie keeps the older), levelN.zvrec, and the latest
// attempt of any level, last.zvrec. A kept run whose level files have changed since is set
// aside (renamed levelN-<its level's sha256, 12 digits>.zvrec), never deleted. Files are written
// beside and renamed over; a folder that cannot be made or written is logged and play goes on.
class BestRuns
{
public:
    explicit BestRuns(const std::string& folder = zv::SavedFile::pathFor(RUNS_FOLDER));

    // The kept best run of level n when it was made on the level files of sha256, else nullptr;
    // one made on other files is set aside at this first look. Read once, then remembered.
    const Recording* find(int32_t level, const std::string& sha256);
    // A won run of level n: kept when the level has none or it takes fewer steps. Returns whether
    // it was kept (and saved, or at least remembered when the disk refused it).
    bool offer(int32_t level, const Recording& run);
    // As offer, remembered but not written, for a save of several files as one (the folder is
    // made): whether the run is the level's best now, to be written at pathOf(level).
    bool noteOffer(int32_t level, const Recording& run);
    // Any finished attempt: saved as the latest.
    void keepLast(const Recording& run);
    // How writing a run at path went (result 0, or -1 with problem), when another saved it
    // (a win's save of several files): a failure is logged once until a write succeeds again.
    // Returns result.
    int noteWritten(const std::string& path, int result, const std::string& problem);

    const std::string& getFolder() const { return m_folder; }
    // Where level n's best run is kept.
    std::string pathOf(int32_t level) const;

private:
    struct Kept
    {
        bool read = false;  // the file has been looked at
        bool found = false; // and held a usable run
        Recording run;
    };
    Kept& lookUp(int32_t level);
    void setAside(int32_t level, const Recording& run);
    int write(const std::string& path, const Recording& run);

    std::string m_folder;
    std::map<int32_t, Kept> m_kept;
    bool m_failureLogged = false;
};
