// SPDX-License-Identifier: MIT
#include "EntityReader.h"

#include "SpawnTable.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{

// Reads the lines of an entity file into an EntityModel in one forward pass, followed by checks
// that need the whole file. A null m_kind means no block is open, and readLine picks a handler by
// that and by how the line begins. A handler either fills in both the actor and the line's own
// entry, or leaves the entry ignored and records a problem. State kept for each kind outlives its
// blocks, so a line in one block can place an actor of another. Turning problems into words is a
// separate step that needs the finished model.
constexpr const char* BLOCK_END = ENTITY_BLOCK_END;
constexpr const char* POSITION_LINE = ENTITY_POSITION_LINE;
constexpr const char* PATH_LINE = ENTITY_PATH_LINE;

// A line shorter than the prefix compares unequal, so no length check is needed. Only the
// beginning counts: a longer word that starts with the prefix passes too.
bool startsWith(const std::string& line, const std::string& prefix)
{
    return line.compare(0, prefix.size(), prefix) == 0;
}

// The longest number at the start of field, after white space; false when there is none or it
// is no finite float (too large a number reads as infinity).
bool readNumber(const char* field, float& value)
{
    char* end = nullptr;
    // Parsing stops at the first character that cannot continue the number, so "12abc" reads as
    // 12. When nothing could be read, end stays at field. The caller's value is written only on
    // success.
    const float number = std::strtof(field, &end);
    if (end == field || !std::isfinite(number))
    {
        return false;
    }
    value = number;
    return true;
}

} // namespace

bool EntityReader::readPoint(const std::string& line, zv::Vector& point)
{
    // In "pos 3 4" the spaces are at 3 and 5, so x is read from index 4 and y from index 6. Text
    // after the second number is not looked at.
    const size_t first = line.find(' ');
    const size_t second = first == std::string::npos ? std::string::npos : line.find(' ', first + 1);
    if (second == std::string::npos)
    {
        return false;
    }
    float x = 0.0f;
    float y = 0.0f;
    if (!readNumber(line.c_str() + first + 1, x) || !readNumber(line.c_str() + second + 1, y))
    {
        return false;
    }
    point = zv::Vector(x, y);
    return true;
}

bool EntityReader::isBlankLine(const std::string& line)
{
    return line.find_first_not_of(" \t") == std::string::npos;
}

// One state for each row of the spawn table, in the same order, which is what lets stateOf find a
// state by row number.
EntityReader::EntityReader() : m_states(SpawnTable::kinds().size()) {}

EntityModel EntityReader::read(const std::vector<std::string>& lines)
{
    EntityReader reader;
    // Every line gets its entry beforehand, ignored and with actor -1, so a handler that rejects a
    // line need not touch it.
    reader.m_model.lines.resize(lines.size());
    int32_t lineNumber = 0;
    for (const std::string& line : lines)
    {
        reader.readLine(line, ++lineNumber);
    }
    reader.finish();
    // The model is a member and not a local variable, so without the move the return would copy
    // it.
    return std::move(reader.m_model);
}

void EntityReader::readLine(const std::string& line, int32_t lineNumber)
{
    if (m_kind == nullptr)
    {
        openBlock(line, lineNumber);
    }
    // Only the exact line closes a block: "endgame" or "end " is just a line the block ignores.
    else if (line == BLOCK_END)
    {
        // The entry and the actor are written while m_blockActor still names the block; it is
        // reset together with m_kind, as the two are valid only while a block is open.
        m_model.lines[static_cast<size_t>(lineNumber) - 1] = {EntityLineRole::Ends, m_blockActor, {}, {}};
        m_model.actors[static_cast<size_t>(m_blockActor)].endLine = lineNumber;
        m_kind = nullptr;
        m_blockActor = -1;
    }
    else if (startsWith(line, POSITION_LINE))
    {
        readPosition(line, lineNumber);
    }
    else if (m_kind->takesPath() && startsWith(line, PATH_LINE))
    {
        readPathPoint(line, lineNumber);
    }
    else if (m_kind->hasSetting() && startsWith(line, m_kind->settingLine))
    {
        readSetting(line, lineNumber);
    }
    else
    {
        ignoreInBlock(line, lineNumber);
    }
}

