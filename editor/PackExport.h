// SPDX-License-Identifier: MIT
#pragma once

#include "ChildProcess.h"
#include "LevelPack.h"

#include <cstdint>
#include <string>

// Where the editor writes a pack: under the player's data folder, named from the pack's name.
inline constexpr char PACKS_FOLDER[] = "packs";

// The player's levels made into a pack to share. Each level is checked in turn by the level
// checker program, run beside the editor as F8's check is, on the very bytes the pack holds; the
// winning run the engine confirmed goes into the pack as the level's recording and its steps as
// its par. A level the checker cannot win goes in without either. It writes none of the
// player's files: the caller writes the pack it ends with.
class PackExport
{
public:
    PackExport() = default;
    // Stops a check still running and removes the copy of the levels.
    ~PackExport();
    PackExport(const PackExport&) = delete;
    PackExport& operator=(const PackExport&) = delete;

    // Starts checking the pack's levels with the checker program; the sprites come from
    // assetsFolder. A checker that cannot be started leaves every level unproven (getNote says
    // why) and the export done at once. -1 with why in error when the copy cannot be made.
    [[nodiscard]] int start(const std::string& checker, const LevelPack& pack, const std::string& assetsFolder,
                            std::string& error);
    // True once every level has been checked (or nothing runs), the pack then complete; never waits.
    bool poll();
    // The same, waiting for the end.
    void wait();
    void stop();
    bool isRunning() const { return !m_folder.empty(); }

    const LevelPack& getPack() const { return m_pack; }
    int32_t getChecked() const { return m_checked; } // levels whose check has ended
    int32_t getProven() const { return m_proven; }
    // Why some levels are unproven for a reason other than the checker's answer; empty for none.
    const std::string& getNote() const { return m_note; }

private:
    // Starts the check of the next level; false when there is none left or it cannot start.
    bool startNext();
    // Takes what the checker said about the level just checked.
    void takeAnswer();
    // After a level's check: the next one, or the end.
    void next();
    void removeCopy();

    zv::ChildProcess m_process;
    LevelPack m_pack;
    std::string m_checker;
    std::string m_assets;
    std::string m_folder; // the copy's own temporary folder; empty when nothing runs
    std::string m_output;
    int32_t m_checked = 0;
    int32_t m_proven = 0;
    std::string m_note;
};

// Reads the level list the editor edits, and each level's two files, as the editor opens them
// (RunFolder::readPath), into pack as levels without proofs. A name the pack cannot hold as it is
// (empty, too long, with control characters) is mended; an empty last line of the list with no
// files is no level. -1 with why in error: a file missing or unreadable, no level, too many.
[[nodiscard]] int readPlayerLevels(LevelPack& pack, std::string& error);

// packs/FILE.zvpack in the player's data folder, FILE the pack's name made safe
// (LevelPack::folderName: lowercase letters, digits and '-' only, so it stays in that folder).
std::string packPathFor(const LevelPack& pack);
