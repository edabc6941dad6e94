// SPDX-License-Identifier: MIT
#pragma once

#include "Object.h"

class Guard;

inline constexpr char CATCH_MARK_TYPE[] = "catchmark";
inline constexpr char CATCH_MARK_CHARACTER = '!';

// The red "!" over a guard that has caught the agent: drawn in the cell above the guard's sprite,
// at the top altitude so it shows over whatever is there, while the guard's catch runs.
class CatchMark : public zv::Object
{
public:
    // owner must tell the mark when it goes (setOwner(nullptr)) and have the world remove it.
    explicit CatchMark(Guard* owner);
    ~CatchMark() override;

    int draw() override;

    Guard* getOwner() const { return m_owner; }
    void setOwner(Guard* owner) { m_owner = owner; }
    // The cell the mark is drawn in: above the middle of the guard's sprite.
    zv::Vector getMarkPlace() const;

private:
    Guard* m_owner = nullptr; // borrowed; null once the guard has gone
};
