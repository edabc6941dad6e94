// SPDX-License-Identifier: MIT
#pragma once

struct GameOptions;

// The level editor for `zorvane --edit N`: checks N against the run folder's level list, starts
// the engine with the editor's window and runs it. Returns the exit status: 0 when the author
// leaves, EXIT_BAD_USAGE (with a line on standard error) for a level number that is none or
// past the list, 1 when the engine cannot start or the list cannot be read.
int runEditor(const GameOptions& options);
