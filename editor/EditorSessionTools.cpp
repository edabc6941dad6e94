// SPDX-License-Identifier: MIT
// The editor session's building tools: the rectangle and the line of walls between a marked corner
// and the cursor, copy and paste of a marked region, the palette of characters in use, a new
// level's walled room, and waypoints picked up, put down and nudged where the files hold them.
#include "EditorActions.h"
#include "EditorCells.h"
#include "EditorSession.h"

#include <algorithm>
#include <string>

namespace
{

// Walls drawn before any character is typed, as the shipped levels draw their rooms.
constexpr char WALL_ACROSS = '=';
constexpr char WALL_DOWN = '|';
// A nudge moves a waypoint this far.
constexpr float NUDGE_CELLS = 0.5f;
// The palette shows at most this many characters.
constexpr size_t PALETTE_SIZE = 16;

} // namespace

// Builds LEVEL_ROWS lines of WINDOW_COLUMNS characters: first every line as a side wall, blanks
// and a side wall, then the first and last are replaced by full walls. With 80 columns a middle
// line is 1 + 78 + 1. Fewer than 2 columns would make the unsigned columns - 2 wrap around.
std::vector<std::string> EditorSession::startingRoom()
{
    const size_t columns = static_cast<size_t>(zv::WINDOW_COLUMNS);
    std::vector<std::string> room(static_cast<size_t>(LEVEL_ROWS),
                                  WALL_DOWN + std::string(columns - 2, ' ') + WALL_DOWN);
    room.front() = std::string(columns, WALL_ACROSS);
    room.back() = std::string(columns, WALL_ACROSS);
    return room;
}

// onKey calls this with Control held, after its own combinations. Returns false for a key that is
// no tool.
bool EditorSession::onToolKey(const zv::Event& event)
{
    if (isEditorPress(event, EditorAction::Mark))
    {
        markCorner();
    }
    else if (isEditorPress(event, EditorAction::Rectangle) || isEditorPress(event, EditorAction::Line))
    {
        drawWalls(isEditorPress(event, EditorAction::Rectangle));
    }
    else if (isEditorPress(event, EditorAction::Copy))
    {
        copyRegion();
    }
    else if (isEditorPress(event, EditorAction::Paste))
    {
        pasteRegion();
    }
    else
    {
        return false;
    }
    return true;
}

// Called by the mark key and by a Shift press of the mouse. A new mark replaces the old one;
// drawWalls and copyRegion use it up when they succeed.
void EditorSession::markCorner()
{
    m_marked = true;
    m_mark = m_cursor;
    m_status = "Corner marked: go to the other one, then Ctrl+R walls, Ctrl+L line, Ctrl+C copy";
}

// Draws all of the shape or none of it: the cells are listed first, then written, and the first
// refused cell brings the old text back.
void EditorSession::drawWalls(bool rectangle)
{
    if (!m_marked)
    {
        m_status = "Mark a corner first: Ctrl+M";
        return;
    }
    const EditorCell a = m_mark;
    const EditorCell b = m_cursor;
    // Each cell with its character: the last one typed, else the shipped levels' walls.
    std::vector<std::pair<EditorCell, char>> cells;
    if (rectangle)
    {
        // The two corners may come in either order. A mark at (5, 2) and a cursor at (2, 4) give
        // columns 2 to 5 and rows 2 to 4: four cells in each outer row and two in the middle one,
        // ten in all.
        const int32_t left = std::min(a.column, b.column);
        const int32_t right = std::max(a.column, b.column);
        const int32_t top = std::min(a.row, b.row);
        const int32_t bottom = std::max(a.row, b.row);
        for (int32_t row = top; row <= bottom; ++row)
        {
            for (int32_t column = left; column <= right; ++column)
            {
                // The corners belong to the top and bottom rows, so without a typed character they
                // get WALL_ACROSS.
                const bool across = row == top || row == bottom;
                if (across || column == left || column == right)
                {
                    cells.push_back({{column, row}, m_brush != 0 ? m_brush : across ? WALL_ACROSS : WALL_DOWN});
                }
            }
        }
    }
    else
    {
        // A line at least as wide as it is high counts as across: (0, 0) to (5, 3) is drawn with
        // '=', (0, 0) to (2, 6) with '|'.
        const bool across = std::abs(b.column - a.column) >= std::abs(b.row - a.row);
        for (const EditorCell& cell : lineOfCells(a, b))
        {
            cells.push_back({cell, m_brush != 0 ? m_brush : across ? WALL_ACROSS : WALL_DOWN});
        }
    }
    // A cell may be refused after others have already made the level grow, so the whole text is
    // kept, not just the cells drawn over.
    const LevelText before = m_document.getText();
    for (const auto& [cell, character] : cells)
    {
        if (m_document.setCell(cell.column, cell.row, character) != 0)
        {
            m_document.setText(before);
            m_status = "The level cannot hold these walls";
            return;
        }
    }
    // Cleared only on success: after a refusal the mark is still there for another try.
    m_marked = false;
    m_status = rectangle ? "Walls drawn around the marked corners" : "A line of wall drawn";
    // Called once for the whole shape, not once a cell.
    changed();
}

