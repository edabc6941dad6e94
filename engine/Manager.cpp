// SPDX-License-Identifier: MIT
#include "Manager.h"

#include <utility>

namespace zv
{

// Holds the started flag shared by the managers; this base start() always succeeds, and stop()
// clears the flag.
Manager::Manager(std::string typeName) : m_typeName(std::move(typeName)) {}

Manager::~Manager() = default;

int Manager::start()
{
    m_started = true;
    return 0;
}

void Manager::stop()
{
    m_started = false;
}

} // namespace zv
