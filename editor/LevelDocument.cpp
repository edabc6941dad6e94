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

bool startsWith(const std::string& line, const char* prefix)
{
    return line.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

std::string pointLine(const char* keyword, const zv::Vector& point)
{
    return std::string(keyword) + " " + LevelDocument::formatNumber(point.x) + " " +
           LevelDocument::formatNumber(point.y);
}

// What the reader keeps of one kind while it reads.
struct KindState
{
    std::vector<int32_t> made;
    size_t positions = 0;
    int32_t pathTarget = -1;
};

} // namespace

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
    parseEntities();
}

int32_t LevelDocument::getWidth() const
{
    size_t longest = 0;
    for (const std::string& line : m_text.layout)
    {
        longest = std::max(longest, line.size());
    }
    return static_cast<int32_t>(longest);
}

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

int LevelDocument::reach(int32_t column, int32_t row)
{
    if (column < 0 || row < 0)
    {
        return -1;
    }
    const int64_t width = std::max<int64_t>(getWidth(), int64_t{column} + 1);
    const int64_t height = std::max<int64_t>(getHeight(), int64_t{row} + 1);
    const size_t line =
        static_cast<size_t>(row) < m_text.layout.size() ? m_text.layout[static_cast<size_t>(row)].size() : 0;
    const int64_t added = std::max<int64_t>(0, int64_t{column} + 1 - static_cast<int64_t>(line));
    if (width * height > LEVEL_MAX_GRID_CELLS || countCharacters() + added > EDITOR_MAX_TILES)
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

int LevelDocument::setCell(int32_t column, int32_t row, char character)
{
    const LevelText before = m_text;
    if (reach(column, row) != 0)
    {
        m_text = before;
        return -1;
    }
    m_text.layout[static_cast<size_t>(row)][static_cast<size_t>(column)] = character;
    return 0;
}

void LevelDocument::blankCell(int32_t column, int32_t row)
{
    if (cellAt(column, row) >= 0)
    {
        m_text.layout[static_cast<size_t>(row)][static_cast<size_t>(column)] = ' ';
    }
}

// The game's entity reader, line for line, without making the actors: the kinds come from the
// spawn table, and a kind placed in file order gets its n-th "pos" line for its n-th actor.
void LevelDocument::parseEntities()
{
    m_actors.clear();
    m_problems.clear();
    const std::vector<SpawnKind>& kinds = SpawnTable::kinds();
    std::vector<KindState> states(kinds.size());
    const SpawnKind* kind = nullptr;
    int32_t blockActor = -1;
    const auto problem = [&](size_t line, const std::string& message) {
        m_problems.push_back({false, static_cast<int32_t>(line + 1), message});
    };
    const auto stateOf = [&](const SpawnKind& k) -> KindState&
    { return states[static_cast<size_t>(&k - kinds.data())]; };
    for (size_t i = 0; i < m_text.entities.size(); ++i)
    {
        const std::string& line = m_text.entities[i];
        if (kind == nullptr)
        {
            kind = SpawnTable::find(line);
            if (kind == nullptr)
            {
                if (!EntityReader::isBlankLine(line))
                {
                    problem(i, "ignored: outside a block only " + SpawnTable::listKeywords(nullptr, true) +
                                   " mean something");
                }
                continue;
            }
            blockActor = static_cast<int32_t>(m_actors.size());
            EntityActor actor;
            actor.kind = kind;
            actor.blockLine = static_cast<int32_t>(i);
            m_actors.push_back(actor);
            stateOf(*kind).made.push_back(blockActor);
        }
        else if (line == BLOCK_END)
        {
            m_actors[static_cast<size_t>(blockActor)].endLine = static_cast<int32_t>(i);
            kind = nullptr;
        }
        else if (startsWith(line, POSITION_LINE))
        {
            zv::Vector point;
            const bool valid = EntityReader::readPoint(line, point);
            KindState& state = stateOf(*kind);
            int32_t target = blockActor;
            if (kind->placement == Placement::InFileOrder)
            {
                const size_t index = state.positions++;
                if (index >= state.made.size())
                {
                    problem(i, std::string("ignored: no ") + kind->keyword + " is left for this position");
                    continue;
                }
                target = state.made[index];
                state.pathTarget = target;
            }
            if (!valid)
            {
                problem(i, "ignored: expected the keyword and two numbers, each after a single space");
                continue;
            }
            EntityActor& actor = m_actors[static_cast<size_t>(target)];
            actor.placed = true;
            actor.position = point;
            actor.positionLine = static_cast<int32_t>(i);
            state.pathTarget = target;
            if (target != blockActor)
            {
                problem(i, std::string("this places the ") + kind->keyword + " of line " +
                               std::to_string(actor.blockLine + 1) + ": the game gives " + kind->keyword +
                               "s their \"pos\" lines in file order");
            }
        }
        else if (kind->takesPath() && startsWith(line, PATH_LINE))
        {
            zv::Vector point;
            const int32_t target = stateOf(*kind).pathTarget;
            if (target < 0)
            {
                problem(i, std::string("ignored: a path point before any ") + kind->keyword + " position");
            }
            else if (!EntityReader::readPoint(line, point))
            {
                problem(i, "ignored: expected the keyword and two numbers, each after a single space");
            }
            else if (static_cast<int32_t>(m_actors[static_cast<size_t>(target)].path.size()) >= kind->pathCapacity)
            {
                problem(i, std::string("ignored: a ") + kind->keyword + "'s path holds at most " +
                               std::to_string(kind->pathCapacity) + " points");
            }
            else
            {
                m_actors[static_cast<size_t>(target)].path.push_back(point);
                m_actors[static_cast<size_t>(target)].pathLines.push_back(static_cast<int32_t>(i));
            }
        }
        else if (!EntityReader::isBlankLine(line))
        {
            problem(i, SpawnTable::find(line) != nullptr
                           ? "ignored: blocks do not nest (is the \"end\" of the block above missing?)"
                           : std::string("ignored: not a line a ") + kind->keyword + " block knows");
        }
    }
    std::vector<int32_t> counts(kinds.size(), 0);
    for (const EntityActor& actor : m_actors)
    {
        const int32_t count = ++counts[static_cast<size_t>(actor.kind - kinds.data())];
        if (actor.endLine < 0)
        {
            problem(static_cast<size_t>(actor.blockLine), "this block is never closed with \"end\"");
        }
        if (!actor.placed)
        {
            problem(static_cast<size_t>(actor.blockLine),
                    std::string("this ") + actor.kind->keyword + " has no \"pos\" line");
        }
        if (actor.kind->exactlyOne && count > 1)
        {
            problem(static_cast<size_t>(actor.blockLine),
                    std::string("a second ") + actor.kind->keyword + ": " + actor.kind->whenSecond);
        }
    }
    for (size_t k = 0; k < kinds.size(); ++k)
    {
        if (counts[k] == 0 && kinds[k].whenMissing != nullptr)
        {
            m_problems.push_back(
                {false, 0, std::string("no \"") + kinds[k].keyword + "\" block: " + kinds[k].whenMissing});
        }
    }
    std::stable_sort(m_problems.begin(), m_problems.end(),
                     [](const DocumentProblem& a, const DocumentProblem& b) { return a.line < b.line; });
}

int32_t LevelDocument::playerActor() const
{
    int32_t found = -1;
    for (size_t i = 0; i < m_actors.size(); ++i)
    {
        if (m_actors[i].kind->steered)
        {
            found = static_cast<int32_t>(i);
        }
    }
    return found;
}

int32_t LevelDocument::goalActor() const
{
    for (size_t i = 0; i < m_actors.size(); ++i)
    {
        if (m_actors[i].kind->goal)
        {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

std::vector<int32_t> LevelDocument::pathActors() const
{
    std::vector<int32_t> found;
    for (size_t i = 0; i < m_actors.size(); ++i)
    {
        if (m_actors[i].kind->takesPath())
        {
            found.push_back(static_cast<int32_t>(i));
        }
    }
    return found;
}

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
        lines.push_back(pointLine(PATH_LINE, position));
    }
    lines.emplace_back(BLOCK_END);
    lines.emplace_back();
    parseEntities();
    return static_cast<int32_t>(m_actors.size()) - 1;
}

void LevelDocument::insertEntityLine(int32_t at, const std::string& line)
{
    m_text.entities.insert(m_text.entities.begin() + at, line);
}

void LevelDocument::moveActor(int32_t actor, const zv::Vector& position)
{
    if (actor < 0 || static_cast<size_t>(actor) >= m_actors.size())
    {
        return;
    }
    const EntityActor& record = m_actors[static_cast<size_t>(actor)];
    if (record.positionLine >= 0)
    {
        m_text.entities[static_cast<size_t>(record.positionLine)] = pointLine(POSITION_LINE, position);
    }
    else
    {
        insertEntityLine(record.blockLine + 1, pointLine(POSITION_LINE, position));
    }
    parseEntities();
}

int LevelDocument::addWaypoint(int32_t actor, const zv::Vector& point)
{
    if (actor < 0 || static_cast<size_t>(actor) >= m_actors.size() ||
        !m_actors[static_cast<size_t>(actor)].kind->takesPath())
    {
        return -1;
    }
    if (m_actors[static_cast<size_t>(actor)].positionLine < 0)
    {
        moveActor(actor, point);
    }
    const EntityActor& record = m_actors[static_cast<size_t>(actor)];
    if (static_cast<int32_t>(record.path.size()) >= record.kind->pathCapacity || record.positionLine < 0)
    {
        return -1;
    }
    const int32_t after = record.pathLines.empty() ? record.positionLine : record.pathLines.back();
    insertEntityLine(after + 1, pointLine(PATH_LINE, point));
    parseEntities();
    return 0;
}

void LevelDocument::removeActor(int32_t actor)
{
    if (actor < 0 || static_cast<size_t>(actor) >= m_actors.size())
    {
        return;
    }
    std::vector<std::string>& lines = m_text.entities;
    const bool finalLineFeed = lines.size() > 1 && lines.back().empty();
    const EntityActor& record = m_actors[static_cast<size_t>(actor)];
    const size_t first = static_cast<size_t>(record.blockLine);
    const size_t last = record.endLine >= 0 ? static_cast<size_t>(record.endLine) : lines.size() - 1;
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
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(first) - 1);
    }
    if (lines.empty())
    {
        lines.emplace_back();
    }
    parseEntities();
}

