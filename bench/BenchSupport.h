// SPDX-License-Identifier: MIT
#pragma once

// Enters the run folder, where the game's files are, sends sound nowhere, logs to a scratch file
// and starts the engine with the game's assets, as the window benchmarks need. 0, or 1 with a
// line on standard error naming the program and what failed (the engine is then stopped again).
int startGameInRunFolder(const char* program, const char* runFolder);
