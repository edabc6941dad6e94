// SPDX-License-Identifier: MIT
#pragma once

#include "EntitySpawner.h"

#include <string>
#include <vector>

class LevelStage;
namespace zv
{
class Object;
}

// What the level check and the re-run of recordings both ask of a levels folder and a staged level.

inline constexpr char LIST_FILE[] = "names.txt";
// Cells a plan keeps between the player's box and a guard's.
inline constexpr float CONTACT_MARGIN = 0.1f;

// The goals of a staged level, in file order, with the lines that placed them.
std::vector<const EntityFileReport::Actor*> goalsOf(const LevelStage& stage);
std::vector<const zv::Object*> objectsOf(const std::vector<const EntityFileReport::Actor*>& actors);
// The level's player as the reader recorded it, or null.
const EntityFileReport::Actor* playerOf(const LevelStage& stage);
std::string withoutTrailingSlashes(std::string folder);
