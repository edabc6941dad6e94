// SPDX-License-Identifier: MIT
// The editor session's keys, mouse and steps: what each one does, and the cursor and the view
// they move.
#include "DisplayManager.h"
#include "EditorActions.h"
#include "EditorCells.h"
#include "EditorSession.h"
#include "EventKeyboard.h"
#include "EventMouse.h"
#include "EventStep.h"
#include "EventText.h"
#include "InputManager.h"
#include "MouseButton.h"
#include "WorldManager.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{

// The view scrolls when the cursor comes this close to its edge.
constexpr int32_t SCROLL_MARGIN_COLUMNS = 4; // cells
constexpr int32_t SCROLL_MARGIN_ROWS = 2;    // cells
// A held arrow moves once, then again after this long, then every few steps.
constexpr int32_t REPEAT_DELAY_STEPS = 20;
// With these values a held arrow moves on the press and then when m_heldSteps is 20, 23, 26 and so
// on.
constexpr int32_t REPEAT_EVERY_STEPS = 3;

struct Move
{
    EditorAction action;
    int32_t dx;
    int32_t dy;
};
// m_heldMove holds an index into this table, and -1 while no arrow repeats. Rows grow downward, so
// Up is -1.
const Move MOVES[] = {
    {EditorAction::Up, 0, -1},
    {EditorAction::Left, -1, 0},
    {EditorAction::Down, 0, 1},
    {EditorAction::Right, 1, 0},
};

} // namespace

// Returns 1 for an event the session takes and 0 for other types. The type name is compared first
// because the handlers use static_cast, which checks nothing at run time.
int EditorSession::handleEvent(const zv::Event& event)
{
    const std::string& type = event.getTypeName();
    if (type == zv::STEP_EVENT)
    {
        onStep();
    }
    else if (type == zv::KEYBOARD_EVENT)
    {
        onKey(event);
    }
    else if (type == zv::TEXT_EVENT)
    {
        onText(static_cast<const zv::EventText&>(event).getCharacter());
    }
    else if (type == zv::MOUSE_EVENT)
    {
        onMouse(event);
    }
    else
    {
        return 0;
    }
    return 1;
}

// Ends a drag by asking whether the left button is still down, not by waiting for a release event.
// onStep, onKey and onText call it before they do anything else to the level, so a finished stroke
// is closed before the next edit starts.
void EditorSession::finishDrag()
{
    const bool held = zv::InputManager::instance().isButtonHeld(zv::MouseButton::Left);
    if (m_dragging && !held)
    {
        m_dragging = false;
        changed();
    }
    if (m_boxDrag && !held)
    {
        m_boxDrag = false;
        // The rectangle runs from the mark set at the press to m_cursor, which the mouse moves
        // have carried along. A click without a move leaves both on one cell, so one cell is
        // drawn.
        drawWalls(true);
    }
}

void EditorSession::onStep()
{
    // The text of a key that answered a question comes in the same poll as the key.
    m_answered = false;
    finishDrag();
    pollCheck();
    pollExport();
    // The repeat polls the key, so a released arrow stops here without a release event.
    // m_heldSteps starts at 0 on the press and goes up once a step.
    if (m_heldMove >= 0)
    {
        const Move& move = MOVES[m_heldMove];
        if (!isEditorHeld(move.action))
        {
            m_heldMove = -1;
        }
        else if (++m_heldSteps >= REPEAT_DELAY_STEPS && (m_heldSteps - REPEAT_DELAY_STEPS) % REPEAT_EVERY_STEPS == 0)
        {
            moveCursor(move.dx, move.dy);
        }
    }
    updatePreview();
    // Comes last so that it sees the cursor of this step. A mouse press, for one, sets m_cursor
    // without scrolling and relies on this call.
    keepCursorInView();
}

