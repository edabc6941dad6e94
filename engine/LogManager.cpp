// SPDX-License-Identifier: MIT
#include "LogManager.h"

#include "RunFolder.h"

#include <cstdarg>

namespace zv
{

LogManager::LogManager() : Manager("LogManager") {}

LogManager::~LogManager()
{
    if (isStarted())
    {
        LogManager::stop();
    }
}

LogManager& LogManager::instance()
{
    static LogManager manager;
    return manager;
}

int LogManager::start()
{
    if (m_file != nullptr)
    {
        std::fclose(m_file);
    }
    m_file = std::fopen(RunFolder::current().writePath(m_path).c_str(), "w");
    if (m_file == nullptr)
    {
        setStarted(false);
        return -1;
    }
    setStarted(true);
    return 0;
}

void LogManager::stop()
{
    if (m_file != nullptr)
    {
        std::fclose(m_file);
        m_file = nullptr;
    }
    setStarted(false);
}

int LogManager::write(const char* format, ...)
{
    if (m_file == nullptr)
    {
        return -1;
    }
    va_list arguments;
    va_start(arguments, format);
    const int written = std::vfprintf(m_file, format, arguments);
    va_end(arguments);
    return written;
}

} // namespace zv
