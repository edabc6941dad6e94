// SPDX-License-Identifier: MIT
#include "LevelDocument.h"

#include "EntityReader.h"
#include "LevelGrid.h"
#include "SpawnTable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{

constexpr const char* BLOCK_END = ENTITY_BLOCK_END;
constexpr const char* POSITION_LINE = ENTITY_POSITION_LINE;
constexpr const char* PATH_LINE = ENTITY_PATH_LINE;

// Writes a keyword and a point as one line, such as the keyword followed by "40 12.5".
std::string pointLine(const char* keyword, const zv::Vector& point)
{
    return std::string(keyword) + " " + LevelDocument::formatNumber(point.x) + " " +
           LevelDocument::formatNumber(point.y);
}

} // namespace

// Keeps at least one line in the layout and in the entities, even for an empty text. The model and
// the problems are worked out from the entity lines, so whatever changes those lines has to end in
// readEntities.
void LevelDocument::setText(const LevelText& text)
{
    m_text = text;
    if (m_text.layout.empty())
    {
        m_text.layout.emplace_back();
    }
    if (m_text.entities.empty())
    {
        m_text.entities.emplace_back();
    }
    readEntities();
}

// The longest line counts, as lines may differ in length. Cells between a line's end and this
// width are not stored.
int32_t LevelDocument::getWidth() const
{
    size_t longest = 0;
    for (const std::string& line : m_text.layout)
    {
        longest = std::max(longest, line.size());
    }
    return static_cast<int32_t>(longest);
}

// Gives -1 outside the level and past the end of a short line. The cast to unsigned char keeps a
// byte such as 0xFF at 255, so it is not mistaken for -1.
int LevelDocument::cellAt(int32_t column, int32_t row) const
{
    if (row < 0 || column < 0 || row >= getHeight())
    {
        return -1;
    }
    const std::string& line = m_text.layout[static_cast<size_t>(row)];
    return static_cast<size_t>(column) < line.size() ? static_cast<unsigned char>(line[static_cast<size_t>(column)])
                                                     : -1;
}

int32_t LevelDocument::countCharacters() const
{
    size_t count = 0;
    for (const std::string& line : m_text.layout)
    {
        count += line.size();
    }
    return static_cast<int32_t>(std::min<size_t>(count, INT32_MAX));
}

// The actors take up world objects too, so how many characters the layout may hold depends on
// which actors are placed.
int32_t LevelDocument::getTileRoom() const
{
    int32_t objects = 0;
    for (const EntityActor& actor : m_model.actors)
    {
        objects += actor.kind->worldObjects;
    }
    return levelTileRoom(objects);
}

// Makes the cell exist, padding its line with blanks. Rows added on the way stay empty: with three
// rows, reach(5, 4) adds an empty row 3 and a row 4 of six blanks. The limits are tested before
// anything changes, so a refusal leaves the text as it was.
int LevelDocument::reach(int32_t column, int32_t row)
{
    if (column < 0 || row < 0)
    {
        return -1;
    }
    // Worked out in 64 bits, so neither the + 1 nor the product of width and height can overflow.
    const int64_t width = std::max<int64_t>(getWidth(), int64_t{column} + 1);
    const int64_t height = std::max<int64_t>(getHeight(), int64_t{row} + 1);
    const size_t line =
        static_cast<size_t>(row) < m_text.layout.size() ? m_text.layout[static_cast<size_t>(row)].size() : 0;
    // Only the blanks this line lacks are counted: a line of 10 needs 5 more to reach column 14,
    // and none to reach column 4.
    const int64_t added = std::max<int64_t>(0, int64_t{column} + 1 - static_cast<int64_t>(line));
    if (width * height > LEVEL_MAX_GRID_CELLS || countCharacters() + added > getTileRoom())
    {
        return -1;
    }
    if (m_text.layout.size() < static_cast<size_t>(row) + 1)
    {
        m_text.layout.resize(static_cast<size_t>(row) + 1);
    }
    std::string& text = m_text.layout[static_cast<size_t>(row)];
    if (text.size() < static_cast<size_t>(column) + 1)
    {
        text.resize(static_cast<size_t>(column) + 1, ' ');
    }
    return 0;
}