// Offers a press to one mode after another: the open questions, the help, the Ctrl combinations,
// the arrows, then the single-key commands. A mode that takes the key returns, so the order
// decides who gets it, and a new mode has to go in before those it should block.
void EditorSession::onKey(const zv::Event& event)
{
    const auto& keyboard = static_cast<const zv::EventKeyboard&>(event);
    if (keyboard.getAction() != zv::KeyboardAction::Pressed)
    {
        return;
    }
    // The text a key types comes after its press: only the press that answered may drop it.
    m_swallowText = false;
    // A drag whose button came up in this same poll is a step of its own before what the key does.
    finishDrag();
    if (answerSave(event) || answerPackQuestion(event))
    {
        return;
    }
    // While the offer stands, keys other than these three are dropped, so nothing can edit the
    // level before it is answered.
    if (m_offering)
    {
        if (isEditorPress(event, EditorAction::Restore) || isEditorPress(event, EditorAction::Discard))
        {
            answerOffer(isEditorPress(event, EditorAction::Restore));
        }
        else if (isEditorPress(event, EditorAction::Leave))
        {
            leave();
        }
        return;
    }
    // The letter that answers also arrives as text afterwards. m_swallowText makes onText drop
    // that one character instead of typing it into the level.
    if (m_asking)
    {
        if (isEditorPress(event, EditorAction::Yes))
        {
            endRun(Request::Leave);
            m_swallowText = true;
        }
        else if (isEditorPress(event, EditorAction::No) || isEditorPress(event, EditorAction::Leave))
        {
            m_asking = false;
            m_swallowText = true;
            m_status = "Still editing";
        }
        return;
    }
    // The key that closes the help does nothing else, and its text is dropped. Control is let
    // through, so pressing it alone keeps the help open. If the closing key types nothing, the
    // next press clears m_swallowText, and no later character is lost.
    if (m_help && !isEditorPress(event, EditorAction::Control))
    {
        m_help = false;
        m_swallowText = true;
        return;
    }
    // With Control held this branch returns for every key, so a combination nobody knows cannot
    // reach the arrows or the commands below.
    if (isEditorHeld(EditorAction::Control))
    {
        if (isEditorPress(event, EditorAction::Save))
        {
            requestSave();
        }
        else if (isEditorPress(event, EditorAction::Undo))
        {
            undo(true);
        }
        else if (isEditorPress(event, EditorAction::Redo))
        {
            undo(false);
        }
        else if (isEditorPress(event, EditorAction::Export))
        {
            askPackName();
        }
        else
        {
            onToolKey(event);
        }
        return;
    }
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(MOVES)); ++i)
    {
        if (isEditorPress(event, MOVES[i].action))
        {
            // A nudge returns before m_heldMove is set, so holding the key does not repeat it.
            // Where there is no waypoint to nudge, nudgeWaypoint returns false and the arrow moves
            // the cursor as usual.
            if (isEditorHeld(EditorAction::Shift) && nudgeWaypoint(MOVES[i].dx, MOVES[i].dy))
            {
                return;
            }
            m_heldMove = i;
            m_heldSteps = 0;
            moveCursor(MOVES[i].dx, MOVES[i].dy);
            return;
        }
    }
    onCommandKey(event);
}

// Returns true for a key it knows, even when the command had nothing to do, and false for the
// rest.
bool EditorSession::onCommandKey(const zv::Event& event)
{
    if (isEditorPress(event, EditorAction::Backspace))
    {
        // Backspace blanks the cell to the left and does not pull the rest of the line along, so
        // the level keeps its columns. In column 0 it does nothing; it does not join lines.
        if (m_cursor.column > 0)
        {
            --m_cursor.column;
            m_document.blankCell(m_cursor.column, m_cursor.row);
            changed();
        }
    }
    else if (isEditorPress(event, EditorAction::Delete))
    {
        m_document.blankCell(m_cursor.column, m_cursor.row);
        changed();
    }
    else if (isEditorPress(event, EditorAction::Newline))
    {
        // The level grows only when the next row does not exist yet. A refused reach leaves the
        // cursor where it is.
        if (m_cursor.row + 1 >= m_document.getHeight() && m_document.reach(0, m_cursor.row + 1) != 0)
        {
            m_status = "The level cannot grow any further";
            return true;
        }
        m_cursor = {0, m_cursor.row + 1};
        changed();
    }
    else if (isEditorPress(event, EditorAction::Help))
    {
        m_help = true;
    }
    else if (isEditorPress(event, EditorAction::Agent))
    {
        placeSingle(false);
    }
    else if (isEditorPress(event, EditorAction::Goal))
    {
        placeSingle(true);
    }
    else if (isEditorPress(event, EditorAction::Guard))
    {
        addGuard();
    }
    else if (isEditorPress(event, EditorAction::Waypoint))
    {
        placeWaypoint();
    }
    else if (isEditorPress(event, EditorAction::Camera))
    {
        addCamera();
    }
    else if (isEditorPress(event, EditorAction::NextGuard))
    {
        nextGuard();
    }
    else if (isEditorPress(event, EditorAction::Remove))
    {
        removeUnderCursor();
    }
    else if (isEditorPress(event, EditorAction::Preview))
    {
        m_preview = !m_preview;
        m_status = m_preview ? "Live preview on: the guards walk their paths" : "Live preview off";
        updatePreview();
    }
    else if (isEditorPress(event, EditorAction::Check))
    {
        startCheck();
    }
    else if (isEditorPress(event, EditorAction::Play))
    {
        m_status = "Playing the level...";
        endRun(Request::Play);
    }
    else if (isEditorPress(event, EditorAction::Leave))
    {
        leave();
    }
    else
    {
        return false;
    }
    return true;
}

