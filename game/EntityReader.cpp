// SPDX-License-Identifier: MIT
#include "EntityReader.h"

#include "LevelFile.h"
#include "Object.h"
#include "SpawnTable.h"
#include "WorldManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{

constexpr const char* BLOCK_END = ENTITY_BLOCK_END;
constexpr const char* POSITION_LINE = ENTITY_POSITION_LINE;
constexpr const char* PATH_LINE = ENTITY_PATH_LINE;
constexpr char BAD_POINT[] = "expected the keyword and two numbers, each after a single space";

bool startsWith(const std::string& line, const std::string& prefix)
{
    return line.compare(0, prefix.size(), prefix) == 0;
}

// The longest number at the start of field, after white space; false when there is none or it
// is no finite float (too large a number reads as infinity).
bool readNumber(const char* field, float& value)
{
    char* end = nullptr;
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

EntityReader::EntityReader(Level& level, std::vector<zv::Object*>& entities, zv::Object*& player,
                           const std::string& path, EntityFileReport* report)
    : m_level(level), m_entities(entities), m_player(player), m_path(path), m_report(report),
      m_states(SpawnTable::kinds().size())
{
}

void EntityReader::readFile()
{
    // An unreadable file reads as one empty line (and is logged), so it places nothing.
    std::vector<std::string> lines;
    const bool readable = LevelFile::readLines(m_path, MAX_ENTITY_FILE_BYTES, lines);
    int32_t lineNumber = 0;
    if (readable)
    {
        for (const std::string& line : lines)
        {
            readLine(line, ++lineNumber);
        }
    }
    if (m_report != nullptr)
    {
        m_report->readable = readable;
        m_report->openBlockLine = getOpenBlockLine();
    }
}

void EntityReader::readLine(const std::string& line, int32_t lineNumber)
{
    m_text = &line;
    if (m_kind == nullptr)
    {
        openBlock(line, lineNumber);
    }
    // Only the exact line closes a block: "endgame" or "end " is just a line the block ignores.
    else if (line == BLOCK_END)
    {
        m_kind = nullptr;
        m_blockActor = nullptr;
    }
    else if (startsWith(line, POSITION_LINE))
    {
        readPosition(line, lineNumber);
    }
    else if (m_kind->takesPath() && startsWith(line, PATH_LINE))
    {
        readPathPoint(line, lineNumber);
    }
    else
    {
        ignoreInBlock(line, lineNumber);
    }
}

EntityReader::KindState& EntityReader::stateOf(const SpawnKind& kind)
{
    return m_states[static_cast<size_t>(&kind - SpawnTable::kinds().data())];
}

// Anything but a block keyword is ignored outside a block, an unknown keyword included.
void EntityReader::openBlock(const std::string& line, int32_t lineNumber)
{
    const SpawnKind* kind = SpawnTable::find(line);
    if (kind == nullptr)
    {
        ignore(lineNumber, isBlankLine(line) ? "blank line"
                           : line == BLOCK_END
                               ? "\"end\" outside a block"
                               : "outside a block only " + SpawnTable::listKeywords(nullptr, true) + " mean something");
        return;
    }
    zv::Object* actor = kind->spawn(m_level);
    if (kind->steered)
    {
        m_player = actor;
    }
    m_entities.push_back(actor);
    if (kind->steered)
    {
        zv::WorldManager::instance().setViewTarget(actor);
    }
    stateOf(*kind).made.push_back(actor);
    m_kind = kind;
    m_blockActor = actor;
    m_blockLine = lineNumber;
    if (m_report != nullptr)
    {
        m_report->actors.push_back({actor, kind, lineNumber, 0, {}});
    }
}

void EntityReader::ignoreInBlock(const std::string& line, int32_t lineNumber)
{
    if (isBlankLine(line))
    {
        ignore(lineNumber, "blank line");
    }
    else if (SpawnTable::find(line) != nullptr)
    {
        ignore(lineNumber, "blocks do not nest (is the \"end\" of the block above missing?)");
    }
    else if (startsWith(line, PATH_LINE))
    {
        ignore(lineNumber, "\"path\" lines belong in " +
                               SpawnTable::listKeywords([](const SpawnKind& kind) { return kind.takesPath(); }, false) +
                               " blocks");
    }
    else if (m_kind->takesPath())
    {
        ignore(lineNumber, std::string("a ") + m_kind->keyword + " block knows only \"pos\", \"path\" and \"end\"");
    }
    else
    {
        ignore(lineNumber, "this block knows only \"pos\" and \"end\"");
    }
}

void EntityReader::readPosition(const std::string& line, int32_t lineNumber)
{
    zv::Vector point;
    const bool valid = readPoint(line, point);
    if (m_kind->placement == Placement::InFileOrder)
    {
        placeInFileOrder(valid, point, lineNumber);
        return;
    }
    if (!valid)
    {
        logIgnored(lineNumber, BAD_POINT);
        return;
    }
    m_blockActor->setPosition(point);
    if (m_kind->steered)
    {
        zv::WorldManager::instance().setViewPosition(point);
    }
    stateOf(*m_kind).pathTarget = m_blockActor;
    notePosition(m_blockActor, lineNumber);
}

// The kind's "pos" lines go to its actors in file order. A line with bad numbers still takes
// its actor's turn, so one typing error leaves one actor unplaced instead of shifting every
// later position (and path) onto the wrong one.
void EntityReader::placeInFileOrder(bool valid, const zv::Vector& point, int32_t lineNumber)
{
    KindState& state = stateOf(*m_kind);
    const size_t index = state.positions++;
    if (index >= state.made.size())
    {
        logIgnored(lineNumber, std::string("no ") + m_kind->keyword + " left for this position");
        return;
    }
    state.pathTarget = state.made[index];
    if (!valid)
    {
        logIgnored(lineNumber, BAD_POINT);
        return;
    }
    state.pathTarget->setPosition(point);
    notePosition(state.pathTarget, lineNumber);
}

void EntityReader::readPathPoint(const std::string& line, int32_t lineNumber)
{
    KindState& state = stateOf(*m_kind);
    zv::Object* target = state.pathTarget;
    zv::Vector point;
    if (target == nullptr)
    {
        logIgnored(lineNumber, std::string("path point before any ") + m_kind->keyword + " position");
    }
    else if (!readPoint(line, point))
    {
        logIgnored(lineNumber, BAD_POINT);
    }
    else if (m_kind->addPathPoint(*target, point) != 0)
    {
        const std::string capacity = std::string("a ") + m_kind->keyword + "'s path holds at most " +
                                     std::to_string(m_kind->pathCapacity) + " points";
        ignore(lineNumber, capacity);
        if (std::find(state.fullPaths.begin(), state.fullPaths.end(), target) == state.fullPaths.end())
        {
            // One line per actor: a long list of extra points would otherwise flood the log.
            state.fullPaths.push_back(target);
            LevelFile::log("Entity file %s, line %d: %s; this and its later points are ignored\n", m_path.c_str(),
                           static_cast<int>(lineNumber), capacity.c_str());
        }
    }
    else if (EntityFileReport::Actor* actor = reportOf(target))
    {
        actor->pathLines.push_back(lineNumber);
    }
}

void EntityReader::logIgnored(int32_t lineNumber, const std::string& reason)
{
    LevelFile::log("Entity file %s, line %d ignored: %s\n", m_path.c_str(), static_cast<int>(lineNumber),
                   reason.c_str());
    ignore(lineNumber, reason);
}

// Ignored lines the game passes over in silence are only reported.
void EntityReader::ignore(int32_t lineNumber, const std::string& reason)
{
    if (m_report != nullptr)
    {
        m_report->ignored.push_back({lineNumber, *m_text, reason});
    }
}

void EntityReader::notePosition(const zv::Object* actor, int32_t lineNumber)
{
    if (EntityFileReport::Actor* record = reportOf(actor))
    {
        record->positionLine = lineNumber;
    }
}

EntityFileReport::Actor* EntityReader::reportOf(const zv::Object* actor)
{
    if (m_report == nullptr)
    {
        return nullptr;
    }
    for (EntityFileReport::Actor& record : m_report->actors)
    {
        if (record.object == actor)
        {
            return &record;
        }
    }
    return nullptr;
}