EntityReader::KindState& EntityReader::stateOf(const SpawnKind& kind)
{
    // The distance from the table's first row is the index, so kind must refer to a row of the
    // table itself; a copy of a row would give a meaningless index.
    return m_states[static_cast<size_t>(&kind - SpawnTable::kinds().data())];
}

// Anything but a block keyword is ignored outside a block, an unknown keyword included.
void EntityReader::openBlock(const std::string& line, int32_t lineNumber)
{
    const SpawnKind* kind = SpawnTable::find(line);
    if (kind == nullptr)
    {
        problem(lineNumber,
                isBlankLine(line)   ? EntityProblemCode::BlankLine
                : line == BLOCK_END ? EntityProblemCode::EndOutsideBlock
                                    : EntityProblemCode::OutsideBlock,
                nullptr);
        return;
    }
    // The size before the push is the new actor's index. Indices are kept instead of pointers
    // because later pushes may move the actors.
    m_blockActor = static_cast<int32_t>(m_model.actors.size());
    EntityActor actor;
    actor.kind = kind;
    actor.blockLine = lineNumber;
    m_model.actors.push_back(actor);
    m_model.lines[static_cast<size_t>(lineNumber) - 1] = {EntityLineRole::Opens, m_blockActor, {}, {}};
    // Making the actor also queues it for the "pos" lines of its kind, which positionTarget hands
    // out in this order.
    stateOf(*kind).made.push_back(m_blockActor);
    m_kind = kind;
}

void EntityReader::ignoreInBlock(const std::string& line, int32_t lineNumber)
{
    // The order decides the report. A "path" line gets this far only when the kind takes none,
    // because readLine has already sent the others to readPathPoint.
    const EntityProblemCode code = isBlankLine(line)                   ? EntityProblemCode::BlankLine
                                   : SpawnTable::find(line) != nullptr ? EntityProblemCode::NestedBlock
                                   : startsWith(line, PATH_LINE)       ? EntityProblemCode::PathNotTaken
                                                                       : EntityProblemCode::UnknownInBlock;
    problem(lineNumber, code, m_kind);
}

void EntityReader::readPosition(const std::string& line, int32_t lineNumber)
{
    zv::Vector point;
    const bool valid = readPoint(line, point);
    // Asked before the numbers are judged, since asking is what uses up a turn. A line that has
    // neither an actor nor good numbers is reported once, as NoActorLeft.
    const int32_t target = positionTarget(lineNumber);
    if (target < 0)
    {
        return;
    }
    if (!valid)
    {
        problem(lineNumber, EntityProblemCode::BadPoint, m_kind);
        return;
    }
    EntityActor& actor = m_model.actors[static_cast<size_t>(target)];
    actor.placed = true;
    actor.position = point;
    actor.positionLine = lineNumber;
    m_model.lines[static_cast<size_t>(lineNumber) - 1] = {EntityLineRole::Position, target, point, {}};
    // Kinds not placed in file order get their path target only here, so a "pos" line with bad
    // numbers does not change it for them.
    stateOf(*m_kind).pathTarget = target;
    if (target != m_blockActor)
    {
        // The line has taken effect, so this is a notice and not a refusal. If the first block of
        // a kind placed in file order has no "pos" line, the one in the second block places actor
        // 0 of that kind and is reported here.
        problem(lineNumber, EntityProblemCode::PlacesAnother, m_kind, target);
    }
}

