// SPDX-License-Identifier: MIT
#pragma once

#include "TestSupport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zvtest
{

// A world test with the log in a file of its own, so what a bad input logs can be read back.
class RobustnessTest : public WorldTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Everything logged since the last call: the log is closed to flush it, then started afresh.
    std::string takeLog();

    std::string m_logPath;
};

// count steps as the main loop takes them: a step event to every object, then the world update.
void playSteps(int32_t count);
// An empty folder of this test process under the temporary folder.
std::string makeFolder(const std::string& name);
// Removes a folder made by makeFolder and everything in it.
void removeFolder(const std::string& path);

// Things that can stand where a file is expected and are not what they seem.
enum class OddFile
{
    Folder,
    Fifo,       // nobody writes to it: a reader that opens it plainly waits for ever
    LinkToZero, // a link to /dev/zero: endless input
    HugeSparse, // a regular file of 1 GB (sparse, so it costs no disk)
    LineFeeds,  // a regular file of 2 MB of line feeds, past every reader's cap
};
struct OddFileCase
{
    OddFile kind;
    const char* name;
};
// Every kind above, named for SCOPED_TRACE.
std::vector<OddFileCase> oddFiles();
// Puts one at path (removing what was there); false when the system refused.
bool makeOddFile(OddFile kind, const std::string& path);

} // namespace zvtest
