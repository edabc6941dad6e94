// SPDX-License-Identifier: MIT
#pragma once

#include "SavedFile.h"

#include <cstdint>
#include <string>
#include <vector>

inline constexpr char PROGRESS_FILE[] = "progress.txt";
inline constexpr char PROGRESS_VERSION[] = "zorvane progress 1";
inline constexpr int32_t MAX_SAVED_LEVEL = 9999; // level numbers the saved files take

// The furthest level the player has reached, kept between runs so the title can offer to
// continue there. The file holds one line, "level = N", or none when there is nothing to continue.
class Progress
{
public:
    explicit Progress(const std::string& path = zv::SavedFile::pathFor(PROGRESS_FILE));

    // Reads the file; a missing or unreadable one leaves nothing to continue.
    void load();
    // The level to continue at; -1 when there is none.
    int32_t getContinueLevel() const { return m_level; }
    // A level has been reached (the one after a won level): kept and saved when it is further
    // than the one kept.
    void reach(int32_t level);
    // The last level has been won: nothing is left to continue; saved.
    void clear();
    // As reach and clear, kept but not saved, for a save of several files as one: whether the
    // file's lines changed.
    bool noteReached(int32_t level);
    void noteCleared() { m_level = -1; }
    // The lines the file holds after its version line, and the file, for such a save.
    std::vector<std::string> getLines() const;
    zv::SavedFile& getFile() { return m_file; }

private:
    void save();

    zv::SavedFile m_file;
    int32_t m_level = -1;
};