// Writes one character, making the level grow if needed. Returns -1 with the text unchanged when
// it cannot.
int LevelDocument::setCell(int32_t column, int32_t row, char character)
{
    const LevelText before = m_text;
    if (reach(column, row) != 0)
    {
        m_text = before;
        return -1;
    }
    // reach has made the row and the column exist, so both indexes are valid here.
    m_text.layout[static_cast<size_t>(row)][static_cast<size_t>(column)] = character;
    return 0;
}

// Never makes the level grow. The line keeps its length, as the character becomes a blank and is
// not taken out.
void LevelDocument::blankCell(int32_t column, int32_t row)
{
    if (cellAt(column, row) >= 0)
    {
        m_text.layout[static_cast<size_t>(row)][static_cast<size_t>(column)] = ' ';
    }
}

// The editor's words for the ignored lines it names more briefly than the game does; every other
// problem is told in the game's words.
std::string LevelDocument::describe(const EntityModel& model, const EntityProblem& problem)
{
    const std::string keyword = problem.kind != nullptr ? problem.kind->keyword : "";
    switch (problem.code)
    {
    case EntityProblemCode::EndOutsideBlock:
        // Told in the same words as any other line outside a block. This calls describe once more
        // with the other code, which ends in the default case.
        return describe(model, {problem.line, EntityProblemCode::OutsideBlock, nullptr, -1});
    case EntityProblemCode::PathNotTaken:
    case EntityProblemCode::UnknownInBlock:
        return "ignored: not a line a " + keyword + " block knows";
    case EntityProblemCode::NoActorLeft:
        return "ignored: no " + keyword + " is left for this position";
    case EntityProblemCode::PathBeforePosition:
        return "ignored: a path point before any " + keyword + " position";
    default:
        return (problem.isIgnoredLine() ? "ignored: " : "") + EntityReader::describe(model, problem);
    }
}

// Builds the model and its problems anew from the entity lines. References to actors and line
// numbers taken before this call no longer hold after it.
void LevelDocument::readEntities()
{
    m_model = EntityReader::read(m_text.entities);
    m_problems.clear();
    for (const EntityProblem& problem : m_model.problems)
    {
        // Blank lines are how authors space out their blocks.
        if (problem.code != EntityProblemCode::BlankLine)
        {
            m_problems.push_back({false, problem.line, describe(m_model, problem)});
        }
    }
}

// With several steered actors the last one is returned, where goalActor returns the first. Both
// give -1 when there is none.
int32_t LevelDocument::playerActor() const
{
    int32_t found = -1;
    for (size_t i = 0; i < m_model.actors.size(); ++i)
    {
        if (m_model.actors[i].kind->steered)
        {
            found = static_cast<int32_t>(i);
        }
    }
    return found;
}

