// SPDX-License-Identifier: MIT
#include "EditorSession.h"

#include "DisplayManager.h"
#include "EditorLevels.h"
#include "EventKeyboard.h"
#include "EventMouse.h"
#include "EventStep.h"
#include "EventText.h"
#include "Frame.h"
#include "GameActions.h"
#include "GameAudio.h"
#include "GameManager.h"
#include "GlobalKeys.h"
#include "Goal.h"
#include "Guard.h"
#include "InputManager.h"
#include "LevelFile.h"
#include "LevelFiles.h"
#include "LogManager.h"
#include "Player.h"
#include "ResourceManager.h"
#include "RunFolder.h"
#include "SpawnTable.h"
#include "Sprite.h"
#include "ViewObject.h"
#include "WorldManager.h"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Window/Mouse.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

namespace
{

// Rows of the window the level shows in; the last one is the status line.
constexpr int32_t LEVEL_ROWS = zv::WINDOW_ROWS - 1;
// The view scrolls when the cursor comes this close to its edge.
constexpr int32_t SCROLL_MARGIN_COLUMNS = 4; // cells
constexpr int32_t SCROLL_MARGIN_ROWS = 2;    // cells
// A held arrow moves once, then again after this long, then every few steps.
constexpr int32_t REPEAT_DELAY_STEPS = 20;
constexpr int32_t REPEAT_EVERY_STEPS = 3;
constexpr size_t PANEL_ROWS = 8;
constexpr char SCREEN_TYPE[] = "editor";
// Beside a level's file, what a close request found unsaved.
constexpr char UNSAVED_SUFFIX[] = ".unsaved";

struct Move
{
    GameAction action;
    int32_t dx;
    int32_t dy;
};
const Move MOVES[] = {
    {GameAction::EditorUp, 0, -1},
    {GameAction::EditorLeft, -1, 0},
    {GameAction::EditorDown, 0, 1},
    {GameAction::EditorRight, 1, 0},
};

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
    "F7             live preview on or off: the guards walk and watch",
    "F8             check the level and look for a way to win it",
    "F9             play the level (Q comes back here)",
    "Ctrl+S         save                Ctrl+Z  undo                Ctrl+Y  redo",
    "Escape         leave (asks first when there are unsaved changes)",
    "F1             show or hide these keys",
};

// The editor in the world, in two layers: under the actors (their static places, the paths, the
// route and the marks, below the preview's walking guards) and over everything (the cursor, the
// lists, the status line); the upper one takes the events.
class EditorScreen : public zv::ViewObject
{
public:
    EditorScreen(EditorSession& session, bool over) : m_session(session), m_over(over)
    {
        setTypeName(SCREEN_TYPE);
        setSolidity(zv::Solidity::Ghost);
        setAltitude(over ? zv::MAX_ALTITUDE : 1);
    }
    int handleEvent(const zv::Event& event) override { return m_over ? m_session.handleEvent(event) : 0; }
    int draw() override
    {
        m_session.draw(m_over);
        return 0;
    }

private:
    EditorSession& m_session;
    bool m_over = false;
};

zv::Vector middleOf(const EditorCell& cell)
{
    return zv::Vector(static_cast<float>(cell.column) + 0.5f, static_cast<float>(cell.row) + 0.5f);
}

EditorCell cellOf(const zv::Vector& point)
{
    return {static_cast<int32_t>(std::floor(point.x)), static_cast<int32_t>(std::floor(point.y))};
}

void logLine(const std::string& text)
{
    zv::LogManager::instance().write("%s\n", text.c_str());
}

void setMouseVisible(bool visible)
{
    if (sf::RenderWindow* window = zv::DisplayManager::instance().getWindow())
    {
        window->setMouseCursorVisible(visible);
    }
}