void LevelDocument::removeWaypoint(int32_t actor, int32_t waypoint)
{
    if (actor < 0 || static_cast<size_t>(actor) >= m_actors.size())
    {
        return;
    }
    const EntityActor& record = m_actors[static_cast<size_t>(actor)];
    if (waypoint < 0 || static_cast<size_t>(waypoint) >= record.pathLines.size())
    {
        return;
    }
    m_text.entities.erase(m_text.entities.begin() + record.pathLines[static_cast<size_t>(waypoint)]);
    parseEntities();
}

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
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

std::string LevelDocument::joinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        text += (i == 0 ? "" : "\n") + lines[i];
    }
    return text;
}

void EditHistory::reset(const LevelText& text)
{
    m_steps.assign(1, text);
    m_current = 0;
    m_saved = 0;
}

void EditHistory::record(const LevelText& text)
{
    if (text == m_steps[m_current])
    {
        return;
    }
    m_steps.resize(m_current + 1);
    if (m_saved > static_cast<int64_t>(m_current))
    {
        m_saved = -1;
    }
    m_steps.push_back(text);
    ++m_current;
    if (m_steps.size() > static_cast<size_t>(EDITOR_UNDO_STEPS) + 1)
    {
        m_steps.erase(m_steps.begin());
        --m_current;
        m_saved = m_saved > 0 ? m_saved - 1 : -1;
    }
}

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
