// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace zv
{

// Base of the engine's singletons: a class name and a started flag.
class Manager
{
public:
    virtual ~Manager();
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;

    // Sets the started flag; 0 on success, -1 on failure in the managers that can fail.
    virtual int start();
    virtual void stop();

    const std::string& getTypeName() const { return m_typeName; }
    bool isStarted() const { return m_started; }

protected:
    explicit Manager(std::string typeName);
    void setStarted(bool started) { m_started = started; }

private:
    std::string m_typeName;
    bool m_started = false;
};

} // namespace zv
