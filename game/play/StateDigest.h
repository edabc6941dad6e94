// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

class Level;

// The state digest of a level in play: a 64-bit FNV-1a hash over the exact bytes of the agent's
// position and of every threat's (a guard's, a camera's) position and facing, in the order of the level's entity list
// (the entity file's order, the same wherever the level is loaded). Floats go in as their bit
// patterns, little-endian, so two runs agree only when they are exactly equal. An agent or a
// threat that is gone (the level was won or lost and cleared) adds nothing.
//
// Bytes hashed: for the agent 'A' then x and y; for each threat 'G' then x, y and facing.
uint64_t stateDigest(const Level& level);

// The same state in words, for messages: "agent at (12.4, 7); guard 1 at (30, 4) facing 3.14159",
// each threat named by its type and counted among the threats.
std::string describeState(const Level& level);