// The actor a "pos" line is for, or -1 (recorded as a problem). A kind placed in file order
// gives its n-th line to its n-th actor; a line with bad numbers still takes its actor's turn, so
// one typing error leaves one actor unplaced instead of shifting every later position (and
// path) onto the wrong one.
int32_t EntityReader::positionTarget(int32_t lineNumber)
{
    if (m_kind->placement != Placement::InFileOrder)
    {
        return m_blockActor;
    }
    KindState& state = stateOf(*m_kind);
    // The turn is counted even when no actor is there to take it. With one actor made, the first
    // line gets index 0 and places it; the second gets index 1, finds none and still moves the
    // count to 2.
    const size_t index = state.positions++;
    if (index >= state.made.size())
    {
        problem(lineNumber, EntityProblemCode::NoActorLeft, m_kind);
        return -1;
    }
    // Set before the numbers are known to be good, so path lines after a mistyped position still
    // go to the actor it was meant for.
    state.pathTarget = state.made[index];
    return state.pathTarget;
}

void EntityReader::readPathPoint(const std::string& line, int32_t lineNumber)
{
    // Points follow the kind's last position target and not the open block, so they land on the
    // same actor as the "pos" line before them.
    const int32_t target = stateOf(*m_kind).pathTarget;
    zv::Vector point;
    if (target < 0)
    {
        problem(lineNumber, EntityProblemCode::PathBeforePosition, m_kind);
        return;
    }
    if (!readPoint(line, point))
    {
        problem(lineNumber, EntityProblemCode::BadPoint, m_kind);
        return;
    }
    EntityActor& actor = m_model.actors[static_cast<size_t>(target)];
    // With a capacity of 3, the third point finds two stored and is taken, and the fourth is
    // refused. Points already stored stay.
    if (static_cast<int32_t>(actor.path.size()) >= m_kind->pathCapacity)
    {
        problem(lineNumber, EntityProblemCode::PathFull, m_kind, target);
        return;
    }
    // Both lists grow together, so the same index gives a point and the line it came from.
    actor.path.push_back(point);
    actor.pathLines.push_back(lineNumber);
    m_model.lines[static_cast<size_t>(lineNumber) - 1] = {EntityLineRole::PathPoint, target, point, {}};
}

// The last good setting line of a block wins, as the last "pos" line does.
void EntityReader::readSetting(const std::string& line, int32_t lineNumber)
{
    std::vector<float> values;
    // A null result means success. The numbers go into a local list first, so a refused line
    // leaves the actor's earlier setting as it was.
    const char* reason = m_kind->readSetting(line, values);
    if (reason != nullptr)
    {
        // The problem keeps only the pointer to the reason, so that text must live as long as the
        // model.
        problem(lineNumber, EntityProblemCode::BadSetting, m_kind, m_blockActor, reason);
        return;
    }
    EntityActor& actor = m_model.actors[static_cast<size_t>(m_blockActor)];
    actor.setting = values;
    actor.settingLine = lineNumber;
    EntityLine& entry = m_model.lines[static_cast<size_t>(lineNumber) - 1];
    entry.role = EntityLineRole::Setting;
    entry.actor = m_blockActor;
    entry.values = values;
}

void EntityReader::finish()
{
    const std::vector<SpawnKind>& kinds = SpawnTable::kinds();
    std::vector<int32_t> counts(kinds.size(), 0);
    for (size_t i = 0; i < m_model.actors.size(); ++i)
    {
        const EntityActor& actor = m_model.actors[i];
        const int32_t index = static_cast<int32_t>(i);
        // The count includes this actor, so the first of a kind passes and each later one is
        // reported as a second.
        const int32_t count = ++counts[static_cast<size_t>(actor.kind - kinds.data())];
        // Blocks do not nest and a new one opens only after an "end", so only the last actor can
        // be unclosed.
        if (actor.endLine == 0)
        {
            problem(actor.blockLine, EntityProblemCode::Unclosed, actor.kind, index);
        }
        if (!actor.placed)
        {
            problem(actor.blockLine, EntityProblemCode::Unplaced, actor.kind, index);
        }
        if (actor.kind->exactlyOne && count > 1)
        {
            problem(actor.blockLine, EntityProblemCode::Second, actor.kind, index);
        }
    }
    for (size_t k = 0; k < kinds.size(); ++k)
    {
        // A kind is required exactly when it has words for its absence; the others may be missing
        // without a report.
        if (counts[k] == 0 && kinds[k].whenMissing != nullptr)
        {
            problem(0, EntityProblemCode::Missing, &kinds[k]);
        }
    }
    std::stable_sort(m_model.problems.begin(), m_model.problems.end(),
                     [](const EntityProblem& a, const EntityProblem& b) { return a.line < b.line; });
}