void EditorSession::copyRegion()
{
    if (!m_marked)
    {
        m_status = "Mark a corner first: Ctrl+M";
        return;
    }
    // Emptied only once a corner is known to be marked, so a copy without a mark keeps the earlier
    // one.
    m_clipboard.clear();
    const int32_t left = std::min(m_mark.column, m_cursor.column);
    const int32_t right = std::max(m_mark.column, m_cursor.column);
    for (int32_t row = std::min(m_mark.row, m_cursor.row); row <= std::max(m_mark.row, m_cursor.row); ++row)
    {
        // Held as int because cellAt gives -1 for a cell past the end of its line, which
        // pasteRegion must tell from a copied blank.
        std::vector<int> cells;
        for (int32_t column = left; column <= right; ++column)
        {
            cells.push_back(m_document.cellAt(column, row));
        }
        m_clipboard.push_back(cells);
    }
    m_marked = false;
    m_status = "Copied " + std::to_string(right - left + 1) + " x " + std::to_string(m_clipboard.size()) +
               " cells: Ctrl+V pastes them at the cursor";
}

// Puts the copy's top left cell at the cursor. The clipboard is kept, so the same region can be
// pasted again.
void EditorSession::pasteRegion()
{
    if (m_clipboard.empty())
    {
        m_status = "Nothing copied yet: Ctrl+M, then Ctrl+C at the other corner";
        return;
    }
    const LevelText before = m_document.getText();
    for (size_t r = 0; r < m_clipboard.size(); ++r)
    {
        for (size_t c = 0; c < m_clipboard[r].size(); ++c)
        {
            // A copied blank is a character like any other and overwrites what is here; only -1 is
            // skipped.
            const int character = m_clipboard[r][c];
            // Cells beyond their line in the copy stay as they are here.
            if (character >= 0 &&
                m_document.setCell(m_cursor.column + static_cast<int32_t>(c), m_cursor.row + static_cast<int32_t>(r),
                                   static_cast<char>(character)) != 0)
            {
                m_document.setText(before);
                m_status = "The level cannot hold the pasted cells";
                return;
            }
        }
    }
    m_status = "Pasted";
    changed();
}

// Lists the characters in the order they first appear, row by row from the top, without blanks or
// repeats: a line "=| =a" gives "=|a".
std::string EditorSession::palette() const
{
    std::string used;
    for (const std::string& line : m_document.getText().layout)
    {
        for (const char c : line)
        {
            if (c != ' ' && used.find(c) == std::string::npos)
            {
                used += c;
                if (used.size() == PALETTE_SIZE)
                {
                    return used;
                }
            }
        }
    }
    return used;
}

// Sets actor and waypoint only when it returns true. Where several waypoints share a cell, the
// selected guard's comes first, and within a path the earliest one.
bool EditorSession::findWaypoint(const EditorCell& cell, int32_t& actor, int32_t& waypoint) const
{
    std::vector<int32_t> order = m_document.pathActors();
    if (m_selected >= 0 && static_cast<size_t>(m_selected) < order.size())
    {
        // m_selected counts within pathActors, not among all actors. With path actors 1, 3, 4 and
        // m_selected 1, the search order becomes 3, 4, 1.
        std::rotate(order.begin(), order.begin() + m_selected, order.end());
    }
    for (const int32_t a : order)
    {
        const std::vector<zv::Vector>& path = m_document.getActors()[static_cast<size_t>(a)].path;
        for (size_t w = 0; w < path.size(); ++w)
        {
            if (cellOf(path[w]) == cell)
            {
                actor = a;
                waypoint = static_cast<int32_t>(w);
                return true;
            }
        }
    }
    return false;
}

