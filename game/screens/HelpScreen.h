// SPDX-License-Identifier: MIT
#pragma once

#include "ViewObject.h"

#include <string>
#include <vector>

inline constexpr char HELP_SCREEN_TYPE[] = "HelpScreen";
inline constexpr char HELP_TITLE[] = "Keys";

// The keys as the action map has them, one line per action that can be rebound, in a box over
// whatever screen is up. While it shows, the game stands still as in a pause and the screens
// below act on no key; the help key hides it again (GlobalKeys shows and hides it).
class HelpScreen : public zv::ViewObject
{
public:
    HelpScreen();
    ~HelpScreen() override;

    // Nothing once hidden.
    int draw() override;
    // Draws no more and counts as gone at once: the world removes it only at its next step,
    // which a paused game may not take for a while.
    void hide();

    // "pause       P, Escape, PadStart": each rebindable action with its keys, or "(no key)".
    const std::vector<std::string>& getLines() const { return m_lines; }

    // Whether a help screen is in the world now.
    static bool isShown();

private:
    std::vector<std::string> m_lines;
    bool m_hidden = false;
};
