// SPDX-License-Identifier: MIT
#pragma once

#include "LevelDocument.h"

#include <cstdint>
#include <string>

class EditorSession;

namespace editortest
{

// A document holding the level files' texts, each split into lines as the editor reads a file.
LevelDocument documentOf(const std::string& layout, const std::string& entities);

// A key as the window sends it to the session: its press, then the character it types (0 for
// none), then its release.
void press(EditorSession& session, int32_t key, char typed = 0);
// The key pressed with Control held, as the window reports both.
void withControl(EditorSession& session, int32_t key);

} // namespace editortest
