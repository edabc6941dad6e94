// SPDX-License-Identifier: MIT
#pragma once

#include "ViewObject.h"

#include <string>

inline constexpr char PAUSE_BANNER_TYPE[] = "PauseBanner";
inline constexpr char PAUSE_TITLE[] = "Paused";
inline constexpr float PAUSE_TITLE_ROW = 11.0f; // of the window, the keys line under it

// The box in the middle of the window while a game is paused: "Paused" and the keys that resume,
// restart the level and give up, as the action map has them. Drawn over everything, wherever
// the view has scrolled.
class PauseBanner : public zv::ViewObject
{
public:
    PauseBanner();

    int draw() override;

    // "P resume, R restart level, Q give up" with the default keys.
    const std::string& getKeysLine() const { return m_keysLine; }
    // Hidden, it draws nothing (the options screen is over it); shown again, its keys line
    // follows keys rebound meanwhile.
    void setHidden(bool hidden);
    bool isHidden() const { return m_hidden; }

private:
    static std::string keysLine();

    std::string m_keysLine;
    bool m_hidden = false;
};
