// SPDX-License-Identifier: MIT
#pragma once

#include "Colour.h"
#include "Object.h"
#include "PackCourse.h"

#include <cstdint>
#include <string>
#include <vector>

inline constexpr char LEVELS_SCREEN_TYPE[] = "LevelsScreen";
inline constexpr char LEVELS_TITLE[] = "Levels";
inline constexpr char LEVELS_NO_RUN[] = "No best run of this level kept yet";
inline constexpr char LEVELS_UNDER_PAR[] = "under par";
// A pack level that comes without a winning run: nothing shows it can be won.
inline constexpr char LEVELS_UNPROVEN[] = "unproven";
inline constexpr char LEVELS_PACK_BY[] = ", by ";
// After a best won below full speed, which is shown where a level has no record.
inline constexpr char LEVELS_SLOWED_MARK[] = "*";
inline constexpr char LEVELS_SLOWED_LEGEND[] = "* won below full speed: no record";
inline constexpr char LEVELS_PACK_UNUSABLE[] = "This pack cannot be unpacked; see the log";
inline constexpr int32_t LEVELS_SHOWN = 16; // rows of levels on the screen at once

// One level on the levels screen.
struct LevelsEntry
{
    int32_t level = 0;
    std::string name;
    int32_t best = -1; // ms, or NO_BEST_TIME
    int32_t par = -1;  // steps, or NO_PAR
    bool underPar = false;
    bool slowed = false;   // best is a win below full speed: the level has no record
    int32_t pack = -1;     // a pack's level: the pack's index in getPacks(); -1 for the game's own
    bool unproven = false; // a pack level (a listed pack's or the --pack one's) without a winning run
    bool heading = false;  // a pack's title row ("Night Shift 1.0, by ..."), never chosen
};

// The levels reached so far, from level 0 to the furthest (kept even once the last level's win
// has cleared the title's continue offer), each with its best time, its par and whether the best
// is under par; then, under a title row each, the levels reached of every pack found
// (PackCourse::findPacks), with the bests of the pack's own course, the pack's pars and a mark on
// those without a winning run. A pack level is played, or viewed, in the pack's course. The up and down keys choose
// one; the start key plays it (a game from there on, timed but never a whole-run record), the view key plays back its
// kept best run in the window and returns to the title after; the back or pause key goes back to the title.
class LevelsScreen : public zv::Object
{
public:
    // Reads the level list, the pars, the best times and the progress. The world owns the screen;
    // it removes itself.
    LevelsScreen();

    // 1 for every keyboard event, 0 for any other.
    int handleEvent(const zv::Event& event) override;
    int draw() override;

    const std::vector<LevelsEntry>& getEntries() const { return m_entries; }
    const std::vector<FoundPack>& getPacks() const { return m_packs; }
    // The index of the chosen entry.
    int32_t getSelected() const { return m_selected; }
    // The row of entry i as drawn: "  2  Name   Best 4.9 s   Par 5.6 s   under par".
    std::string rowText(int32_t index) const;
    // "Space play, V view best run, Q back" with the keys bound.
    const std::string& getKeysLine() const { return m_keysLine; }
    // LEVELS_SLOWED_LEGEND when a row shows a slowed best, else empty.
    const std::string& getLegend() const { return m_legend; }
    // What the last key could not do (a level without a kept run), or empty.
    const std::string& getNotice() const { return m_notice; }
    bool hasActed() const { return m_acted; }

private:
    void play();
    void view();
    void back();
    void drawText(const std::string& text, float column, float row, zv::Colour colour) const;
    void addPack(int32_t index);
    // The chosen entry's pack made the course in use; false, with a notice, when it cannot be.
    bool enterPack(const LevelsEntry& entry);
    // The entry rows from the chosen one on in direction (1 or -1), past title rows; stays at the end.
    void moveSelection(int32_t direction);

    std::vector<FoundPack> m_packs;
    std::vector<LevelsEntry> m_entries;
    int32_t m_selected = 0;
    std::string m_keysLine;
    std::string m_notice;
    std::string m_legend;
    bool m_acted = false;
    bool m_ready = false; // a step has passed: keys count from then on, as on the title
};
