// SPDX-License-Identifier: MIT
#include "LogCapture.h"

#include "LogManager.h"

#include <cstdio>
#include <fstream>
#include <utility>

// Lends the shared log to a file of the checker's own: begin() notes the path of a log already
// open elsewhere, and end() hands the log back there before reading the captured lines, blank ones
// left out.
LogCapture::LogCapture(std::string path) : m_path(std::move(path)) {}

LogCapture::~LogCapture()
{
    if (zv::LogManager::instance().getPath() == m_path)
    {
        zv::LogManager::instance().stop();
    }
    std::remove(m_path.c_str());
}

int LogCapture::begin()
{
    zv::LogManager& log = zv::LogManager::instance();
    // A second begin() without end() finds the log already on m_path, so the host path noted first
    // is kept.
    if (log.isStarted() && log.getPath() != m_path)
    {
        m_hostPath = log.getPath();
    }
    log.setPath(m_path);
    return log.start();
}

std::vector<std::string> LogCapture::end()
{
    zv::LogManager& log = zv::LogManager::instance();
    log.stop();
    if (!m_hostPath.empty())
    {
        log.setPath(m_hostPath);
        log.resume();
        m_hostPath.clear();
    }
    std::vector<std::string> lines;
    std::ifstream file(m_path);
    for (std::string line; std::getline(file, line);)
    {
        if (!line.empty())
        {
            lines.push_back(line);
        }
    }
    return lines;
}
