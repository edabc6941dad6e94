// SPDX-License-Identifier: MIT
#pragma once

#include "Object.h"

#include <cstdint>
#include <string>
#include <vector>

class OptionsScreen;

inline constexpr char TITLE_SCREEN_TYPE[] = "TitleScreen";
inline constexpr char TITLE_CONTINUE_TEXT[] = ": continue at "; // after the continue key's name
inline constexpr float TITLE_CONTINUE_ROW = 21.0f;              // below the picture
inline constexpr char TITLE_SPLASH_SPRITE[] = "titleSplash";
inline constexpr int32_t TITLE_MISTAKE_STEPS = 250; // 5 s the settings file's mistakes show
inline constexpr int32_t TITLE_MISTAKE_ROWS = 5;    // above the picture: rows 0 to 4

// The title picture with its music: Space starts a game at level 0, Q quits the program, L shows
// the levels reached. When a game has been played past level 0 before, a line below the picture
// offers to continue at the furthest level reached, and C starts a game there.
class TitleScreen : public zv::Object
{
public:
    // Centres the picture on the window, scrolls the view back to the top left and starts the
    // title music. The world owns the screen; it removes itself.
    TitleScreen();

    // 1 for every keyboard event, 0 for any other.
    int handleEvent(const zv::Event& event) override;
    // The picture, then the continue line when there is one.
    int draw() override;

    // The level C continues at, or -1 when there is none (nothing kept, or a level the list
    // no longer has).
    int32_t getContinueLevel() const { return m_continueLevel; }
    // "C: continue at <level name>", or empty.
    const std::string& getContinueLine() const { return m_continueLine; }

    // Whether Space or Q has been acted on: every later key is ignored, so two presses handled
    // in one pass start one game.
    bool hasActed() const { return m_acted; }
    // Whether a step has passed since the screen appeared. Keys count only from then on, so the
    // second of two Space presses on the win screen does not go on to start a game.
    bool isReady() const { return m_ready; }

    // The options screen opened by the options key, or null; owned by the world.
    const OptionsScreen* getOptions() const { return m_options; }
    // The settings file's mistakes as shown above the picture, one row each, while they show:
    // the first title of the program shows them for TITLE_MISTAKE_STEPS steps; none after.
    const std::vector<std::string>& getMistakeRows() const { return m_mistakeRows; }

    // What is written over the picture's two lines of keys, "I to start     W A S D to sneak     Q
    // to quit" and "O options     L levels     F1 help" with the keys bound; a line whose keys
    // are the defaults is empty and left as the picture has it.
    std::vector<std::string> getKeyHints() const;
    // Over the picture's lines of keys, the keys bound, where they differ from the defaults.
    void drawKeyHints() const;

private:
    void startGame(int32_t level);
    // After the options, which may have rebound the continue key.
    void refreshContinueLine();

    OptionsScreen* m_options = nullptr; // owned by the world; the title hands it its keys
    void showMistakes();

    bool m_acted = false;
    int32_t m_continueLevel = -1;
    std::string m_continueName;
    std::string m_continueLine;
    bool m_ready = false;
    std::vector<std::string> m_mistakeRows;
    std::vector<std::string> m_keyHints; // getKeyHints() when made and after the options
    int32_t m_mistakeSteps = 0;          // steps they still show
};