// One key with three uses: it puts down the waypoint being held, else picks up the one under the
// cursor, else adds a new one.
void EditorSession::placeWaypoint()
{
    const std::vector<EntityActor>& actors = m_document.getActors();
    // The held numbers are checked against the present actors each time, since the document may
    // have changed since the pick-up.
    const bool holding = m_heldActor >= 0 && static_cast<size_t>(m_heldActor) < actors.size() && m_heldWaypoint >= 0 &&
                         static_cast<size_t>(m_heldWaypoint) < actors[static_cast<size_t>(m_heldActor)].path.size();
    if (holding)
    {
        const std::vector<zv::Vector>& path = actors[static_cast<size_t>(m_heldActor)].path;
        const size_t w = static_cast<size_t>(m_heldWaypoint);
        // The path is taken as a loop: in a path of four, waypoint 0 lies between 3 and 1. Adding
        // path.size() first keeps the unsigned w - 1 from wrapping. A lone waypoint would be its
        // own neighbour, so it is passed none.
        const std::vector<zv::Vector> neighbours = {path[(w + path.size() - 1) % path.size()],
                                                    path[(w + 1) % path.size()]};
        const zv::Vector point =
            path.size() > 1 ? waypointIn(m_cursor, neighbours, path[w]) : waypointIn(m_cursor, {}, path[w]);
        m_document.moveWaypoint(m_heldActor, m_heldWaypoint, point);
        m_status = "Waypoint " + std::to_string(m_heldWaypoint + 1) + " put at " +
                   LevelDocument::formatNumber(point.x) + " " + LevelDocument::formatNumber(point.y);
        m_heldActor = -1;
        m_heldWaypoint = -1;
        changed();
        return;
    }
    m_heldActor = -1;
    int32_t actor = -1;
    int32_t waypoint = -1;
    if (findWaypoint(m_cursor, actor, waypoint))
    {
        const std::vector<int32_t> guards = m_document.pathActors();
        // Turns the actor's number into its place among the path actors, which is what m_selected
        // holds. findWaypoint takes its actor from that same list, so it is always found.
        m_selected = static_cast<int32_t>(std::find(guards.begin(), guards.end(), actor) - guards.begin());
        m_heldActor = actor;
        m_heldWaypoint = waypoint;
        m_status = "Waypoint " + std::to_string(waypoint + 1) + " picked up: F4 puts it at the cursor";
        return;
    }
    addWaypoint();
}

// Moves the held waypoint, else the one under the cursor. False means there was none, and onKey
// then moves the cursor instead.
bool EditorSession::nudgeWaypoint(int32_t dx, int32_t dy)
{
    int32_t actor = m_heldActor;
    int32_t waypoint = m_heldWaypoint;
    const std::vector<EntityActor>& actors = m_document.getActors();
    const bool holding = actor >= 0 && static_cast<size_t>(actor) < actors.size() && waypoint >= 0 &&
                         static_cast<size_t>(waypoint) < actors[static_cast<size_t>(actor)].path.size();
    if (!holding && !findWaypoint(m_cursor, actor, waypoint))
    {
        return false;
    }
    const zv::Vector from = actors[static_cast<size_t>(actor)].path[static_cast<size_t>(waypoint)];
    const zv::Vector to(from.x + NUDGE_CELLS * static_cast<float>(dx), from.y + NUDGE_CELLS * static_cast<float>(dy));
    // Refused but still true, so the arrow does not move the cursor either. From x = 0.5 a nudge
    // left reaches 0; the next one would give -0.5 and stops here.
    if (to.x < 0.0f || to.y < 0.0f)
    {
        m_status = "A waypoint stays inside the level";
        return true;
    }
    m_document.moveWaypoint(actor, waypoint, to);
    // The cursor goes along, because the next nudge looks for an unheld waypoint in the cursor's
    // cell.
    m_cursor = cellOf(to);
    m_status = "Waypoint " + std::to_string(waypoint + 1) + " at " + LevelDocument::formatNumber(to.x) + " " +
               LevelDocument::formatNumber(to.y);
    changed();
    return true;
}
