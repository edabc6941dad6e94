// SPDX-License-Identifier: MIT
#pragma once

#include "Colour.h"
#include "Object.h"
#include "Vector.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr char WIN_SCREEN_TYPE[] = "WinScreen";
inline constexpr char WIN_SPLASH_SPRITE[] = "winSplash";
inline constexpr char WIN_LINE_CONGRATULATION[] = "Well done! Agent Tamsel has successfully acquired the briefcase.";
inline constexpr char WIN_LINE_DECIPHER[] = "Inside the briefcase was the message above. Can you decipher it?";
inline constexpr char WIN_LINE_SECONDS[] = "Seconds played: ";
inline constexpr char WIN_LINE_RETURN[] = "Press space to return to menu";
inline constexpr int32_t WIN_LINE_COUNT = 4;
inline constexpr char WIN_LINE_BEST[] = "Best run: ";
inline constexpr char WIN_LINE_NEW_BEST[] = "A new best run! The best before took ";
inline constexpr char WIN_LINE_CONTINUED[] = "; a continued run is no record";
inline constexpr char WIN_LINE_SLOWED[] = "; a slowed run is no record";
// After the seconds of a game that ran below full speed for a while.
inline constexpr char SLOWED_MARK[] = " (slowed)";
inline constexpr int32_t WIN_NO_BEST = -1;
inline constexpr char WIN_LINE_UNDER_PAR[] = "Under par: ";

// The best whole run, as the win screen tells it under the seconds played.
struct RunBest
{
    int32_t before = WIN_NO_BEST; // s, the best kept before this run; WIN_NO_BEST for none
    bool isNew = false;           // this run beat it
    bool continued = false;       // started past level 0: timed, but no record
    bool slowed = false;          // ran below full speed for a while: timed, marked, but no record
    // "Under par: K of N levels", told once a level with a par has a best: K levels whose best
    // takes fewer steps than their par, of the N that have a par.
    bool parShown = false;
    int32_t underPar = 0;
    int32_t parLevels = 0;
};

// One line of the win screen's text.
struct WinLine
{
    std::string text;
    zv::Colour colour = zv::Colour::White;
};

// The closing picture with the seconds played and the title music; Space goes back to the title.
class WinScreen : public zv::Object
{
public:
    // seconds: the whole seconds the game took; best: what to say of the best run. A first run
    // with nothing kept before says nothing of it, so the screen is the one it always was.
    explicit WinScreen(int32_t seconds, const RunBest& best = RunBest());

    // The picture, then the four lines centred below it; always 0.
    int draw() override;
    // 1 for every keyboard event, 0 for any other.
    int handleEvent(const zv::Event& event) override;

    int32_t getSeconds() const { return m_seconds; }
    // Whether Space has been acted on: a second press in the same pass makes no second title.
    bool hasActed() const { return m_acted; }
    // The four lines, top to bottom.
    const std::array<WinLine, WIN_LINE_COUNT>& getLines() const { return m_lines; }
    // The line on the best run, right under the seconds; empty text when there is none.
    const WinLine& getBestLine() const { return m_best; }
    // Where draw() puts the first character of line index (0 to 3), in cells: each line is
    // centred on the screen's position, the first five rows below it; a best line pushes the
    // last one row down.
    zv::Vector getLineStart(size_t index) const;
    zv::Vector getBestLineStart() const;
    // The line on the levels under par, under the best line's row; empty text when not told.
    const WinLine& getParLine() const { return m_par; }
    zv::Vector getParLineStart() const;

private:
    int32_t m_seconds = 0; // whole seconds
    bool m_acted = false;
    // Built once: the seconds never change, and drawing then allocates nothing.
    std::array<WinLine, WIN_LINE_COUNT> m_lines;
    WinLine m_best;
    WinLine m_par;
};
