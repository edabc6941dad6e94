// SPDX-License-Identifier: MIT
#pragma once

#include "LevelDocument.h"

#include <string>

namespace editortest
{

// A document holding the level files' texts, each split into lines as the editor reads a file.
LevelDocument documentOf(const std::string& layout, const std::string& entities);

} // namespace editortest
