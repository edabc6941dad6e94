// SPDX-License-Identifier: MIT
#pragma once

#include "Object.h"
#include "ObjectHandle.h"
#include "Threat.h"
#include "Vector.h"

#include <array>
#include <cstdint>

class Level;
class VisionSource;

inline constexpr char GUARD_TYPE[] = "guard";
inline constexpr char GUARD_SPRITE[] = "guard";
inline constexpr int32_t MAX_WAYPOINTS = 50;

// Walks a looping patrol path, turns its gaze toward where it walks, carries its vision source
// one row above itself and catches the agent by sight or by contact.
class Guard : public zv::Object, public Threat
{
public:
    // The guard answers for source from now on: it moves and turns it, and has the world remove
    // it when the guard goes.
    explicit Guard(VisionSource* source);
    // The entity reader's way to make one, for a "guard" block: its vision source first (range
    // 5, a ghost at altitude 1, linked to the level), then the guard for it.
    static zv::Object* spawn(Level& level);
    // A "path" point for a guard that spawn made: addWaypoint's result.
    static int addSpawnedWaypoint(zv::Object& guard, const zv::Vector& point);
    // Makes the vision source inert and schedules its removal with the world, which deletes it;
    // the catch mark goes the same way (Threat).
    ~Guard() override;

    int handleEvent(const zv::Event& event) override;

    // Appends a patrol waypoint; -1 when the path already holds MAX_WAYPOINTS.
    int addWaypoint(const zv::Vector& waypoint);

    const std::array<zv::Vector, MAX_WAYPOINTS>& getPath() const { return m_path; }
    int32_t getPathLength() const { return m_pathLength; }
    int32_t getTargetWaypoint() const { return m_targetWaypoint; }
    float getTargetFacing() const { return m_targetFacing; }
    float getFacing() const override { return m_facing; }
    void setFacing(float facing) { m_facing = facing; }
    // The source given to the constructor; null once something else has destroyed it.
    VisionSource* getVisionSource() const override;

    zv::Object& getBody() override { return *this; }
    const zv::Object& getBody() const override { return *this; }
    bool catchesByContact() const override { return true; }
    ThreatPatrol getPatrol() const override { return {m_path.data(), m_pathLength, m_targetWaypoint}; }

private:
    void onStep();
    // Patrol and watch: arrival and next leg, the source following, the turn, the sight test.
    void patrol();
    // At a waypoint: heads for the next one, along the leg between the two waypoints.
    void startNextLeg();

    std::array<zv::Vector, MAX_WAYPOINTS> m_path; // cells
    int32_t m_pathLength = 0;
    int32_t m_targetWaypoint = 0;
    float m_targetFacing = 0.0f;            // radians
    float m_facing = 0.0f;                  // radians; 0 faces right
    VisionSource* m_visionSource = nullptr; // owned by the world; removed with the guard
    zv::ObjectHandle m_visionSourceHandle;  // tells whether m_visionSource still exists
};
