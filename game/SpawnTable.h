// SPDX-License-Identifier: MIT
#pragma once

#include "Vector.h"

#include <cstdint>
#include <string>
#include <vector>

class Level;

namespace zv
{
class Object;
}

// Which actor of its kind a "pos" line in the kind's block places.
enum class Placement
{
    OwnBlock = 0,    // the actor its block made
    InFileOrder = 1, // the kind's n-th "pos" line places the kind's n-th actor of the file
};

// One kind of block in an entity file: its keyword, how its actor is made and what the game and
// the level checker know of it. A new kind is one row of the table plus the actor's own files.
struct SpawnKind
{
    const char* keyword = ""; // the line that opens the block, compared byte for byte
    // Makes the actor, set up as the kind needs, in the world (which owns it).
    zv::Object* (*spawn)(Level& level) = nullptr;
    // Adds a "path" point to an actor spawn made: 0, or -1 when its path is full. Null: the
    // kind's blocks take no "path" lines.
    int (*addPathPoint)(zv::Object& actor, const zv::Vector& point) = nullptr;
    int32_t pathCapacity = 0; // points a path holds
    Placement placement = Placement::OwnBlock;
    // The one the keys steer: the level's player, the view's target, centred on by its "pos".
    bool steered = false;
    // Reaching it wins the level.
    bool goal = false;
    // Catches the player: the playtester records it as a guard (a Guard made by spawn) and
    // keeps clear of its body and sight.
    bool threat = false;
    // A level needs exactly one; a second one is reported by the level checker.
    bool exactlyOne = false;
    // For the level checker: why a level needs one (null when it need not), and when
    // exactlyOne, what a second one does.
    const char* whenMissing = nullptr;
    const char* whenSecond = nullptr;

    bool takesPath() const { return addPathPoint != nullptr; }
};

// The entity file's kinds, read by the entity reader, the level checker and its playtester.
class SpawnTable
{
public:
    // Every kind, in the order the level checker reports them.
    static const std::vector<SpawnKind>& kinds();
    // The kind whose keyword is exactly line, or null.
    static const SpawnKind* find(const std::string& line);
    // The keywords of the kinds which picks (all when null) as a list for a message, each in
    // double quotes or not: "player", "goal" and "guard".
    static std::string listKeywords(bool (*which)(const SpawnKind& kind), bool quoted);
};
