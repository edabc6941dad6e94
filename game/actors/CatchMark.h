// SPDX-License-Identifier: MIT
#pragma once

#include "Object.h"

class Threat;

inline constexpr char CATCH_MARK_TYPE[] = "catchmark";
inline constexpr char CATCH_MARK_CHARACTER = '!';
// steps; the caught threat and its mark change colour this often while they blink
inline constexpr int32_t CATCH_BLINK_STEPS = 2;

// The red "!" over a threat that has caught the agent: drawn in the cell above the threat's
// sprite, at the top altitude so it shows over whatever is there, while the threat's catch runs.
// It keeps a handle of its threat, so it draws nothing once the threat has gone.
// While catches blink, every other CATCH_BLINK_STEPS of the catch it draws the threat's sprite
// over the threat in white and the mark in yellow: colours only, counted in the threat's steps,
// so nothing the game plays or records depends on them.
class CatchMark : public zv::Object
{
public:
    explicit CatchMark(const Threat& owner);

    int draw() override;

    // Whether the blink's bright colours show now: in the first CATCH_BLINK_STEPS steps of the
    // catch, then after as many plain ones again, and so on; never while blinking is off or
    // nothing is caught.
    bool isLit() const;

    // Whether catches blink, for the whole game ("catch blink = off" turns it off).
    static bool isBlinking();
    static void setBlinking(bool blinking);

    // The threat that caught; null once it has gone.
    const Threat* getOwner() const;
    // The cell the mark is drawn in: above the middle of the threat's sprite; where the mark
    // stands once the threat has gone.
    zv::Vector getMarkPlace() const;

private:
    zv::ObjectHandle m_owner; // the threat's body
};
