// SPDX-License-Identifier: MIT
#pragma once

#include "EntityModel.h"

#include <cstdint>
#include <string>
#include <vector>

class Level;
struct SpawnKind;

namespace zv
{
class Object;
}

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

    // The report of a model read from lines, whose actors the spawner made as objects.
    static EntityFileReport of(const EntityModel& model, const std::vector<std::string>& lines,
                               const std::vector<zv::Object*>& objects);
};

// Makes the actors of an entity model in a level, line by line in the order the file gives
// them, so that the world sees the same calls in the same order as if each line were acted on
// as it is read: each block's actor is made by its row of the spawn table where the block opens
// and entered in the level's records, placed by its "pos" lines (a steered one also moves the
// view) and given its path points. A line the game knows but cannot use (a number that is none,
// a position with no actor left, a path past its capacity) is logged once per run.
class EntitySpawner
{
public:
    // Appends every actor it makes to entities, and sets player to each steered one made. The
    // level, the lists and the path (the file the log lines name) must outlive the spawner.
    EntitySpawner(Level& level, std::vector<zv::Object*>& entities, zv::Object*& player, const std::string& path);

    // The objects made, one per actor of the model, in its order.
    std::vector<zv::Object*> spawn(const EntityModel& model);

private:
    void actOn(const EntityModel& model, const EntityLine& line, std::vector<zv::Object*>& made);
    void log(const EntityModel& model, const EntityProblem& problem);

    Level& m_level;
    std::vector<zv::Object*>& m_entities;
    zv::Object*& m_player;
    const std::string& m_path;
    std::vector<int32_t> m_fullPaths; // actors whose extra path points were logged
};
