// SPDX-License-Identifier: MIT
#pragma once

#include "LevelPack.h"

#include <cstdint>
#include <string>
#include <vector>

inline constexpr char PACKS_FOLDER[] = "packs";
// zorvane --pack's status for a pack that cannot be read or unpacked.
inline constexpr int EXIT_BAD_PACK = 2;
// Packs past this many in the folders are left unlisted, so a crowded folder cannot stall a screen.
inline constexpr int32_t MAX_LISTED_PACKS = 50;

// A pack found in a packs folder.
struct FoundPack
{
    std::string path;
    LevelPack pack;
};

// A pack played as a course of its own: its levels unpacked into packs/<name>/levels among the
// game's files (the state folder, or the run folder), its progress, best times and kept runs
// beside them, while the settings and the log stay the player's. The level files and the saved
// files are found through the run folder's redirects, so a pack is played by the code that plays
// the campaign. Only the pack's folder name, made of letters, digits and '-', names a path.
class PackCourse
{
public:
    // "packs/<folder name>": where the pack's course keeps its files, before the run folder's rules.
    static std::string folderOf(const LevelPack& pack);
    // Writes the pack's levels into its folder's levels/, a previous version's files gone.
    // -1 with one line in error.
    [[nodiscard]] static int unpack(const LevelPack& pack, std::string& error);
    // Reads the pack at path and unpacks it; -1 with one line in error ("FILE:LINE: ...").
    [[nodiscard]] static int open(const std::string& path, LevelPack& pack, std::string& error);

    // The packs in the player's packs folder, then in the installed data's (the run folder's
    // packs/ when not installed), each folder by file name; of packs with the same folder name
    // the first found, and none of the home course's. A pack that cannot be read is logged and
    // skipped.
    static std::vector<FoundPack> findPacks();

    // Plays the course in folder (a folderOf), or the campaign for "": the level files and saved
    // files are read and written there from now on. The saved game is not read again here.
    static void use(const std::string& folder);
    // The course in use: a folderOf, or "" for the campaign.
    static const std::string& getCurrent();
    // The course the title plays: the campaign (nullptr), or the pack given on the command line,
    // copied.
    static void setHome(const LevelPack* pack);
    // The home course's folder: a folderOf, or "" for the campaign.
    static const std::string& getHome();
    // The home course's pack, or nullptr for the campaign.
    static const LevelPack* getHomePack();
    // Goes back to the home course when another is in use, reading its saved files again when
    // the saved game was loaded; true when the course changed.
    static bool goHome();
};
