// SPDX-License-Identifier: MIT
// The editor session's edits: typing and painting cells, placing and removing actors and
// waypoints, and the undo history they step.
#include "EditorCells.h"
#include "EditorSession.h"
#include "SpawnTable.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{

// Applies the player's edits to m_document, mostly at the cursor, and keeps the selection, the
// history and the check's results in step with it. An edit that succeeds ends in changed(), which
// records the new text as one step; painting holds that back until the drag is over, and undo()
// goes the other way, from the history to the document. m_selected is a place in the list from
// pathActors(), or -1 for none, so adding or deleting a guard has to work it out again.
zv::Vector middleOf(const EditorCell& cell)
{
    return zv::Vector(static_cast<float>(cell.column) + 0.5f, static_cast<float>(cell.row) + 0.5f);
}

} // namespace

void EditorSession::type(char character)
{
    if (m_document.setCell(m_cursor.column, m_cursor.row, character) != 0)
    {
        m_status = "The level cannot hold more characters";
        return;
    }
    // Only a character the level accepted becomes the brush. The cursor moves before changed(),
    // which then brings its new cell into view.
    m_brush = character;
    ++m_cursor.column;
    changed();
}

void EditorSession::paintTo(const EditorCell& cell)
{
    // Starts from the cell the drag last reached, so that a quick move of the mouse leaves no
    // gaps. When the level is full the painting stops, but the cursor still follows the mouse.
    for (const EditorCell& point : lineOfCells(m_dragCell, cell))
    {
        if (m_document.setCell(point.column, point.row, m_brush) != 0)
        {
            m_status = "The level cannot hold more characters";
            break;
        }
    }
    // The whole drag is one step of the history, taken when the button comes up.
    m_dragging = true;
    m_dragCell = cell;
    m_cursor = cell;
}

// The first match in the table's order wins, so that order decides which kind a key places. The
// result points into the table, which must therefore outlive it.
const SpawnKind* EditorSession::kindWith(bool (*test)(const SpawnKind& kind)) const
{
    for (const SpawnKind& kind : SpawnTable::kinds())
    {
        if (test(kind))
        {
            return &kind;
        }
    }
    return nullptr;
}

void EditorSession::placeSingle(bool goal)
{
    const SpawnKind* kind = goal ? kindWith([](const SpawnKind& k) { return k.goal; })
                                 : kindWith([](const SpawnKind& k) { return k.steered; });
    if (kind != nullptr)
    {
        m_document.placeSingle(*kind, middleOf(m_cursor));
        m_status = goal ? "The goal is here" : "The agent starts here";
        changed();
    }
}

void EditorSession::addGuard()
{
    const SpawnKind* kind = kindWith([](const SpawnKind& k) { return k.threat && k.takesPath(); });
    if (kind == nullptr)
    {
        return;
    }
    const int32_t added = m_document.addActor(*kind, middleOf(m_cursor));
    const std::vector<int32_t> guards = m_document.pathActors();
    // The list is read after the actor is added, so that it includes the new one. If it is {1, 4}
    // and the new actor is 4, the selection becomes 1.
    m_selected = static_cast<int32_t>(std::find(guards.begin(), guards.end(), added) - guards.begin());
    m_status = "A guard is here and selected: F4 adds waypoints to its path";
    changed();
}

void EditorSession::addCamera()
{
    const SpawnKind* kind = kindWith([](const SpawnKind& k) { return k.threat && k.hasSetting(); });
    if (kind == nullptr)
    {
        return;
    }
    const int32_t added = m_document.addActor(*kind, middleOf(m_cursor));
    const EntityActor& actor = m_document.getActors()[static_cast<size_t>(added)];
    m_status =
        "A camera is here: its \"sweep\" line is line " + std::to_string(actor.settingLine) + " of the entity file";
    changed();
}

