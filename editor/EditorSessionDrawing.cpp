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

// Draws the session in two passes through draw(): the first puts down the guards' paths and the
// actors, the second the check's marks, the cursor and the text laid over the window. What belongs
// to the level is drawn at its own level position, while the panel, the help and the status line
// go through drawText(), which adds the view's corner so that they stay put when the level
// scrolls. Rows 0 to LEVEL_ROWS - 1 of the window show the level and row LEVEL_ROWS the status.
// The drawing helpers only read the session's state, so what they show is decided by the methods
// that edit and check.
constexpr size_t PANEL_ROWS = 8;

const char* const HELP[] = {
    "Zorvane editor: the keys",
    "",
    "Arrows         move the cursor; past the right or bottom edge the level grows",
    "Left click     put the cursor on a cell; drag to paint the last character typed",
    "Shift+drag     walls around the drag's two ends",
    "Any character  write it at the cursor, which moves right",
    "Backspace      blank the cell to the left and go there   Delete  blank this one",
    "Enter          go to the first column of the next row",
    "Ctrl+M         mark a corner; then, at the other corner:",
    "  Ctrl+R  walls around the two   Ctrl+L  a wall between them   Ctrl+C  copy",
    "Ctrl+V         paste what was copied, its top-left corner at the cursor",
    "F2             put the agent's start here       F5  put the goal here",
    "F3             add a guard here and select it   F4  add a waypoint to its path",
    "F4 on a waypoint picks it up; F4 again puts it at the cursor, on its leg",
    "Shift+arrows   nudge the waypoint here (or the one picked up) half a cell",
    "Tab            select the next guard   F6  delete the actor or waypoint here",
    "F10            add a camera here: it sweeps from right, through down, to left",
    "F7             live preview on or off: the guards walk and the cameras turn",
    "F8             check the level with the level checker (the editor keeps going)",
    "F9             play the level (Q comes back here)",
    "Ctrl+S         save   Ctrl+Z  undo   Ctrl+Y  redo   Ctrl+E  export a pack",
    "Escape         leave (asks first with unsaved changes)   F1  these keys",
};

// The text in lines of at most width characters, broken at spaces where it can; the lines after
// the first are indented.
std::vector<std::string> wrapped(const std::string& text, size_t width, size_t indent)
{
    // The width must be greater than the indent: with no room left on the later lines the loop
    // would not shorten the rest and would not end. An empty text gives one empty line, so it
    // still takes a row.
    std::vector<std::string> lines;
    std::string rest = text;
    while (true)
    {
        const size_t room = lines.empty() ? width : width - indent;
        const std::string lead = lines.empty() ? std::string() : std::string(indent, ' ');
        if (rest.size() <= room)
        {
            lines.push_back(lead + rest);
            return lines;
        }
        // The search includes the character just past the room, since a space there lets the line
        // fill its room exactly. With width 10 and indent 2, "walls around here" is cut at 5, then
        // at 6, and gives "walls", "  around" and "  here".
        size_t cut = rest.rfind(' ', room);
        // Without a usable space the word is split at the room. A cut at 0 would give an empty
        // line, so a leading space counts as none.
        cut = cut == std::string::npos || cut == 0 ? room : cut;
        lines.push_back(lead + rest.substr(0, cut));
        // The space at a cut is dropped, but a split word must keep the character there.
        rest = rest.substr(rest[cut] == ' ' ? cut + 1 : cut);
    }
}

constexpr size_t WRAP_INDENT = 2;

} // namespace

