// SPDX-License-Identifier: MIT
#include "RobustnessSupport.h"

#include "EventStep.h"
#include "LogManager.h"
#include "TestSupport.h"
#include "WorldManager.h"

#include <filesystem>
#include <system_error>

namespace zvtest
{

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
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, error);
    std::filesystem::remove_all(path, error);
}

} // namespace zvtest
