// SPDX-License-Identifier: MIT
#pragma once

// The game's music and sound effects by label. Each does nothing when its file did not load,
// so a missing asset only makes the game quieter.

inline constexpr char TITLE_MUSIC[] = "title";
inline constexpr char INGAME_MUSIC[] = "ingame";
inline constexpr char STEP_SOUND[] = "step";
inline constexpr char DOOR_SOUND[] = "door";
inline constexpr char CAUGHT_SOUND[] = "caught";

// Starts the music from its beginning and keeps it looping.
void playLoopingMusic(const char* label);
void stopMusic(const char* label);
// Plays the sound from its beginning, once or looping.
void playSound(const char* label, bool loop);
void stopSound(const char* label);