void EntityReader::problem(int32_t lineNumber, EntityProblemCode code, const SpawnKind* kind, int32_t actor,
                           const char* reason)
{
    m_model.problems.push_back({lineNumber, code, kind, actor, reason});
}

std::string EntityReader::describe(const EntityModel& model, const EntityProblem& problem)
{
    // Problems recorded without a kind get an empty keyword. The cases that use problem.kind
    // directly rely on the reader having recorded one.
    const std::string keyword = problem.kind != nullptr ? problem.kind->keyword : "";
    switch (problem.code)
    {
    case EntityProblemCode::BlankLine:
        return "blank line";
    case EntityProblemCode::OutsideBlock:
        return "outside a block only " + SpawnTable::listKeywords(nullptr, true) + " mean something";
    case EntityProblemCode::EndOutsideBlock:
        return "\"end\" outside a block";
    case EntityProblemCode::NestedBlock:
        return "blocks do not nest (is the \"end\" of the block above missing?)";
    case EntityProblemCode::PathNotTaken:
        return "\"path\" lines belong in " +
               SpawnTable::listKeywords([](const SpawnKind& kind) { return kind.takesPath(); }, false) + " blocks";
    case EntityProblemCode::UnknownInBlock:
    {
        std::vector<std::string> known{"\"" + std::string(POSITION_LINE) + "\""};
        if (problem.kind->takesPath())
        {
            known.push_back("\"" + std::string(PATH_LINE) + "\"");
        }
        if (problem.kind->hasSetting())
        {
            known.push_back("\"" + std::string(problem.kind->settingLine) + "\"");
        }
        known.push_back("\"" + std::string(BLOCK_END) + "\"");
        // "pos" and "end" are always listed, so more than two words means the kind takes a path or
        // a setting, and only then is it named.
        return (known.size() > 2 ? "a " + keyword + " block" : std::string("this block")) + " knows only " +
               SpawnTable::listWords(known);
    }
    case EntityProblemCode::BadSetting:
        return problem.reason != nullptr ? problem.reason : "not a setting this block takes";
    case EntityProblemCode::BadPoint:
        return "expected the keyword and two numbers, each after a single space";
    case EntityProblemCode::NoActorLeft:
        return "no " + keyword + " left for this position";
    case EntityProblemCode::PathBeforePosition:
        return "path point before any " + keyword + " position";
    case EntityProblemCode::PathFull:
        return "a " + keyword + "'s path holds at most " + std::to_string(problem.kind->pathCapacity) + " points";
    case EntityProblemCode::PlacesAnother:
        // The actor is an index, so model must be the one this problem was recorded in.
        return "this places the " + keyword + " of line " +
               std::to_string(model.actors[static_cast<size_t>(problem.actor)].blockLine) + ": the game gives " +
               keyword + "s their \"pos\" lines in file order";
    case EntityProblemCode::Unclosed:
        return "this block is never closed with \"end\"";
    case EntityProblemCode::Unplaced:
        return "this " + keyword + " has no \"pos\" line";
    case EntityProblemCode::Second:
        return "a second " + keyword + ": " + problem.kind->whenSecond;
    case EntityProblemCode::Missing:
        return "no \"" + keyword + "\" block: " + problem.kind->whenMissing;
    }
    // Reached only by a value that is none of the enumerators, as each case above returns.
    return std::string();
}
