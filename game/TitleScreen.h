// SPDX-License-Identifier: MIT
#pragma once

#include "Object.h"

inline constexpr char TITLE_SCREEN_TYPE[] = "TitleScreen";
inline constexpr char TITLE_SPLASH_SPRITE[] = "titleSplash";

// The title picture with its music: Space starts a game at level 0, Q quits the program.
class TitleScreen : public zv::Object
{
public:
    // Centres the picture on the window, scrolls the view back to the top left and starts the
    // title music. The world owns the screen; it removes itself.
    TitleScreen();

    // 1 for every keyboard event, 0 for any other.
    int handleEvent(const zv::Event& event) override;

    // Whether Space or Q has been acted on: every later key is ignored, so two presses handled
    // in one pass start one game.
    bool hasActed() const { return m_acted; }
    // Whether a step has passed since the screen appeared. Keys count only from then on, so the
    // second of two Space presses on the win screen does not go on to start a game.
    bool isReady() const { return m_ready; }

private:
    bool m_acted = false;
    bool m_ready = false;
};
