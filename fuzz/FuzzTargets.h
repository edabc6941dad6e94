// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

// The fuzz targets, one per reader of outside files. Each writes the input to a file of its
// own, loads it through the game's real reader and then uses what was loaded. A broken promise of
// the reader aborts, so libFuzzer, or the regression test replaying a kept input, reports it.
namespace zvfuzz
{

// A sprite file through ResourceManager::loadSprite; the sprite is then drawn and animated.
int fuzzSprite(const uint8_t* data, size_t size);
// A level list through Level::readLevelList; level 0 is then started and stepped.
int fuzzLevelList(const uint8_t* data, size_t size);
// A layout file, loaded with a fixed entity file and played for a few hundred steps.
int fuzzLayout(const uint8_t* data, size_t size);
// An entity file, loaded with a fixed layout and played for a few hundred steps.
int fuzzEntities(const uint8_t* data, size_t size);

} // namespace zvfuzz