void EditorSession::onText(uint32_t character)
{
    // Printable ASCII only: a layout cell is one byte, and control characters come with keys of
    // their own (Backspace, Enter, Tab, Escape, the Ctrl combinations).
    if (m_swallowText)
    {
        m_swallowText = false;
        return;
    }
    // Comes before the ASCII test below, so typePackAnswer also receives control and non-ASCII
    // characters and has to sort them out itself.
    if (m_packQuestion != PackQuestion::None)
    {
        typePackAnswer(character);
        return;
    }
    // m_answered covers the key that answered the save question: its text is dropped until the
    // next onStep clears the flag.
    if (m_asking || m_askingSave || m_answered || m_offering || m_help || character < 0x20 || character > 0x7e ||
        isEditorHeld(EditorAction::Control))
    {
        return;
    }
    finishDrag();
    type(static_cast<char>(character));
}

void EditorSession::onMouse(const zv::Event& event)
{
    const auto& mouse = static_cast<const zv::EventMouse&>(event);
    const EditorCell cell = cellAtPixel(mouse.getPosition());
    // The mouse is ignored while a question or the help is open, on window rows below the level's,
    // and left of or above the level's first cell.
    if (m_asking || m_askingSave || m_offering || m_help || m_packQuestion != PackQuestion::None ||
        cell.row - m_viewRow >= LEVEL_ROWS || cell.column < 0 || cell.row < 0)
    {
        return;
    }
    if (mouse.getAction() == zv::MouseAction::ButtonPressed && mouse.getButton() == zv::MouseButton::Left)
    {
        // The press only places the cursor. Painting starts once the mouse enters a cell other
        // than m_dragCell.
        m_cursor = cell;
        m_dragCell = cell;
        // With Shift, the drag marks the corners of a rectangle of walls instead of painting.
        m_boxDrag = isEditorHeld(EditorAction::Shift);
        if (m_boxDrag)
        {
            markCorner();
        }
        return;
    }
    const bool held = zv::InputManager::instance().isButtonHeld(zv::MouseButton::Left);
    // Only the far corner follows the mouse here; finishDrag draws the walls after the button
    // comes up.
    if (m_boxDrag && held && mouse.getAction() == zv::MouseAction::Moved)
    {
        m_cursor = cell;
        return;
    }
    if (mouse.getAction() != zv::MouseAction::Moved || !held || cell == m_dragCell)
    {
        return;
    }
    if (m_brush == 0)
    {
        m_status = "Type a character first: a drag paints the last one typed";
        return;
    }
    paintTo(cell);
}

// Turns a window pixel into a level cell by adding the view's corner. With cells 10 wide and 20
// high, pixel (29, 23) gives column (29 + 1) / 10 = 3 and row (23 - 4) / 20, rounded down to 0.
// floor matters above the first row: y = 2 gives -0.1 and so row -1, where a plain cast would give
// 0.
EditorCell EditorSession::cellAtPixel(const zv::Vector& pixel) const
{
    const zv::DisplayManager& display = zv::DisplayManager::instance();
    // A cell's black square sits a tenth of a cell left of its glyph and a fifth of one below.
    const float column = std::floor((pixel.x + display.getCellWidth() / 10.0f) / display.getCellWidth());
    const float row = std::floor((pixel.y - display.getCellHeight() / 5.0f) / display.getCellHeight());
    return {m_viewColumn + static_cast<int32_t>(column), m_viewRow + static_cast<int32_t>(row)};
}

