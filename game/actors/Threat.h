// SPDX-License-Identifier: MIT
#pragma once

#include "ObjectHandle.h"
#include "Vector.h"

#include <cstdint>

class CatchMark;
class VisionSource;

namespace zv
{
class Event;
class Object;
} // namespace zv

// Steps a threat stands still after a catch; the game over comes on the step after.
inline constexpr int32_t CATCH_STEPS = 10;

// The loop a threat walks, as the level checker follows it.
struct ThreatPatrol
{
    const zv::Vector* waypoints = nullptr; // cells; owned by the threat, valid while it lives
    int32_t length = 0;                    // 0 for one that never walks
    int32_t target = 0;                    // the waypoint it heads for
};

// An actor that catches the agent: what its vision source, its catch mark, the level checker,
// the playtester and the editor ask of it, whatever its kind. The catch itself lives here and is
// alike for every kind: the countdown, the sound "caught", the "!" above the actor, the game over.
// A kind implements the queries and calls stepCatch, watch and catchOnContact from its handler.
class Threat
{
public:
    Threat() = default;
    // Has the world remove the catch mark, if there is one.
    virtual ~Threat();
    Threat(const Threat&) = delete;
    Threat& operator=(const Threat&) = delete;

    // The game object that is this threat: its place, box and motion.
    virtual zv::Object& getBody() = 0;
    virtual const zv::Object& getBody() const = 0;
    // Its eye; null once something else has destroyed it.
    virtual VisionSource* getVisionSource() const = 0;
    // radians; where it looks
    virtual float getFacing() const = 0;
    // Whether walking into the agent (or his into it) catches him, besides being seen.
    virtual bool catchesByContact() const = 0;
    // The loop it walks; none for a threat that never walks.
    virtual ThreatPatrol getPatrol() const { return {}; }
    // Steps after which its place and gaze repeat, known in advance from its settings (1 for one
    // that never changes); 0 when only watching its walk tells.
    virtual int32_t getWatchPeriod() const { return 0; }

    // Starts (or restarts) the countdown to the game over, plays the sound "caught" and shows the
    // catch mark above the body until the threat goes.
    void catchPlayer();
    // steps; -1 while nothing is caught
    int32_t getCaughtCountdown() const { return m_caughtCountdown; }
    // The "!" shown since the catch; null before it.
    CatchMark* getCatchMark() const;

    // The threat that object is, or null.
    static Threat* of(zv::Object* object);
    static const Threat* of(const zv::Object* object);

protected:
    // The catch's part of a step: false while nothing is caught, so the threat goes on watching.
    // Otherwise it counts down with the body held still, then broadcasts the game over every step
    // until the level takes the threat away.
    bool stepCatch();
    // The sight test of the vision source; a catch when the agent is seen.
    void watch();
    // For a collision event: a catch when it is between the body and the agent and the kind
    // catches by contact.
    void catchOnContact(const zv::Event& event);

private:
    int32_t m_caughtCountdown = -1; // steps; -1 while nothing is caught
    zv::ObjectHandle m_catchMark;   // made at the first catch, removed with the threat
};