// Cells of the straight line from a to b, both included.
std::vector<EditorCell> lineOfCells(const EditorCell& a, const EditorCell& b)
{
    std::vector<EditorCell> cells;
    const int32_t steps = std::max(std::abs(b.column - a.column), std::abs(b.row - a.row));
    for (int32_t i = 0; i <= steps; ++i)
    {
        const float t = steps == 0 ? 0.0f : static_cast<float>(i) / static_cast<float>(steps);
        const EditorCell cell = {a.column +
                                     static_cast<int32_t>(std::lround(t * static_cast<float>(b.column - a.column))),
                                 a.row + static_cast<int32_t>(std::lround(t * static_cast<float>(b.row - a.row)))};
        if (cells.empty() || !(cells.back() == cell))
        {
            cells.push_back(cell);
        }
    }
    return cells;
}

} // namespace

EditorSession::EditorSession(EditorLevel level) : m_level(std::move(level)) {}

std::string EditorSession::layoutName() const
{
    return Level::filePrefix(m_level.number) + LAYOUT_SUFFIX;
}

std::string EditorSession::entitiesName() const
{
    return Level::filePrefix(m_level.number) + ENTITIES_SUFFIX;
}

void EditorSession::open()
{
    const zv::RunFolder& folder = zv::RunFolder::current();
    LevelText text;
    const FileReading layout = readTextFile(folder.readPath(layoutName()), MAX_LAYOUT_BYTES, text.layout);
    const FileReading entities = readTextFile(folder.readPath(entitiesName()), MAX_ENTITY_FILE_BYTES, text.entities);
    m_layoutWritable = layout.readable;
    m_entitiesWritable = entities.readable;
    m_document.setText(text);
    m_history.reset(m_document.getText());
    std::vector<std::string> lines;
    if (!layout.readable)
    {
        lines.push_back(layoutName() + ": " + layout.problem + "; it is shown empty and will not be replaced");
    }
    if (!entities.readable)
    {
        lines.push_back(entitiesName() + ": " + entities.problem + "; it is shown empty and will not be replaced");
    }
    int64_t characters = 0;
    for (const std::string& line : text.layout)
    {
        characters += static_cast<int64_t>(line.size());
    }
    if (characters > EDITOR_MAX_TILES)
    {
        lines.push_back(layoutName() + ": " + std::to_string(characters) + " characters, more than the " +
                        std::to_string(EDITOR_MAX_TILES) + " tiles the game's world holds");
    }
    if (entities.exists && entities.readable)
    {
        for (const DocumentProblem& problem : m_document.getProblems())
        {
            lines.push_back(entitiesName() + (problem.line > 0 ? " line " + std::to_string(problem.line) : "") + ": " +
                            problem.message);
        }
    }
    for (const std::string& line : lines)
    {
        logLine("Editor: " + line);
    }
    showPanel(lines);
    m_status = m_level.inList ? "" : "A new level: it joins the list when saved";
}

void EditorSession::run()
{
    zv::GameManager& game = zv::GameManager::instance();
    while (true)
    {
        buildWorld();
        m_request = Request::None;
        game.run();
        if (game.isQuitRequested() || m_request == Request::Leave || m_request == Request::None)
        {
            break;
        }
        tearDownWorld();
        if (m_request == Request::Check)
        {
            check();
        }
        else if (m_request == Request::Play)
        {
            play();
        }
        if (game.isQuitRequested())
        {
            break;
        }
    }
    if (game.isQuitRequested() && !m_history.isSaved())
    {
        keepUnsaved();
    }
}

// A close request or a quit signal cannot wait for an answer: the unsaved text is kept beside the
// level's files, which stay as they were saved.
void EditorSession::keepUnsaved()
{
    const zv::RunFolder& folder = zv::RunFolder::current();
    std::string error;
    const std::string layout = folder.playerDataPath(layoutName()) + UNSAVED_SUFFIX;
    const std::string entities = folder.playerDataPath(entitiesName()) + UNSAVED_SUFFIX;
    std::error_code status;
    std::filesystem::create_directories(std::filesystem::path(layout).parent_path(), status);
    if (writeTextFile(layout, LevelDocument::joinLines(m_document.getText().layout), error) == 0 &&
        writeTextFile(entities, LevelDocument::joinLines(m_document.getText().entities), error) == 0)
    {
        logLine("Editor: closed with unsaved changes, kept in " + layout + " and " + entities);
    }
    else
    {
        logLine("Editor: closed with unsaved changes, which could not be kept: " + error);
    }
}