// The column and row count from the view's top-left corner, not the level's. Text past the
// window's right edge is cut off; the row and the left edge are not checked, so callers must pass
// ones inside the window.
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
    // The caller has to make the pass with over false first, or the paths and actors would cover
    // the marks and the cursor.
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
    // A negative value, which the drawing here treats as empty floor, fails this test just as a
    // space does, so both show the underscore.
    const char shown = under > ' ' ? static_cast<char>(under) : '_';
    zv::DisplayManager::instance().drawCharacter(
        zv::Vector(static_cast<float>(m_cursor.column), static_cast<float>(m_cursor.row)), shown, zv::Colour::Green);
    if (m_marked)
    {
        zv::DisplayManager::instance().drawCharacter(
            zv::Vector(static_cast<float>(m_mark.column), static_cast<float>(m_mark.row)), '+', zv::Colour::Magenta);
    }
    drawPanel();
    drawStatus();
    // Last, because the help blanks the level's rows, including those that a long status message
    // has just taken.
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
    // Unlike the dots, these go over whatever the cell holds, and after the route, so that a
    // problem on it stays visible.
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
        // m_selected is a place in the list from pathActors(), not an index into getActors(), so
        // it is compared with g and not with guards[g].
        const zv::Colour colour = static_cast<int32_t>(g) == m_selected ? zv::Colour::Yellow : zv::Colour::Cyan;
        const size_t count = actor.path.size();
        // The modulo closes the loop: with three waypoints the legs are 0-1, 1-2 and 2-0. A single
        // waypoint has no leg to draw.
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
        // The numbers come after the dots so that the legs, whose lines run between these same
        // cells, do not cover them.
        for (size_t w = 0; w < count; ++w)
        {
            const EditorCell cell = cellOf(actor.path[w]);
            // One character has to do, so the digits start again after 9: the tenth waypoint, w =
            // 9, shows 1.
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
        // An actor whose sprite is not found or has no frames is left out of the picture, though
        // it remains in the level.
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
    // Long lines wrap; what does not fit in the panel's rows is in the log.
    std::vector<std::string> rows;
    size_t linesShown = 0;
    for (const std::string& line : m_panel)
    {
        const std::vector<std::string> parts = wrapped(line, static_cast<size_t>(zv::WINDOW_COLUMNS), WRAP_INDENT);
        // A line is shown with all its parts or not at all, and the first that does not fit ends
        // the list, even if a shorter one follows.
        if (rows.size() + parts.size() > PANEL_ROWS)
        {
            break;
        }
        rows.insert(rows.end(), parts.begin(), parts.end());
        ++linesShown;
    }
    if (linesShown < m_panel.size())
    {
        // Makes room for the closing note. With all 8 rows filled one is taken off and the note is
        // the eighth; with 6 filled nothing is taken off and it is the seventh.
        while (rows.size() + 1 > PANEL_ROWS)
        {
            rows.pop_back();
        }
        rows.push_back("... and more in zorvane.log");
    }
    // At the top, unless it would hide a mark or the cursor there.
    const int32_t height = static_cast<int32_t>(rows.size());
    // Only rows matter, as the panel spans the window's width. For a panel of 3 rows, a cursor in
    // the view's row 2 moves it and one in row 3 does not.
    bool hides = m_cursor.row - m_viewRow < height;
    for (const EditorCell& mark : m_check.marks)
    {
        // Marks may lie above the view, where the difference is negative; those are not hidden by
        // the panel and must not move it.
        hides = hides || (mark.row - m_viewRow >= 0 && mark.row - m_viewRow < height);
    }
    // The lower place ends just above the status line and is taken without a further test, so a
    // mark or the cursor may still be covered there.
    const int32_t top = hides ? LEVEL_ROWS - height : 0;
    const std::string blank(zv::WINDOW_COLUMNS, ' ');
    for (int32_t i = 0; i < height; ++i)
    {
        // Spaces go over the full width first, because the text that follows may be shorter than
        // the row.
        drawText(0, top + i, blank, static_cast<int>(zv::Colour::Black));
        drawText(0, top + i, rows[static_cast<size_t>(i)], static_cast<int>(zv::Colour::Yellow));
    }
}

void EditorSession::drawHelp() const
{
    const std::string blank(zv::WINDOW_COLUMNS, ' ');
    for (int32_t row = 0; row < LEVEL_ROWS; ++row)
    {
        drawText(0, row, blank, static_cast<int>(zv::Colour::Black));
    }
    // Line i goes to row i + 1, so the 22 lines take rows 1 to 22. The loop does not compare them
    // with LEVEL_ROWS: whoever adds a line must see that the last one still ends above the status
    // line.
    for (size_t i = 0; i < std::size(HELP); ++i)
    {
        drawText(1, static_cast<int32_t>(i) + 1, HELP[i],
                 static_cast<int>(i == 0 ? zv::Colour::Yellow : zv::Colour::White));
    }
}