int32_t LevelDocument::goalActor() const
{
    for (size_t i = 0; i < m_model.actors.size(); ++i)
    {
        if (m_model.actors[i].kind->goal)
        {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// Numbers of the actors that can have a path, in rising order. The session's m_selected is a place
// in this list.
std::vector<int32_t> LevelDocument::pathActors() const
{
    std::vector<int32_t> found;
    for (size_t i = 0; i < m_model.actors.size(); ++i)
    {
        if (m_model.actors[i].kind->takesPath())
        {
            found.push_back(static_cast<int32_t>(i));
        }
    }
    return found;
}

// Moves the steered or goal actor that is already there, or adds one if there is none. A kind that
// is neither is added each time. Returns the actor's number.
int32_t LevelDocument::placeSingle(const SpawnKind& kind, const zv::Vector& position)
{
    const int32_t existing = kind.steered ? playerActor() : kind.goal ? goalActor() : -1;
    if (existing < 0)
    {
        return addActor(kind, position);
    }
    moveActor(existing, position);
    return existing;
}

int32_t LevelDocument::addActor(const SpawnKind& kind, const zv::Vector& position)
{
    std::vector<std::string>& lines = m_text.entities;
    // An empty last line stands for the file's final line feed. It is taken off here and put back
    // after the block, so one blank line parts the new block from the one before. An empty
    // document ends up with no lines here, and so gets no blank line at its top.
    if (!lines.empty() && lines.back().empty())
    {
        lines.pop_back();
    }
    if (!lines.empty() && !EntityReader::isBlankLine(lines.back()))
    {
        lines.emplace_back();
    }
    lines.emplace_back(kind.keyword);
    lines.push_back(pointLine(POSITION_LINE, position));
    if (kind.takesPath())
    {
        // The path starts where the actor stands.
        lines.push_back(pointLine(PATH_LINE, position));
    }
    if (kind.defaultSetting != nullptr)
    {
        lines.emplace_back(kind.defaultSetting);
    }
    lines.emplace_back(BLOCK_END);
    lines.emplace_back();
    readEntities();
    // The block went in at the end, so its actor is the last one in the model.
    return static_cast<int32_t>(m_model.actors.size()) - 1;
}

// Line numbers count from 1, as in the model: at = 3 puts the line before index 2. The model is
// not read again here, so the caller has to do that.
void LevelDocument::insertEntityLine(int32_t at, const std::string& line)
{
    m_text.entities.insert(m_text.entities.begin() + (at - 1), line);
}

// Rewrites the actor's position line. Where it has none, shown by positionLine 0, a new one goes
// right below the line that opens the block.
void LevelDocument::moveActor(int32_t actor, const zv::Vector& position)
{
    if (actor < 0 || static_cast<size_t>(actor) >= m_model.actors.size())
    {
        return;
    }
    const EntityActor& record = m_model.actors[static_cast<size_t>(actor)];
    if (record.positionLine > 0)
    {
        m_text.entities[static_cast<size_t>(record.positionLine) - 1] = pointLine(POSITION_LINE, position);
    }
    else
    {
        insertEntityLine(record.blockLine + 1, pointLine(POSITION_LINE, position));
    }
    readEntities();
}

int LevelDocument::addWaypoint(int32_t actor, const zv::Vector& point)
{
    if (actor < 0 || static_cast<size_t>(actor) >= m_model.actors.size() ||
        !m_model.actors[static_cast<size_t>(actor)].kind->takesPath())
    {
        return -1;
    }
    // A waypoint needs a position above it, so an actor without one is first placed at this point.
    // moveActor reads the model again, which is why record is fetched only afterwards.
    if (m_model.actors[static_cast<size_t>(actor)].positionLine == 0)
    {
        moveActor(actor, point);
    }
    const EntityActor& record = m_model.actors[static_cast<size_t>(actor)];
    if (static_cast<int32_t>(record.path.size()) >= record.kind->pathCapacity || record.positionLine == 0)
    {
        return -1;
    }
    // New waypoints go below the last one, so the lines stay in walking order. The first goes
    // below the position.
    const int32_t after = record.pathLines.empty() ? record.positionLine : record.pathLines.back();
    insertEntityLine(after + 1, pointLine(PATH_LINE, point));
    readEntities();
    return 0;
}

void LevelDocument::removeActor(int32_t actor)
{
    if (actor < 0 || static_cast<size_t>(actor) >= m_model.actors.size())
    {
        return;
    }
    std::vector<std::string>& lines = m_text.entities;
    // Remembered before the erase, since a block without an end line takes everything down to the
    // last line with it.
    const bool finalLineFeed = lines.size() > 1 && lines.back().empty();
    const EntityActor& record = m_model.actors[static_cast<size_t>(actor)];
    const size_t first = static_cast<size_t>(record.blockLine) - 1;
    // An endLine of 0 means the block was never closed and runs to the end. Otherwise blockLine 5
    // and endLine 8 erase indexes 4 to 7.
    const size_t last = record.endLine > 0 ? static_cast<size_t>(record.endLine) - 1 : lines.size() - 1;
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(first),
                lines.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    if (finalLineFeed && (lines.empty() || !lines.back().empty()))
    {
        lines.emplace_back();
    }
    // One blank line went between this block and its neighbours; one goes with it.
    if (first == 0 && lines.size() > 1 && EntityReader::isBlankLine(lines[0]))
    {
        lines.erase(lines.begin());
    }
    else if (first > 0 && first < lines.size() && EntityReader::isBlankLine(lines[first - 1]) &&
             EntityReader::isBlankLine(lines[first]))
    {
        // Blanks on both sides of the gap become one. Removing the second of two blocks of two
        // lines each leaves two lines and two empty ones; the first empty one goes, and the other
        // remains as the final line feed.
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(first) - 1);
    }
    if (lines.empty())
    {
        // The entities keep at least one line, as setText also sees to.
        lines.emplace_back();
    }
    readEntities();
}

void LevelDocument::moveWaypoint(int32_t actor, int32_t waypoint, const zv::Vector& point)
{
    if (actor < 0 || static_cast<size_t>(actor) >= m_model.actors.size())
    {
        return;
    }
    const EntityActor& record = m_model.actors[static_cast<size_t>(actor)];
    // A move to the same point changes nothing, so the line stays as its author wrote it.
    if (waypoint < 0 || static_cast<size_t>(waypoint) >= record.pathLines.size() ||
        record.path[static_cast<size_t>(waypoint)] == point)
    {
        return;
    }
    m_text.entities[static_cast<size_t>(record.pathLines[static_cast<size_t>(waypoint)]) - 1] =
        pointLine(PATH_LINE, point);
    readEntities();
}

// Takes out the waypoint's line. The later waypoints of the path move up by one number.
void LevelDocument::removeWaypoint(int32_t actor, int32_t waypoint)
{
    if (actor < 0 || static_cast<size_t>(actor) >= m_model.actors.size())
    {
        return;
    }
    const EntityActor& record = m_model.actors[static_cast<size_t>(actor)];
    if (waypoint < 0 || static_cast<size_t>(waypoint) >= record.pathLines.size())
    {
        return;
    }
    m_text.entities.erase(m_text.entities.begin() + (record.pathLines[static_cast<size_t>(waypoint)] - 1));
    readEntities();
}

// Gives the fewest decimals, up to nine, that read back as the same float. For 12.5 no decimals
// read back as another number, and one decimal gives "12.5". The longest float, with a sign and
// nine decimals, is 50 characters, so the buffer holds it.
std::string LevelDocument::formatNumber(float value)
{
    // Plain decimals, as authors write them: 40, not 4e+01.
    char text[64];
    for (int decimals = 0; decimals <= 9; ++decimals)
    {
        std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value)
        {
            return text;
        }
    }
    // For values nine decimals cannot hold, such as 1e-12. Nine significant digits are enough to
    // bring back any finite float.
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

// Puts a line feed between lines, not after the last: the lines "a", "b" and an empty one give a
// text that ends in a line feed.
std::string LevelDocument::joinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        text += (i == 0 ? "" : "\n") + lines[i];
    }
    return text;
}

