// SPDX-License-Identifier: MIT
#pragma once
// The synthesizer's output files.

#include "Blocks.h"

#include <filesystem>

namespace synth
{

// Writes 16-bit PCM mono at SAMPLE_RATE; returns false when the file cannot be written.

bool writeWav(const std::filesystem::path& path, const Buffer& buffer);

} // namespace synth
