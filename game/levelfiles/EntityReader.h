// SPDX-License-Identifier: MIT
#pragma once

#include "EntityModel.h"
#include "Vector.h"

#include <cstdint>
#include <string>
#include <vector>

struct SpawnKind;

// The words of an entity file, compared byte for byte (a string compared in several files is one
// named constant).
inline constexpr char ENTITY_BLOCK_END[] = "end";
inline constexpr char ENTITY_POSITION_LINE[] = "pos";
inline constexpr char ENTITY_PATH_LINE[] = "path";

// Reads the lines of an entity file into an EntityModel by the game's rules, making nothing:
// each block's kind is its row of the spawn table, a "pos" line places its block's actor (or, for
// a kind placed in file order, the kind's next actor of the file), and "path" lines extend the
// path of the actor its kind placed last, up to the kind's capacity. Lines it does not know, or
// knows but cannot use, are recorded as problems with their line; it logs nothing.
class EntityReader
{
public:
    // The lines as LevelFile::readLines gives them: the model has one EntityLine per line.
    static EntityModel read(const std::vector<std::string>& lines);
    // The game's words for a problem: why a line is ignored, as the log and the level checker
    // give it, or what a finding about the file means.
    static std::string describe(const EntityModel& model, const EntityProblem& problem);

    // The line rules, for anything that must read a line exactly as the game does. A "pos" or
    // "path" line's point: x after the line's first space, y after its second; false when either
    // is no finite number or there is no second space.
    static bool readPoint(const std::string& line, zv::Vector& point);
    // Nothing but spaces and tabs.
    static bool isBlankLine(const std::string& line);

private:
    // What the reader keeps of one kind while it reads.
    struct KindState
    {
        std::vector<int32_t> made; // its actors so far, in file order
        size_t positions = 0;      // "pos" lines read in the kind's blocks
        int32_t pathTarget = -1;   // the actor the kind's "path" lines go to; -1 before any
    };

    EntityReader();
    void readLine(const std::string& line, int32_t lineNumber);
    void openBlock(const std::string& line, int32_t lineNumber);
    void ignoreInBlock(const std::string& line, int32_t lineNumber);
    void readPosition(const std::string& line, int32_t lineNumber);
    int32_t positionTarget(int32_t lineNumber);
    void readPathPoint(const std::string& line, int32_t lineNumber);
    void readSetting(const std::string& line, int32_t lineNumber);
    // The findings about whole blocks and the file, once every line is read.
    void finish();
    void problem(int32_t lineNumber, EntityProblemCode code, const SpawnKind* kind, int32_t actor = -1,
                 const char* reason = nullptr);
    KindState& stateOf(const SpawnKind& kind);

    EntityModel m_model;
    const SpawnKind* m_kind = nullptr; // the open block's kind; null outside a block
    int32_t m_blockActor = -1;         // the actor the open block made
    std::vector<KindState> m_states;   // one per row of the spawn table
};
