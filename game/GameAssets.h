// SPDX-License-Identifier: MIT
#pragma once

// Loads the game's sprites, music and sound effects under the labels the game asks for.
// A missing or malformed file costs only its own entry; the loaders log what failed.
void loadGameAssets();
