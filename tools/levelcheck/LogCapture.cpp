// SPDX-License-Identifier: MIT
#include "LogCapture.h"

#include "LogManager.h"

#include <cstdio>
#include <fstream>
#include <utility>

LogCapture::LogCapture(std::string path) : m_path(std::move(path)) {}

LogCapture::~LogCapture()
{
    zv::LogManager::instance().stop();
    std::remove(m_path.c_str());
}

int LogCapture::begin()
{
    zv::LogManager& log = zv::LogManager::instance();
    log.setPath(m_path);
    return log.start();
}

std::vector<std::string> LogCapture::end()
{
    zv::LogManager::instance().stop();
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
