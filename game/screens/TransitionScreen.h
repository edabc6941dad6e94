// SPDX-License-Identifier: MIT
#pragma once

#include "Object.h"

#include <cstdint>
#include <string>

class Level;

inline constexpr char TRANSITION_SCREEN_TYPE[] = "TransitionScreen";
// Step events the screen waits before it loads the level.
inline constexpr int32_t TRANSITION_STEPS = 100;
// Rows between the name and the score line under it.
inline constexpr float TRANSITION_SCORE_ROWS = 2.0f;
// The name disappears once this many steps or fewer are left.
inline constexpr int32_t TRANSITION_BLANK_STEPS = 10;
// The name's row is the window's rows divided by this.
inline constexpr float TRANSITION_ROW_DIVISOR = 2.3f;

// Shows a level's name in cyan with the door sound, then loads the level into its Level.
class TransitionScreen : public zv::Object
{
public:
    // level is borrowed: the screen links itself to it, and the Level detaches every screen
    // still linked before it goes, see detach().
    TransitionScreen(const std::string& levelName, Level* level, const std::string& filePrefix);
    ~TransitionScreen() override;

    // The name, centred on the window, while visible; always 0.
    int draw() override;
    // Counts step events (1); every other event is ignored (0).
    int handleEvent(const zv::Event& event) override;

    // Cuts the link to the Level on both sides (the Level is going away or no longer wants this
    // screen): the screen then loads nothing.
    void detach();

    Level* getLevel() const { return m_level; }
    int32_t getCountdown() const { return m_countdown; }
    bool isVisible() const { return m_visible; }
    const std::string& getLevelName() const { return m_levelName; }
    const std::string& getFilePrefix() const { return m_filePrefix; }
    // Where the name's first character is drawn, in cells.
    zv::Vector getNameStart() const;
    // A line drawn under the name, in white, while the name shows ("Par 5.6 s   Best 4.9 s");
    // none by default.
    void setScoreLine(const std::string& line) { m_scoreLine = line; }
    const std::string& getScoreLine() const { return m_scoreLine; }
    zv::Vector getScoreLineStart() const;

private:
    Level* m_level = nullptr;               // borrowed; see detach()
    int32_t m_countdown = TRANSITION_STEPS; // steps
    bool m_visible = true;
    std::string m_levelName;
    std::string m_filePrefix;
    std::string m_scoreLine;
};