void EditorSession::buildWorld()
{
    tearDownWorld();
    m_previewLevel = new PreviewLevel();
    new EditorScreen(*this, false); // owned by the world
    m_screen = new EditorScreen(*this, true);
    m_builtText = LevelText();
    m_builtText.layout.clear();
    m_guardsBuilt = false;
    updatePreview();
    keepCursorInView();
    setMouseVisible(true);
}

void EditorSession::tearDownWorld()
{
    zv::WorldManager& world = zv::WorldManager::instance();
    world.stop();
    world.start();
    const zv::Box screen(zv::Vector(0.0f, 0.0f), static_cast<float>(zv::WINDOW_COLUMNS),
                         static_cast<float>(zv::WINDOW_ROWS));
    world.setBoundary(screen);
    world.setView(screen);
    m_previewLevel = nullptr;
    m_screen = nullptr;
    m_guards.clear();
    m_guardsBuilt = false;
}

void EditorSession::updatePreview()
{
    if (m_previewLevel == nullptr)
    {
        return;
    }
    const LevelText& text = m_document.getText();
    if (text.layout != m_builtText.layout)
    {
        m_previewLevel->readLayoutLines(text.layout, layoutName());
        m_builtText.layout = text.layout;
    }
    const bool entitiesChanged = text.entities != m_builtText.entities;
    if (m_guardsBuilt && (entitiesChanged || !m_preview))
    {
        for (zv::Object* guard : m_guards)
        {
            zv::WorldManager::instance().scheduleRemoval(guard);
        }
        m_guards.clear();
        m_guardsBuilt = false;
    }
    m_builtText.entities = text.entities;
    if (!m_preview || m_guardsBuilt)
    {
        return;
    }
    // Made as the entity reader makes them, by their rows of the spawn table.
    for (const EntityActor& actor : m_document.getActors())
    {
        if (!actor.kind->threat)
        {
            continue;
        }
        zv::Object* guard = actor.kind->spawn(*m_previewLevel);
        if (actor.placed)
        {
            guard->setPosition(actor.position);
        }
        for (const zv::Vector& point : actor.path)
        {
            actor.kind->addPathPoint(*guard, point);
        }
        m_guards.push_back(guard);
    }
    m_guardsBuilt = true;
}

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

void EditorSession::finishDrag()
{
    if (m_dragging && !zv::InputManager::instance().isButtonHeld(static_cast<int32_t>(sf::Mouse::Left)))
    {
        m_dragging = false;
        changed();
    }
}

void EditorSession::onStep()
{
    finishDrag();
    if (m_heldMove >= 0)
    {
        const Move& move = MOVES[m_heldMove];
        if (!isActionHeld(move.action))
        {
            m_heldMove = -1;
        }
        else if (++m_heldSteps >= REPEAT_DELAY_STEPS && (m_heldSteps - REPEAT_DELAY_STEPS) % REPEAT_EVERY_STEPS == 0)
        {
            moveCursor(move.dx, move.dy);
        }
    }
    updatePreview();
    keepCursorInView();
}