void EditorSession::addWaypoint()
{
    const std::vector<int32_t> guards = m_document.pathActors();
    // undo() leaves m_selected as it is while the number of guards may shrink, so the upper bound
    // is tested as well.
    if (m_selected < 0 || static_cast<size_t>(m_selected) >= guards.size())
    {
        m_status = "No guard is selected: F3 adds one, Tab selects one";
        return;
    }
    // On the axis of the leg from the path's last point, or where the guard's points sit in their cells.
    const EntityActor& guard = m_document.getActors()[static_cast<size_t>(guards[static_cast<size_t>(m_selected)])];
    const zv::Vector last =
        guard.path.empty() ? (guard.placed ? guard.position : middleOf(m_cursor)) : guard.path.back();
    // The new point lies between the last and the first, because the path is a loop, so both are
    // its neighbours.
    const std::vector<zv::Vector> neighbours =
        guard.path.empty() ? std::vector<zv::Vector>{last} : std::vector<zv::Vector>{last, guard.path.front()};
    if (m_document.addWaypoint(guards[static_cast<size_t>(m_selected)], waypointIn(m_cursor, neighbours, last)) != 0)
    {
        m_status = "This guard's path is full";
        return;
    }
    // The actor is fetched again for its new count, as the reference taken above may no longer
    // hold once the document has changed.
    m_status = "Waypoint " +
               std::to_string(
                   m_document.getActors()[static_cast<size_t>(guards[static_cast<size_t>(m_selected)])].path.size()) +
               " added";
    changed();
}

void EditorSession::nextGuard()
{
    const size_t count = m_document.pathActors().size();
    if (count == 0)
    {
        m_status = "There is no guard: F3 adds one";
        return;
    }
    // From no selection it goes to the first guard, and from the last back to the first: with 3
    // guards, 2 becomes 0. The level's text is the same, so no step is recorded.
    m_selected = m_selected < 0 ? 0 : static_cast<int32_t>((static_cast<size_t>(m_selected) + 1) % count);
    m_status = "Guard " + std::to_string(m_selected + 1) + " of " + std::to_string(count) + " selected";
}

void EditorSession::removeUnderCursor()
{
    const std::vector<EntityActor>& actors = m_document.getActors();
    const std::vector<int32_t> guards = m_document.pathActors();
    for (size_t i = 0; i < actors.size(); ++i)
    {
        if (actors[i].placed && cellOf(actors[i].position) == m_cursor)
        {
            // Equals guards.size() when the actor has no path, and then the selection is left
            // alone below.
            const size_t ordinal =
                static_cast<size_t>(std::find(guards.begin(), guards.end(), static_cast<int32_t>(i)) - guards.begin());
            // The name is read before the removal, after which this index may belong to another
            // actor.
            m_status = std::string("The ") + actors[i].kind->keyword + " is deleted";
            m_document.removeActor(static_cast<int32_t>(i));
            m_heldActor = -1;
            if (ordinal < guards.size() && m_selected >= static_cast<int32_t>(ordinal))
            {
                // Keeps the same guard selected when an earlier one goes: selected 2, deleted 0,
                // gives 1. If the selected one goes, the one before it takes over, or the new
                // first; if it was the only one, the result is -1.
                m_selected = std::max(m_selected - 1, guards.size() > 1 ? 0 : -1);
            }
            changed();
            return;
        }
    }
    // The selected guard's waypoints first, then the others'.
    std::vector<int32_t> order = guards;
    if (m_selected >= 0 && static_cast<size_t>(m_selected) < guards.size())
    {
        // With guards {1, 4, 6} and m_selected 1, the order becomes {4, 6, 1}.
        std::rotate(order.begin(), order.begin() + m_selected, order.end());
    }
    for (const int32_t actor : order)
    {
        const std::vector<zv::Vector>& path = actors[static_cast<size_t>(actor)].path;
        for (size_t w = 0; w < path.size(); ++w)
        {
            if (cellOf(path[w]) == m_cursor)
            {
                m_document.removeWaypoint(actor, static_cast<int32_t>(w));
                m_heldActor = -1;
                m_status = "The waypoint is deleted";
                changed();
                return;
            }
        }
    }
    m_status = "Nothing to delete here";
}

void EditorSession::changed()
{
    // The code that ends a drag must clear m_dragging before it calls this, or the painted cells
    // would not be recorded.
    if (m_dragging)
    {
        return;
    }
    m_history.record(m_document.getText());
    m_panel.clear();
    // The route and the marks belong to the text as it was checked, and would point at the wrong
    // cells now.
    m_check = EditorCheckResult();
    stopCheck("Check stopped: the level changed; F8 checks it again");
    keepCursorInView();
}

void EditorSession::undo(bool back)
{
    LevelText text;
    if (!(back ? m_history.undo(text) : m_history.redo(text)))
    {
        m_status = back ? "Nothing to undo" : "Nothing to redo";
        return;
    }
    // Does not go through changed(), which would record the restored text as a new step. The held
    // waypoint is let go because its actor may not exist in this text.
    m_document.setText(text);
    m_heldActor = -1;
    m_panel.clear();
    m_check = EditorCheckResult();
    stopCheck("Check stopped: the level changed; F8 checks it again");
    m_status = back ? "Undone" : "Redone";
}
