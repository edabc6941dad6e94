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
    // A line of the kind's own that sets its actor up (a camera's "sweep"), matched as a prefix
    // like "pos"; null when the kind has none. readSetting takes its numbers, or says why the line
    // is ignored; applySetting gives them to an actor spawn made.
    const char* settingLine = nullptr;
    const char* (*readSetting)(const std::string& line, std::vector<float>& values) = nullptr;
    void (*applySetting)(zv::Object& actor, const std::vector<float>& values) = nullptr;
    // The setting line the editor writes into a new block of the kind.
    const char* defaultSetting = nullptr;
    // The sprite the editor draws the kind with.
    const char* sprite = "";
    Placement placement = Placement::OwnBlock;
    // The one the keys steer: the level's player, the view's target, centred on by its "pos".
    bool steered = false;
    // Reaching it wins the level.
    bool goal = false;
    // Catches the player: spawn makes a Threat, which the level checker records and the
    // playtester keeps clear of.
    bool threat = false;
    // A level needs exactly one; a second one is reported by the level checker.
    bool exactlyOne = false;
    // For the level checker: why a level needs one (null when it need not), and when
    // exactlyOne, what a second one does.
    const char* whenMissing = nullptr;
    const char* whenSecond = nullptr;
    // World objects one actor of the kind keeps while the level runs (a guard: itself and its
    // sight), which the level's tiles leave room for.
    int32_t worldObjects = 1;

    bool takesPath() const { return addPathPoint != nullptr; }
    bool hasSetting() const { return settingLine != nullptr; }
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
    // double quotes or not: "player", "goal", "guard" and "camera".
    static std::string listKeywords(bool (*which)(const SpawnKind& kind), bool quoted);
    // "a", "b" and "c", from a list of words.
    static std::string listWords(const std::vector<std::string>& words);
    // What a table must be to be read at all: keywords unique and not empty, and every row's
    // functions there together. The first fault in words, or an empty string.
    static std::string findFault(const std::vector<SpawnKind>& kinds);
    // 0 for a sound table; for one with a fault, asserts naming it and returns -1.
    static int checkTable(const std::vector<SpawnKind>& kinds);
};
