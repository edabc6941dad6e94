// SPDX-License-Identifier: MIT
#pragma once

#include "EntitySpawner.h"
#include "Level.h"

#include <cstdint>
#include <string>
#include <vector>

class LogCapture;
class Threat;

// One level loaded into an emptied world the way the game loads it, ready to be stepped: its
// actors stand in the world's object list in the order the game gives them, which decides who
// moves and looks first in a step. The world holds one stage at a time: making a stage ends the
// one before it, whose objects are then gone.
class LevelStage
{
public:
    // Empties the world, then makes a Level with no course (no music, no level list, nothing
    // recorded or kept) and reads prefix + "-layout.txt" and prefix + "-entities.txt" with the
    // game's readers; what the layout reading logged is kept.
    LevelStage(const std::string& prefix, LogCapture& log);
    // Empties the world again: every object of the stage, and any added since, is deleted.
    ~LevelStage();
    LevelStage(const LevelStage&) = delete;
    LevelStage& operator=(const LevelStage&) = delete;

    // Step k of a level, as plans, recordings and the guards' tracks count it, is the k-th step
    // after the stage was made: step 1 is the first step in which the agent can move, the one
    // after the step in which the game's transition screen loads the level. Its keys are held
    // before its step event. See docs/recordings.md.
    // The first half of a game step: the step event to every object.
    void broadcastStep();
    // The second half: the world moves, collides and removes.
    void updateWorld();
    void step();
    // Sends the presses and releases that leave exactly these keys held.
    void holdKeys(const std::vector<int32_t>& keys);

    // A blocking object of the stage in a level author's words: a wall at its column and row,
    // the level's own corner box, a guard by the line of its block.
    std::string describe(const zv::Object& object) const;

    // Whether the world had room for every tile and actor; a full world drops the rest unseen.
    bool isComplete() const { return m_complete; }
    Level& getLevel() const { return *m_level; }
    const EntityFileReport& getReport() const { return m_report; }
    const std::vector<std::string>& getLayoutLog() const { return m_layoutLog; }
    int32_t getSteps() const { return m_steps; }

private:
    Level* m_level = nullptr; // owned by the world
    EntityFileReport m_report;
    std::vector<std::string> m_layoutLog;
    std::vector<int32_t> m_heldKeys;
    bool m_complete = true;
    int32_t m_steps = 0; // game steps since the level was loaded
};

// The actor as a threat, for the kinds the playtester must keep clear of; else null.
Threat* threatOf(const EntityFileReport::Actor& actor);
// Empties the world, with the tiles of the current stage that did not fit in it, and gives it
// the window's boundary and view, as the engine's start does.
void resetWorld();
