// SPDX-License-Identifier: MIT
#pragma once

#include "Vector.h"

#include <cstdint>
#include <vector>

struct SpawnKind;

// One actor of an entity file, as its block and the lines that place it say: made by its row of
// the spawn table when its block opens. Lines are numbered from 1; 0 means none.
struct EntityActor
{
    const SpawnKind* kind = nullptr; // its row of the spawn table
    int32_t blockLine = 0;           // the line that opens its block
    int32_t endLine = 0;             // its "end"; 0 when the block runs to the end of the file
    bool placed = false;             // a "pos" line placed it
    zv::Vector position;             // cells, when placed
    int32_t positionLine = 0;        // the "pos" line that placed it last; 0 when none did
    std::vector<zv::Vector> path;    // cells, in walking order
    std::vector<int32_t> pathLines;  // one per path point
    std::vector<float> setting;      // the numbers of the kind's setting line read last; empty when none
    int32_t settingLine = 0;         // that line; 0 when none
};

// What one line does to the actors, in the order the game acts on it.
enum class EntityLineRole
{
    Ignored = 0,   // does nothing (the model's problems say why, but for blank lines none)
    Opens = 1,     // opens the block of actor: the actor is made here
    Ends = 2,      // closes the block of actor
    Position = 3,  // places actor at point
    PathPoint = 4, // adds point to actor's path
    Setting = 5,   // gives actor the numbers of its kind's setting line
};

struct EntityLine
{
    EntityLineRole role = EntityLineRole::Ignored;
    int32_t actor = -1;        // index into the model's actors; -1 for an ignored line
    zv::Vector point;          // cells, for Position and PathPoint
    std::vector<float> values; // for Setting
};

// Why a line is ignored (up to PathFull), or what else in the file is not as its author may think:
// lines that are read but surprise, and facts about whole blocks and the file.
enum class EntityProblemCode
{
    BlankLine = 0,          // nothing but spaces and tabs: how authors space out their blocks
    OutsideBlock = 1,       // outside a block, a line that opens none
    EndOutsideBlock = 2,    // an "end" outside a block
    NestedBlock = 3,        // a block keyword inside a block
    PathNotTaken = 4,       // a "path" line in a block of a kind that takes none
    UnknownInBlock = 5,     // any other line a block does not know
    BadPoint = 6,           // a "pos" or "path" line without two numbers, each after a single space
    NoActorLeft = 7,        // a "pos" line of a kind placed in file order, past the actors made so far
    PathBeforePosition = 8, // a "path" line before any "pos" line of its kind placed an actor
    PathFull = 9,           // a path point past the kind's capacity
    PlacesAnother = 10,     // a "pos" line placing the actor of another block (file order)
    Unclosed = 11,          // a block running to the end of the file
    Unplaced = 12,          // an actor no "pos" line placed
    Second = 13,            // a second actor of a kind a level needs exactly one of
    Missing = 14,           // no block of a kind a level needs; line 0
    BadSetting = 15,        // a setting line whose numbers the kind does not take
};

struct EntityProblem
{
    int32_t line = 0; // from 1; 0 for the file as a whole
    EntityProblemCode code = EntityProblemCode::BlankLine;
    const SpawnKind* kind = nullptr; // the kind of the block it stands in, or the kind it is about
    int32_t actor = -1;              // the actor it is about (the one placed, whose path is full, ...), or -1
    const char* reason = nullptr;    // for BadSetting: the kind's words for what is wrong

    bool isIgnoredLine() const { return code <= EntityProblemCode::PathFull || code == EntityProblemCode::BadSetting; }
};

// What an entity file says, read by the game's rules and spawning nothing: the game makes its
// actors from it, the level editor shows and edits it, the level checker reports it.
struct EntityModel
{
    std::vector<EntityActor> actors;     // in file order, which is the order the game makes them
    std::vector<EntityLine> lines;       // one per line of the file
    std::vector<EntityProblem> problems; // in line order; at most one ignored-line problem a line
};
