// SPDX-License-Identifier: MIT
#pragma once

#include "Object.h"

inline constexpr char GLOBAL_KEYS_TYPE[] = "GlobalKeys";

// The keys that work on every screen of the game: mute, fullscreen and the ghosts. Each change is kept in
// the settings file. The program makes one at start; it stays until the end.
class GlobalKeys : public zv::Object
{
public:
    GlobalKeys();

    // 1 for a press of the mute, fullscreen or ghosts key, else 0.
    int handleEvent(const zv::Event& event) override;
    // Draws nothing.
    int draw() override { return 0; }
};
