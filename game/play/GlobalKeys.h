// SPDX-License-Identifier: MIT
#pragma once

#include "Object.h"

#include <cstdint>
#include <string>

inline constexpr char GLOBAL_KEYS_TYPE[] = "GlobalKeys";
inline constexpr int32_t NOTICE_STEPS = 75; // 1.5 s a notice of the mute or the ghosts shows
inline constexpr float NOTICE_ROW = 23.0f;  // of the window: its last

class HelpScreen;

// The keys that work on every screen of the game: mute, fullscreen and the ghosts, each change
// kept in the settings file, and the help key, which shows the keys bound (a program with a help
// of its own makes its GlobalKeys without it). The program makes one at start; it stays until the end.
class GlobalKeys : public zv::Object
{
public:
    explicit GlobalKeys(bool withHelp = true);

    // 1 for a press of the mute, fullscreen, ghosts or help key, else 0.
    int handleEvent(const zv::Event& event) override;
    // The notice of the last mute or ghosts key ("Sound off", "Ghosts shown") on the window's
    // last row, for NOTICE_STEPS steps.
    int draw() override;

    // The notice showing now, or empty.
    const std::string& getNotice() const { return m_notice; }

    // The help screen shown now, or nullptr.
    HelpScreen* getHelp() const { return m_help; }

private:
    void toggleHelp();
    void notify(const std::string& text);

    bool m_withHelp = true;
    HelpScreen* m_help = nullptr; // owned by the world; removed when hidden
    bool m_wasPaused = false;     // the game's pause before the help came up, restored after
    std::string m_notice;
    int32_t m_noticeSteps = 0; // steps it still shows
};