std::string EditorSession::describe() const
{
    // The asterisk stands for unsaved changes. exportProgress() brings its own leading spaces and
    // is empty when no export runs. m_checkRun is used without a null test, so it must be set
    // before this is called.
    return "Level " + std::to_string(m_level.number) + " \"" + m_level.name + "\"" + (m_history.isSaved() ? "" : " *") +
           "  " + std::to_string(m_cursor.column) + "," + std::to_string(m_cursor.row) +
           (m_preview ? "  preview" : "") + (m_checkRun->isRunning() ? "  Checking..." : "") + exportProgress() + "  " +
           palette() + "  F1 keys";
}

std::string EditorSession::getStatusLine() const
{
    // The questions come before the ordinary line, in this order, and only the first that is open
    // is given.
    if (m_offering)
    {
        return "Unsaved changes from " + m_keptDate + ": R restore, D discard";
    }
    if (m_asking)
    {
        return "Unsaved changes: leave without saving? (Y/N)";
    }
    if (m_packQuestion != PackQuestion::None)
    {
        return packQuestionLine();
    }
    return describe() + "  " + m_status;
}

void EditorSession::drawStatus() const
{
    const std::string blank(zv::WINDOW_COLUMNS, ' ');
    drawText(0, LEVEL_ROWS, blank, static_cast<int>(zv::Colour::Black));
    // Both questions take their text from getStatusLine(), which tests these two flags first and
    // so cannot return another line here.
    if (m_offering || m_asking)
    {
        drawText(0, LEVEL_ROWS, getStatusLine(), static_cast<int>(zv::Colour::Yellow));
        return;
    }
    if (m_packQuestion != PackQuestion::None)
    {
        // A long answer shows its end, where the typing is.
        const std::string line = packQuestionLine();
        const size_t columns = static_cast<size_t>(zv::WINDOW_COLUMNS);
        // The dots replace three characters, which keeps the result at the window's width: with 80
        // columns, a line of 90 is cut from 13 on and leaves 77 characters after the dots.
        drawText(0, LEVEL_ROWS, line.size() <= columns ? line : "..." + line.substr(line.size() - columns + 3),
                 static_cast<int>(zv::Colour::Yellow));
        return;
    }
    if (m_askingSave)
    {
        drawText(0, LEVEL_ROWS, "The last check found this level cannot be won: save it anyway? (Y/N)",
                 static_cast<int>(zv::Colour::Yellow));
        return;
    }
    const std::string left = describe();
    // Two columns stay free between the two texts. With 80 columns and 50 on the left, the room is
    // 28, and a message of that length starts at column 52.
    const int32_t room = zv::WINDOW_COLUMNS - static_cast<int32_t>(left.size()) - 2;
    // The room is negative when the left text nearly fills the line; it is raised to 0 before the
    // cast, which would otherwise make it a huge number.
    if (m_status.size() <= static_cast<size_t>(std::max(room, 0)))
    {
        drawText(0, LEVEL_ROWS, left, static_cast<int>(zv::Colour::Cyan));
        drawText(zv::WINDOW_COLUMNS - static_cast<int32_t>(m_status.size()), LEVEL_ROWS, m_status,
                 static_cast<int>(zv::Colour::White));
        return;
    }
    // A long message takes the whole line and, wrapped, the rows above it.
    const std::vector<std::string> rows = wrapped(m_status, static_cast<size_t>(zv::WINDOW_COLUMNS), WRAP_INDENT);
    for (size_t i = 0; i < rows.size(); ++i)
    {
        // Counted back from the status line so that the last part lands on it: three parts take
        // LEVEL_ROWS - 2, LEVEL_ROWS - 1 and LEVEL_ROWS.
        const int32_t row = LEVEL_ROWS - static_cast<int32_t>(rows.size() - 1 - i);
        drawText(0, row, blank, static_cast<int>(zv::Colour::Black));
        drawText(0, row, rows[i], static_cast<int>(zv::Colour::White));
    }
}
