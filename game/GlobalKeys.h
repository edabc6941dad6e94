// SPDX-License-Identifier: MIT
#pragma once

#include "Object.h"

inline constexpr char GLOBAL_KEYS_TYPE[] = "GlobalKeys";

class HelpScreen;

// The keys that work on every screen of the game: mute, fullscreen and the ghosts, each change
// kept in the settings file, and the help key, which shows the keys bound (the editor, with its
// own help, makes its GlobalKeys without it). The program makes one at start; it stays until the end.
class GlobalKeys : public zv::Object
{
public:
    explicit GlobalKeys(bool withHelp = true);

    // 1 for a press of the mute, fullscreen, ghosts or help key, else 0.
    int handleEvent(const zv::Event& event) override;
    // Draws nothing.
    int draw() override { return 0; }

    // The help screen shown now, or nullptr.
    HelpScreen* getHelp() const { return m_help; }

private:
    void toggleHelp();

    bool m_withHelp = true;
    HelpScreen* m_help = nullptr; // owned by the world; removed when hidden
    bool m_wasPaused = false;     // the game's pause before the help came up, restored after
};
