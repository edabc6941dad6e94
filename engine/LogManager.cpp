// SPDX-License-Identifier: MIT
#include "LogManager.h"

#include "Platform.h"
#include "RunFolder.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>

namespace zv
{

// Keeps one log file open and writes printf-style text to it. start() and resume() differ only in
// the append flag they hand to open(), and write() returns -1 while no file is open. m_file is
// null whenever the log is closed, which lets stop() be called twice.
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
    return open(false);
}

int LogManager::resume()
{
    return open(true);
}

int LogManager::open(bool append)
{
    if (m_file != nullptr)
    {
        std::fclose(m_file);
    }
    // Each opening may report one write failure of its own.
    m_writeFailed = false;
    m_file = Platform::openForWriting(RunFolder::current().writePath(m_path), append);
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
    // Flushing on each call hands the text to the system at once, so it outlives a crash of the
    // program, and a full disk shows up here.
    if (written < 0 || std::fflush(m_file) != 0)
    {
        if (!m_writeFailed)
        {
            m_writeFailed = true;
            Platform::sayOnStandardError("%s: cannot write the log (%s); going on without it\n",
                                         RunFolder::current().writePath(m_path).c_str(), std::strerror(errno));
        }
        // Later lines are still tried: the disk may have room again.
        std::clearerr(m_file);
        return -1;
    }
    return written;
}

} // namespace zv
