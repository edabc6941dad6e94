// SPDX-License-Identifier: MIT
// What the editor session draws: the check's marks, the guards' paths, the actors, the cursor,
// the panel, the help and the status line.
#include "DisplayManager.h"
#include "EditorCells.h"
#include "EditorSession.h"
#include "Frame.h"
#include "ResourceManager.h"
#include "SpawnTable.h"
#include "Sprite.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace
{

constexpr size_t PANEL_ROWS = 8;

const char* const HELP[] = {
    "Zorvane editor: the keys",
    "",
    "Arrows         move the cursor; past the right or bottom edge the level grows",
    "Left click     put the cursor on a cell; drag to paint the last character typed",
    "Any character  write it at the cursor, which moves right",
    "Backspace      blank the cell to the left and go there    Delete  blank this cell",
    "Enter          go to the first column of the next row",
    "F2             put the agent's start here            F5  put the goal here",
    "F3             add a guard here and select it        F4  add a waypoint to its path",
    "Tab            select the next guard                 F6  delete the actor or waypoint here",
    "F10            add a camera here: it sweeps from right, through down, to left",
    "F7             live preview on or off: the guards walk and the cameras turn",
    "F8             check the level and look for a way to win it",
    "F9             play the level (Q comes back here)",
    "Ctrl+S         save                Ctrl+Z  undo                Ctrl+Y  redo",
    "Escape         leave (asks first when there are unsaved changes)",
    "F1             show or hide these keys",
};

} // namespace

void EditorSession::drawText(int32_t column, int32_t row, const std::string& text, int colour) const
{
    zv::DisplayManager& display = zv::DisplayManager::instance();
    for (size_t i = 0; i < text.size() && column + static_cast<int32_t>(i) < zv::WINDOW_COLUMNS; ++i)
    {
        display.drawCharacter(zv::Vector(static_cast<float>(m_viewColumn + column + static_cast<int32_t>(i)),
                                         static_cast<float>(m_viewRow + row)),
                              text[i], static_cast<zv::Colour>(colour));
    }
}

void EditorSession::draw(bool over)
{
    if (!over)
    {
        drawPaths();
        drawActors();
        return;
    }
    // The check's marks over the paths and the actors, which would hide them.
    drawLevelMarks();
    // The cursor: the cell's character, or an underscore on an empty one, in green.
    const int under = m_document.cellAt(m_cursor.column, m_cursor.row);
    const char shown = under > ' ' ? static_cast<char>(under) : '_';
    zv::DisplayManager::instance().drawCharacter(
        zv::Vector(static_cast<float>(m_cursor.column), static_cast<float>(m_cursor.row)), shown, zv::Colour::Green);
    drawPanel();
    drawStatus();
    if (m_help)
    {
        drawHelp();
    }
}

// The winning route in green dots and the cells of the problems in red, over empty floor only.
void EditorSession::drawLevelMarks() const
{
    zv::DisplayManager& display = zv::DisplayManager::instance();
    for (const EditorCell& cell : m_check.trail)
    {
        const int under = m_document.cellAt(cell.column, cell.row);
        if (under < 0 || under == ' ')
        {
            display.drawCharacter(zv::Vector(static_cast<float>(cell.column), static_cast<float>(cell.row)), '.',
                                  zv::Colour::Green);
        }
    }
    for (const EditorCell& cell : m_check.marks)
    {
        display.drawCharacter(zv::Vector(static_cast<float>(cell.column), static_cast<float>(cell.row)), '!',
                              zv::Colour::Red);
    }
}