// Leaves one state that is both current and saved. The other methods index m_steps by m_current,
// so the list must never be empty.
void EditHistory::reset(const LevelText& text)
{
    m_steps.assign(1, text);
    m_current = 0;
    m_saved = 0;
}

// Adds a state after the current one. A text equal to the current state is no step, so it also
// leaves the steps that could be redone.
void EditHistory::record(const LevelText& text)
{
    if (text == m_steps[m_current])
    {
        return;
    }
    // A new edit drops the undone states. With states 0 to 4 and the current one at 2, 3 and 4 go
    // and the new one becomes 3. If 4 was the saved one, no undo or redo leads back to it, and
    // m_saved becomes -1.
    m_steps.resize(m_current + 1);
    if (m_saved > static_cast<int64_t>(m_current))
    {
        m_saved = -1;
    }
    m_steps.push_back(text);
    ++m_current;
    // One more state than steps is kept, since going back N steps takes N + 1 states.
    if (m_steps.size() > static_cast<size_t>(EDITOR_UNDO_STEPS) + 1)
    {
        m_steps.erase(m_steps.begin());
        --m_current;
        // Dropping the oldest state moves every index down by one. If the saved state was the one
        // dropped, or was lost already, it is -1.
        m_saved = m_saved > 0 ? m_saved - 1 : -1;
    }
}

// Only moves m_current back and hands out that state; the later ones stay for redo. When there is
// nothing to undo, text is left alone.
bool EditHistory::undo(LevelText& text)
{
    if (!canUndo())
    {
        return false;
    }
    --m_current;
    text = m_steps[m_current];
    return true;
}

bool EditHistory::redo(LevelText& text)
{
    if (!canRedo())
    {
        return false;
    }
    ++m_current;
    text = m_steps[m_current];
    return true;
}
