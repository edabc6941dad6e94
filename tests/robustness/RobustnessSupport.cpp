// SPDX-License-Identifier: MIT
#include "RobustnessSupport.h"

#include "EventStep.h"
#include "LogManager.h"
#include "TestSupport.h"
#include "WorldManager.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace zvtest
{

// Gives each test a log of its own to read back and puts awkward things where files are expected.
// Set-up resets the world, then names the log's path before starting the log; tear-down stops the
// log before deleting its file. In between, takeLog stops, reads and restarts that same log.
void RobustnessTest::SetUp()
{
    WorldTest::SetUp();
    m_logPath = temporaryPath("zorvane.log");
    zv::LogManager::instance().setPath(m_logPath);
    ASSERT_EQ(zv::LogManager::instance().start(), 0) << "cannot create the test's log " << m_logPath;
}

void RobustnessTest::TearDown()
{
    WorldTest::TearDown();
    zv::LogManager::instance().stop();
    std::remove(m_logPath.c_str());
}

std::string RobustnessTest::takeLog()
{
    zv::LogManager& log = zv::LogManager::instance();
    log.stop();
    const std::string text = readFile(m_logPath);
    log.start();
    return text;
}

void playSteps(int32_t count)
{
    zvtest::step(count);
}

std::string makeFolder(const std::string& name)
{
    const std::string path = temporaryPath(name);
    std::error_code error;
    std::filesystem::remove_all(path, error);
    std::filesystem::create_directories(path, error);
    return path;
}

void removeFolder(const std::string& path)
{
    std::error_code error;
    // A test may have left the folder at mode 0555, and without write permission its entries could
    // not be deleted. Only the top folder gets its rights back.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, error);
    std::filesystem::remove_all(path, error);
}

std::vector<OddFileCase> oddFiles()
{
    return {{OddFile::Folder, "a folder"},
            {OddFile::Fifo, "a FIFO"},
            {OddFile::LinkToZero, "a link to /dev/zero"},
            {OddFile::HugeSparse, "a 1 GB file"},
            {OddFile::LineFeeds, "2 MB of line feeds"}};
}

bool makeOddFile(OddFile kind, const std::string& path)
{
    std::error_code error;
    // Clears the path first, as the calls below do not replace what is there. A link is removed
    // itself, so /dev/zero stays untouched.
    std::filesystem::remove_all(path, error);
    switch (kind)
    {
    case OddFile::Folder:
        return std::filesystem::create_directory(path, error);
    case OddFile::Fifo:
        return ::mkfifo(path.c_str(), 0600) == 0;
    case OddFile::LinkToZero:
        return ::symlink("/dev/zero", path.c_str()) == 0;
    case OddFile::HugeSparse:
    {
        std::ofstream file(path, std::ios::binary);
        file.close();
        // Stretches the empty file just created to 1,073,741,824 bytes without writing data.
        return ::truncate(path.c_str(), off_t{1} << 30) == 0;
    }
    case OddFile::LineFeeds:
        writeFile(path, std::string(size_t{2} << 20, '\n'));
        return true;
    }
    return false;
}

} // namespace zvtest