// Stops at column 0 and row 0. A step right or down past the level's size makes the level grow
// first, and if it cannot, the cursor stays.
void EditorSession::moveCursor(int32_t dx, int32_t dy)
{
    EditorCell next = {std::max(0, m_cursor.column + dx), std::max(0, m_cursor.row + dy)};
    const bool grows =
        (dx > 0 && next.column >= m_document.getWidth()) || (dy > 0 && next.row >= m_document.getHeight());
    if (grows)
    {
        // A step right pads the cursor's row with blanks up to the new column. A step down only
        // needs the row to exist, so it reaches column 0 and leaves the new row one blank long.
        const int reached = dx > 0 ? m_document.reach(next.column, next.row) : m_document.reach(0, next.row);
        if (reached != 0)
        {
            m_status = "The level cannot grow any further";
            return;
        }
        m_cursor = next;
        changed();
        return;
    }
    m_cursor = next;
    keepCursorInView();
}

void EditorSession::keepCursorInView()
{
    const int32_t columns = zv::WINDOW_COLUMNS;
    if (m_cursor.column < m_viewColumn + SCROLL_MARGIN_COLUMNS)
    {
        m_viewColumn = std::max(0, m_cursor.column - SCROLL_MARGIN_COLUMNS);
    }
    else if (m_cursor.column > m_viewColumn + columns - 1 - SCROLL_MARGIN_COLUMNS)
    {
        // In a window of 80 columns with the view at 0, column 76 is past 79 - 4 = 75, so the view
        // moves to 76 - 80 + 1 + 4 = 1.
        m_viewColumn = m_cursor.column - columns + 1 + SCROLL_MARGIN_COLUMNS;
    }
    if (m_cursor.row < m_viewRow + SCROLL_MARGIN_ROWS)
    {
        m_viewRow = std::max(0, m_cursor.row - SCROLL_MARGIN_ROWS);
    }
    else if (m_cursor.row > m_viewRow + LEVEL_ROWS - 1 - SCROLL_MARGIN_ROWS)
    {
        m_viewRow = m_cursor.row - LEVEL_ROWS + 1 + SCROLL_MARGIN_ROWS;
    }
    // Like the game's view, it stays inside the level where the level is larger than the window.
    m_viewColumn =
        std::max(0, std::min(m_viewColumn, std::max(m_document.getWidth(), m_cursor.column + 1) - columns + 1));
    // The + 1 lets the view show one blank row past the end. This limit wins over the margin. The
    // same sum for columns, with a level 100 wide, a window of 80 and the cursor in column 99,
    // asks for 24 and gets 21.
    m_viewRow = std::max(0, std::min(m_viewRow, std::max(m_document.getHeight(), m_cursor.row + 1) - LEVEL_ROWS + 1));
    // The box covers WINDOW_ROWS, while the scrolling above counts only the LEVEL_ROWS that show
    // the level.
    zv::WorldManager::instance().setView(
        zv::Box(zv::Vector(static_cast<float>(m_viewColumn), static_cast<float>(m_viewRow)),
                static_cast<float>(zv::WINDOW_COLUMNS), static_cast<float>(zv::WINDOW_ROWS)));
}

// Asks first only if the check is done, found no way to win, and the text still equals
// m_provenText. Once the text differs, that verdict no longer applies and the save goes ahead.
void EditorSession::requestSave()
{
    if (m_check.done && !m_check.winnable && m_document.getText() == m_provenText)
    {
        m_askingSave = true;
        return;
    }
    save();
}

// Returns true for every press while the question is open, also for keys that answer nothing, so
// onKey goes no further with them.
bool EditorSession::answerSave(const zv::Event& event)
{
    if (!m_askingSave)
    {
        return false;
    }
    if (isEditorPress(event, EditorAction::Yes))
    {
        m_askingSave = false;
        m_answered = true;
        save();
    }
    else if (isEditorPress(event, EditorAction::No) || isEditorPress(event, EditorAction::Leave))
    {
        m_askingSave = false;
        m_answered = true;
        m_status = "Not saved";
    }
    return true;
}
