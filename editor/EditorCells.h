// SPDX-License-Identifier: MIT
#pragma once
// The editor session's cell geometry, shared by its input, edits and drawing.

#include "DisplayManager.h"
#include "EditorCheck.h"
#include "Vector.h"

#include <cstdint>
#include <vector>

// Rows of the window the level shows in; the last one is the status line.
inline constexpr int32_t LEVEL_ROWS = zv::WINDOW_ROWS - 1;

// The cell a point of the level lies in.
EditorCell cellOf(const zv::Vector& point);

// Cells of the straight line from a to b, both included.
std::vector<EditorCell> lineOfCells(const EditorCell& a, const EditorCell& b);
