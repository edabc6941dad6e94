// SPDX-License-Identifier: MIT
#pragma once

// Loads the game's sprites, music and sound effects under the labels the game asks for.
// A missing or malformed file costs only its own entry; the loaders log what failed.
void loadGameAssets();

// Picks where the game reads its data and writes its files: the current folder when it holds
// the game's data or the game was never installed, else the installed data with the player's
// own files over it, and the player's config, data and state folders for what it writes.
// Returns 0, or -1 after saying on standard error why there is no folder for the player's files.
int chooseDataFolder();
