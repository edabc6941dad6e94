// SPDX-License-Identifier: MIT
#pragma once

#include "LevelDocument.h"
#include "TestSupport.h"

#include <cstdint>
#include <string>
#include <utility>

class EditorSession;

namespace editortest
{

// A document holding the level files' texts, each split into lines as the editor reads a file.
LevelDocument documentOf(const std::string& layout, const std::string& entities);

// A world, a log and a folder of the test's own to work in, the current folder while the test
// runs; prepare() fills it (given its path) before the test moves into it.
class EditorFolderTest : public zvtest::WorldTest
{
protected:
    explicit EditorFolderTest(std::string name) : m_name(std::move(name)) {}
    void SetUp() override;
    void TearDown() override;
    virtual void prepare(const std::string& folder) = 0;

    std::string m_home;
    std::string m_folder;

private:
    std::string m_name;
};

// A key as the window sends it to the session: its press, then the character it types (0 for
// none), then its release.
void press(EditorSession& session, int32_t key, char typed = 0);
// The key pressed with Control held, as the window reports both.
void withControl(EditorSession& session, int32_t key);

} // namespace editortest