void EditorSession::onKey(const zv::Event& event)
{
    const auto& keyboard = static_cast<const zv::EventKeyboard&>(event);
    if (keyboard.getAction() != zv::KeyboardAction::Pressed)
    {
        return;
    }
    // A drag whose button came up in this same poll is a step of its own before what the key does.
    finishDrag();
    if (m_asking)
    {
        if (isActionPress(event, GameAction::EditorYes))
        {
            endRun(Request::Leave);
        }
        else if (isActionPress(event, GameAction::EditorNo) || isActionPress(event, GameAction::EditorLeave))
        {
            m_asking = false;
            m_status = "Still editing";
        }
        return;
    }
    if (m_help && !isActionPress(event, GameAction::EditorControl))
    {
        m_help = false;
        return;
    }
    if (isActionHeld(GameAction::EditorControl))
    {
        if (isActionPress(event, GameAction::EditorSave))
        {
            save();
        }
        else if (isActionPress(event, GameAction::EditorUndo))
        {
            undo(true);
        }
        else if (isActionPress(event, GameAction::EditorRedo))
        {
            undo(false);
        }
        return;
    }
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(MOVES)); ++i)
    {
        if (isActionPress(event, MOVES[i].action))
        {
            m_heldMove = i;
            m_heldSteps = 0;
            moveCursor(MOVES[i].dx, MOVES[i].dy);
            return;
        }
    }
    onCommandKey(event);
}

bool EditorSession::onCommandKey(const zv::Event& event)
{
    if (isActionPress(event, GameAction::EditorBackspace))
    {
        if (m_cursor.column > 0)
        {
            --m_cursor.column;
            m_document.blankCell(m_cursor.column, m_cursor.row);
            changed();
        }
    }
    else if (isActionPress(event, GameAction::EditorDelete))
    {
        m_document.blankCell(m_cursor.column, m_cursor.row);
        changed();
    }
    else if (isActionPress(event, GameAction::EditorNewline))
    {
        if (m_cursor.row + 1 >= m_document.getHeight() && m_document.reach(0, m_cursor.row + 1) != 0)
        {
            m_status = "The level cannot grow any further";
            return true;
        }
        m_cursor = {0, m_cursor.row + 1};
        changed();
    }
    else if (isActionPress(event, GameAction::EditorHelp))
    {
        m_help = true;
    }
    else if (isActionPress(event, GameAction::EditorAgent))
    {
        placeSingle(false);
    }
    else if (isActionPress(event, GameAction::EditorGoal))
    {
        placeSingle(true);
    }
    else if (isActionPress(event, GameAction::EditorGuard))
    {
        addGuard();
    }
    else if (isActionPress(event, GameAction::EditorWaypoint))
    {
        addWaypoint();
    }
    else if (isActionPress(event, GameAction::EditorNextGuard))
    {
        nextGuard();
    }
    else if (isActionPress(event, GameAction::EditorRemove))
    {
        removeUnderCursor();
    }
    else if (isActionPress(event, GameAction::EditorPreview))
    {
        m_preview = !m_preview;
        m_status = m_preview ? "Live preview on: the guards walk their paths" : "Live preview off";
        updatePreview();
    }
    else if (isActionPress(event, GameAction::EditorCheck))
    {
        m_status = "Checking the level...";
        endRun(Request::Check);
    }
    else if (isActionPress(event, GameAction::EditorPlay))
    {
        m_status = "Playing the level...";
        endRun(Request::Play);
    }
    else if (isActionPress(event, GameAction::EditorLeave))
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
    if (m_asking || m_help || character < 0x20 || character > 0x7e || isActionHeld(GameAction::EditorControl))
    {
        return;
    }
    finishDrag();
    type(static_cast<char>(character));
}

void EditorSession::type(char character)
{
    if (m_document.setCell(m_cursor.column, m_cursor.row, character) != 0)
    {
        m_status = "The level cannot hold more characters";
        return;
    }
    m_brush = character;
    ++m_cursor.column;
    changed();
}

