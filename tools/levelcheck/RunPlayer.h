// SPDX-License-Identifier: MIT
#pragma once

#include "Recording.h"
#include "Vector.h"

#include <cstdint>
#include <string>
#include <vector>

class LogCapture;

// What the engine made of a run played step by step.
struct PlayedRun
{
    int32_t steps = 0;                   // steps played
    bool ended = false;                  // the level ended in the last step played: a win or a game over
    bool won = false;                    // it ended with a win
    int32_t caughtStep = 0;              // the first step in which a threat caught the agent; 0 for none
    int32_t catcherLine = 0;             // that threat's block line
    const char* catcherKind = "";        // and its kind's keyword
    std::vector<uint8_t> moves;          // per step played
    std::vector<RecordedDigest> digests; // every DIGEST_EVERY_STEPS steps, and none past the last step
    std::vector<zv::Vector> places;      // the agent after each step (cells); where it went in a last step
    // The first recorded digest the run did not match: its step, the run's value and state there.
    int32_t partedStep = 0;
    uint64_t partedValue = 0;
    std::string partedState;
};

// Plays movement actions into a freshly loaded level, one MoveBits value per step, as the keys
// the game binds to them by default, and notes what happened. Step 1 is the first step after the
// level was loaded (LevelStage's first step()): the first step in which the agent can move, the
// keys of each step held before its step event.
class RunPlayer
{
public:
    // Plays until the moves run out or the level ends (a win or a game over), or at the first
    // catch when stopAtCatch is set. With expected digests, stops at the first one the run does
    // not match.
    static PlayedRun play(const std::string& prefix, LogCapture& log, const std::vector<uint8_t>& moves,
                          bool stopAtCatch, const std::vector<RecordedDigest>* expected = nullptr);

    // The key codes the game binds to the actions by default, across before up and down.
    static std::vector<int32_t> keysOf(uint8_t moves);
    // The actions those keys stand for; keys of no movement action are left out.
    static uint8_t movesOf(const std::vector<int32_t>& keys);
};
