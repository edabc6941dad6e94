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

// Where a waypoint put in cell lands: on the column (or row) of a neighbouring point of its path
// that lies in the cell's column (row), so the leg between them keeps its axis; else at the same
// place within the cell as like, so a guard that walks whole columns keeps to them.
zv::Vector waypointIn(const EditorCell& cell, const std::vector<zv::Vector>& neighbours, const zv::Vector& like);