void EditorSession::onMouse(const zv::Event& event)
{
    const auto& mouse = static_cast<const zv::EventMouse&>(event);
    const EditorCell cell = cellAtPixel(mouse.getPosition());
    if (m_asking || m_help || cell.row - m_viewRow >= LEVEL_ROWS || cell.column < 0 || cell.row < 0)
    {
        return;
    }
    if (mouse.getAction() == zv::MouseAction::ButtonPressed &&
        mouse.getButton() == static_cast<int32_t>(sf::Mouse::Left))
    {
        m_cursor = cell;
        m_dragCell = cell;
        return;
    }
    const bool held = zv::InputManager::instance().isButtonHeld(static_cast<int32_t>(sf::Mouse::Left));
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

void EditorSession::paintTo(const EditorCell& cell)
{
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

EditorCell EditorSession::cellAtPixel(const zv::Vector& pixel) const
{
    const zv::DisplayManager& display = zv::DisplayManager::instance();
    // A cell's black square sits a tenth of a cell left of its glyph and a fifth of one below.
    const float column = std::floor((pixel.x + display.getCellWidth() / 10.0f) / display.getCellWidth());
    const float row = std::floor((pixel.y - display.getCellHeight() / 5.0f) / display.getCellHeight());
    return {m_viewColumn + static_cast<int32_t>(column), m_viewRow + static_cast<int32_t>(row)};
}

void EditorSession::moveCursor(int32_t dx, int32_t dy)
{
    EditorCell next = {std::max(0, m_cursor.column + dx), std::max(0, m_cursor.row + dy)};
    const bool grows =
        (dx > 0 && next.column >= m_document.getWidth()) || (dy > 0 && next.row >= m_document.getHeight());
    if (grows)
    {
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
    m_viewRow = std::max(0, std::min(m_viewRow, std::max(m_document.getHeight(), m_cursor.row + 1) - LEVEL_ROWS + 1));
    zv::WorldManager::instance().setView(
        zv::Box(zv::Vector(static_cast<float>(m_viewColumn), static_cast<float>(m_viewRow)),
                static_cast<float>(zv::WINDOW_COLUMNS), static_cast<float>(zv::WINDOW_ROWS)));
}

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
    m_selected = static_cast<int32_t>(std::find(guards.begin(), guards.end(), added) - guards.begin());
    m_status = "A guard is here and selected: F4 adds waypoints to its path";
    changed();
}

void EditorSession::addWaypoint()
{
    const std::vector<int32_t> guards = m_document.pathActors();
    if (m_selected < 0 || static_cast<size_t>(m_selected) >= guards.size())
    {
        m_status = "No guard is selected: F3 adds one, Tab selects one";
        return;
    }
    if (m_document.addWaypoint(guards[static_cast<size_t>(m_selected)], middleOf(m_cursor)) != 0)
    {
        m_status = "This guard's path is full";
        return;
    }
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
            const size_t ordinal =
                static_cast<size_t>(std::find(guards.begin(), guards.end(), static_cast<int32_t>(i)) - guards.begin());
            m_status = std::string("The ") + actors[i].kind->keyword + " is deleted";
            m_document.removeActor(static_cast<int32_t>(i));
            if (ordinal < guards.size() && m_selected >= static_cast<int32_t>(ordinal))
            {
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
    if (m_dragging)
    {
        return;
    }
    m_history.record(m_document.getText());
    m_panel.clear();
    m_check = EditorCheckResult();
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
    m_document.setText(text);
    m_panel.clear();
    m_check = EditorCheckResult();
    m_status = back ? "Undone" : "Redone";
}

void EditorSession::save()
{
    if (!m_layoutWritable || !m_entitiesWritable)
    {
        m_status = "Not saved: a file of this level could not be read, and saving would lose it";
        logLine("Editor: " + m_status);
        return;
    }
    const zv::RunFolder& folder = zv::RunFolder::current();
    const std::string layout = folder.playerDataPath(layoutName());
    std::error_code status;
    const std::filesystem::path levels = std::filesystem::path(layout).parent_path();
    if (!levels.empty())
    {
        std::filesystem::create_directories(levels, status);
    }
    std::string error;
    // The list last: it never names a level whose files are not there.
    bool saved = writeTextFile(layout, LevelDocument::joinLines(m_document.getText().layout), error) == 0 &&
                 writeTextFile(folder.playerDataPath(entitiesName()),
                               LevelDocument::joinLines(m_document.getText().entities), error) == 0;
    if (saved && (!m_level.inList || m_level.renamed))
    {
        std::vector<std::string> list = m_level.listExists ? m_level.list : std::vector<std::string>();
        if (static_cast<size_t>(m_level.number) < list.size())
        {
            list[static_cast<size_t>(m_level.number)] = m_level.name;
        }
        else
        {
            list.push_back(m_level.name);
        }
        saved = writeTextFile(folder.playerDataPath(LEVEL_LIST_PATH), LevelDocument::joinLines(list), error) == 0;
        if (saved)
        {
            m_level.list = list;
            m_level.listExists = true;
            m_level.inList = true;
            m_level.renamed = false;
        }
    }
    if (!saved)
    {
        m_status = "Not saved: " + error;
        logLine("Editor: " + m_status);
        return;
    }
    m_history.markSaved();
    m_status = "Saved level " + std::to_string(m_level.number) + " \"" + m_level.name + "\"";
    logLine("Editor: saved " + layout);
}

void EditorSession::leave()
{
    if (m_history.isSaved())
    {
        endRun(Request::Leave);
        return;
    }
    m_asking = true;
}

void EditorSession::endRun(Request request)
{
    m_request = request;
    zv::GameManager::instance().setGameOver(true);
}

void EditorSession::showPanel(const std::vector<std::string>& lines)
{
    m_panel = lines;
}

void EditorSession::check()
{
    // The checker stages the level in an emptied world of its own.
    m_check = checkLevel(m_document, m_level.name);
    // The checker's stand-in levels pause the game, as the game's do, when the window has no focus.
    zv::GameManager::instance().setPaused(false);
    for (const std::string& line : m_check.lines)
    {
        logLine("Editor check: " + line);
    }
    showPanel(m_check.lines);
    m_status = m_check.winnable ? "Checked: the level can be won" : "Checked: the level cannot be won as it stands";
}

void EditorSession::play()
{
    std::string error;
    const std::string prefix = writeScratchLevel(m_document.getText(), m_level.name, error);
    if (prefix.empty())
    {
        m_status = "The level cannot be played: " + error;
        return;
    }
    m_playMessage = "back from playing the level";
    setMouseVisible(false);
    zv::GameManager& game = zv::GameManager::instance();
    const std::string list = (std::filesystem::path(prefix).parent_path() / "names.txt").string();
    new GlobalKeys(); // mute and fullscreen, as everywhere in the game; owned by the world
    PlayLevel* level = new PlayLevel(prefix, list,
                                     [this](const std::string& message)
                                     {
                                         m_playMessage = message;
                                         zv::GameManager::instance().setGameOver(true);
                                     });
    level->startLevel(0);
    game.run();
    game.setPaused(false);
    stopMusic(INGAME_MUSIC);
    tearDownWorld();
    removeScratchLevel(prefix);
    m_status = "Editing again: " + m_playMessage;
    logLine("Editor: " + m_playMessage);
}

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
        drawLevelMarks();
        drawPaths();
        drawActors();
        return;
    }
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

// The actors at their places with their sprites; with the live preview the guards are the
// preview's own, walking.
void EditorSession::drawActors() const
{
    zv::ResourceManager& resources = zv::ResourceManager::instance();
    for (const EntityActor& actor : m_document.getActors())
    {
        if (!actor.placed || (m_preview && actor.kind->threat))
        {
            continue;
        }
        const char* label = actor.kind->steered ? PLAYER_SPRITE : actor.kind->goal ? GOAL_SPRITE : GUARD_SPRITE;
        const zv::Sprite* sprite = resources.findSprite(label);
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
