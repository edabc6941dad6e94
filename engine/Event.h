// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace zv
{

inline constexpr char UNDEFINED_EVENT[] = "zv::undefined";

// Base of every event: receivers recognise the kind by comparing the type name exactly.
class Event
{
public:
    Event() = default;
    virtual ~Event();

    const std::string& getTypeName() const { return m_typeName; }
    void setTypeName(const std::string& typeName) { m_typeName = typeName; }

private:
    std::string m_typeName = UNDEFINED_EVENT;
};

} // namespace zv
