// SPDX-License-Identifier: MIT
#pragma once

#include "Object.h"

class Threat;

inline constexpr char CATCH_MARK_TYPE[] = "catchmark";
inline constexpr char CATCH_MARK_CHARACTER = '!';

// The red "!" over a threat that has caught the agent: drawn in the cell above the threat's
// sprite, at the top altitude so it shows over whatever is there, while the threat's catch runs.
// It keeps a handle of its threat, so it draws nothing once the threat has gone.
class CatchMark : public zv::Object
{
public:
    explicit CatchMark(const Threat& owner);

    int draw() override;

    // The threat that caught; null once it has gone.
    const Threat* getOwner() const;
    // The cell the mark is drawn in: above the middle of the threat's sprite; where the mark
    // stands once the threat has gone.
    zv::Vector getMarkPlace() const;

private:
    zv::ObjectHandle m_owner; // the threat's body
};