// Each guard's loop of waypoints: dots between them over empty floor, the waypoints numbered;
// the selected guard's in yellow, the others' in cyan.
void EditorSession::drawPaths() const
{
    zv::DisplayManager& display = zv::DisplayManager::instance();
    const std::vector<int32_t> guards = m_document.pathActors();
    for (size_t g = 0; g < guards.size(); ++g)
    {
        const EntityActor& actor = m_document.getActors()[static_cast<size_t>(guards[g])];
        const zv::Colour colour = static_cast<int32_t>(g) == m_selected ? zv::Colour::Yellow : zv::Colour::Cyan;
        const size_t count = actor.path.size();
        for (size_t w = 0; count > 1 && w < count; ++w)
        {
            for (const EditorCell& cell : lineOfCells(cellOf(actor.path[w]), cellOf(actor.path[(w + 1) % count])))
            {
                const int under = m_document.cellAt(cell.column, cell.row);
                if (under < 0 || under == ' ')
                {
                    display.drawCharacter(zv::Vector(static_cast<float>(cell.column), static_cast<float>(cell.row)),
                                          '.', colour);
                }
            }
        }
        for (size_t w = 0; w < count; ++w)
        {
            const EditorCell cell = cellOf(actor.path[w]);
            display.drawCharacter(zv::Vector(static_cast<float>(cell.column), static_cast<float>(cell.row)),
                                  static_cast<char>('1' + w % 9), colour);
        }
    }
}

// The actors at their places with their kinds' sprites; with the live preview the threats are
// the preview's own, walking and turning.
void EditorSession::drawActors() const
{
    zv::ResourceManager& resources = zv::ResourceManager::instance();
    for (const EntityActor& actor : m_document.getActors())
    {
        if (!actor.placed || (m_preview && actor.kind->threat))
        {
            continue;
        }
        const zv::Sprite* sprite = resources.findSprite(actor.kind->sprite);
        if (sprite != nullptr && sprite->getFrameCount() > 0)
        {
            sprite->getFrame(0).draw(actor.position, sprite->getColour());
        }
    }
}

void EditorSession::drawPanel() const
{
    if (m_panel.empty() || m_help)
    {
        return;
    }
    const std::string blank(zv::WINDOW_COLUMNS, ' ');
    const size_t shown = std::min(m_panel.size(), PANEL_ROWS);
    for (size_t i = 0; i < shown; ++i)
    {
        std::string line = m_panel[i];
        if (i + 1 == shown && shown < m_panel.size())
        {
            line = "... and " + std::to_string(m_panel.size() - shown + 1) + " more in zorvane.log";
        }
        drawText(0, static_cast<int32_t>(i), blank, static_cast<int>(zv::Colour::Black));
        drawText(0, static_cast<int32_t>(i), line, static_cast<int>(zv::Colour::Yellow));
    }
}

void EditorSession::drawHelp() const
{
    const std::string blank(zv::WINDOW_COLUMNS, ' ');
    for (int32_t row = 0; row < LEVEL_ROWS; ++row)
    {
        drawText(0, row, blank, static_cast<int>(zv::Colour::Black));
    }
    for (size_t i = 0; i < std::size(HELP); ++i)
    {
        drawText(1, static_cast<int32_t>(i) + 1, HELP[i],
                 static_cast<int>(i == 0 ? zv::Colour::Yellow : zv::Colour::White));
    }
}

std::string EditorSession::describe() const
{
    return "Level " + std::to_string(m_level.number) + " \"" + m_level.name + "\"" + (m_history.isSaved() ? "" : " *") +
           "  " + std::to_string(m_cursor.column) + "," + std::to_string(m_cursor.row) +
           (m_preview ? "  preview" : "") + "  F1 keys";
}

void EditorSession::drawStatus() const
{
    const std::string blank(zv::WINDOW_COLUMNS, ' ');
    drawText(0, LEVEL_ROWS, blank, static_cast<int>(zv::Colour::Black));
    if (m_asking)
    {
        drawText(0, LEVEL_ROWS, "Unsaved changes: leave without saving? (Y/N)", static_cast<int>(zv::Colour::Yellow));
        return;
    }
    const std::string left = describe();
    drawText(0, LEVEL_ROWS, left, static_cast<int>(zv::Colour::Cyan));
    const int32_t room = zv::WINDOW_COLUMNS - static_cast<int32_t>(left.size()) - 2;
    if (room > 0 && !m_status.empty())
    {
        const std::string status =
            m_status.size() > static_cast<size_t>(room) ? m_status.substr(0, static_cast<size_t>(room)) : m_status;
        drawText(zv::WINDOW_COLUMNS - static_cast<int32_t>(status.size()), LEVEL_ROWS, status,
                 static_cast<int>(zv::Colour::White));
    }
}
