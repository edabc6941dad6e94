// SPDX-License-Identifier: MIT
#pragma once

#include "Vector.h"

#include <cstdint>
#include <string>
#include <vector>

class Level;
struct SpawnKind;

namespace zv
{
class Object;
}

// The words of an entity file, compared byte for byte (a string compared in several files is one
// named constant).
inline constexpr char ENTITY_BLOCK_END[] = "end";
inline constexpr char ENTITY_POSITION_LINE[] = "pos";
inline constexpr char ENTITY_PATH_LINE[] = "path";

// What one reading of an entity file did, for tools that check level files: every line it
// ignored and why, and the lines that made and placed each actor. The game asks for none.
struct EntityFileReport
{
    struct IgnoredLine
    {
        int32_t line = 0; // from 1
        std::string text;
        std::string reason;
    };
    struct Actor
    {
        zv::Object* object = nullptr;    // owned by the world
        const SpawnKind* kind = nullptr; // the row of the spawn table that made it
        int32_t blockLine = 0;           // the line that opened its block
        int32_t positionLine = 0;        // the "pos" line that placed it last; 0 when none did
        std::vector<int32_t> pathLines;  // one per path point, in path order
    };

    bool readable = true; // false when the file could not be opened or read
    std::vector<IgnoredLine> ignored;
    std::vector<Actor> actors; // in creation order, as in the level's entities
    int32_t openBlockLine = 0; // the opening line of a block still open at the end; 0 when none
};

// Reads one entity file into a level: each block's actor is made by its row of the spawn table,
// entered in the level's records and placed by the block's "pos" line, and paths are given to
// the kinds that take them. Lines it does not know are ignored; a line it knows but cannot use
// (a number that is none, a path past its capacity) is logged once per run.
class EntityReader
{
public:
    // Appends every actor it makes to entities, and sets player to each steered one made. The
    // level, the lists and the report (when given) must outlive the reader.
    EntityReader(Level& level, std::vector<zv::Object*>& entities, zv::Object*& player, const std::string& path,
                 EntityFileReport* report);

    // Reads the whole file. An unreadable one is logged and places nothing.
    void readFile();
    // One line of the file, numbered from 1.
    void readLine(const std::string& line, int32_t lineNumber);
    // The line of the block the file left open, or 0.
    int32_t getOpenBlockLine() const { return m_kind == nullptr ? 0 : m_blockLine; }

    // The line rules, for anything that must read a line exactly as the game does (the level
    // editor). A "pos" or "path" line's point: x after the line's first space, y after its
    // second; false when either is no finite number or there is no second space.
    static bool readPoint(const std::string& line, zv::Vector& point);
    // Nothing but spaces and tabs.
    static bool isBlankLine(const std::string& line);

private:
    // What the reader keeps of one kind while it reads.
    struct KindState
    {
        std::vector<zv::Object*> made;            // owned by the world, in file order
        size_t positions = 0;                     // "pos" lines read in the kind's blocks
        zv::Object* pathTarget = nullptr;         // the actor the kind's "path" lines go to
        std::vector<const zv::Object*> fullPaths; // actors whose extra points were logged
    };

    void openBlock(const std::string& line, int32_t lineNumber);
    void ignoreInBlock(const std::string& line, int32_t lineNumber);
    void readPosition(const std::string& line, int32_t lineNumber);
    void placeInFileOrder(bool valid, const zv::Vector& point, int32_t lineNumber);
    void readPathPoint(const std::string& line, int32_t lineNumber);
    void logIgnored(int32_t lineNumber, const std::string& reason);
    void ignore(int32_t lineNumber, const std::string& reason);
    void notePosition(const zv::Object* actor, int32_t lineNumber);
    EntityFileReport::Actor* reportOf(const zv::Object* actor);
    KindState& stateOf(const SpawnKind& kind);

    Level& m_level;
    std::vector<zv::Object*>& m_entities;
    zv::Object*& m_player;
    const std::string& m_path;
    EntityFileReport* m_report = nullptr; // borrowed; null when nobody asked
    const std::string* m_text = nullptr;  // the line being read
    const SpawnKind* m_kind = nullptr;    // the open block's kind; null outside a block
    zv::Object* m_blockActor = nullptr;   // the actor the open block made; owned by the world
    int32_t m_blockLine = 0;              // the line that opened the current block
    std::vector<KindState> m_states;      // one per row of the spawn table
};
