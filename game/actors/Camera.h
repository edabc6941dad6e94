// SPDX-License-Identifier: MIT
#pragma once

#include "Object.h"
#include "ObjectHandle.h"
#include "Threat.h"

#include <cstdint>
#include <string>
#include <vector>

class Level;
class VisionSource;

inline constexpr char CAMERA_TYPE[] = "camera";
inline constexpr char CAMERA_SPRITE[] = "camera";
// The line of a camera block that sets its sweep: "sweep A B T".
inline constexpr char CAMERA_SWEEP_LINE[] = "sweep";
// steps: a minute each way is the longest sweep a camera takes
inline constexpr int32_t MAX_SWEEP_STEPS = 3000;

// A fixed watcher: it stands where its "pos" line puts it, solid like a wall, and its gaze sweeps
// at a steady rate between two facings, the short way round: T steps from A to B, T steps back,
// and so on. At the k-th step of the level (from 0) it looks at
//     A + d * s / T,  s = k mod 2T when that is at most T, else 2T - (k mod 2T),
// with d the turn from A to B the short way (exactly half a turn goes the way of growing angle:
// right, down, left, up), brought into [0, FULL_TURN). A == B is a camera that never turns; a
// camera without a "sweep" line looks up and never turns. Its vision source, a guard's cone and
// range, stands on its own cell. It catches by sight only: the agent walking into it is stopped
// as by a wall, and is not caught.
class Camera : public zv::Object, public Threat
{
public:
    // The camera answers for source from now on, as a guard does for its own.
    explicit Camera(VisionSource* source);
    // The entity reader's way to make one, for a "camera" block: its vision source first (as a
    // guard's), then the camera for it.
    static zv::Object* spawn(Level& level);
    // A "sweep" line's numbers for a camera spawn made: from, to, steps.
    static void setSpawnedSweep(zv::Object& camera, const std::vector<float>& values);
    // Reads a "sweep" line: A after its first space, B after its second, T after its third, each
    // read as a "pos" line's numbers are; A and B finite, T a whole number from 1 to
    // MAX_SWEEP_STEPS. Null when good, else why the line is ignored.
    static const char* readSweep(const std::string& line, std::vector<float>& values);
    ~Camera() override;

    int handleEvent(const zv::Event& event) override;

    // Facings in radians; steps from one to the other, at least 1.
    void setSweep(float from, float to, int32_t steps);
    // The facing at the k-th step since the level began (k from 0).
    float facingAt(int64_t step) const;

    float getFrom() const { return m_from; }
    float getTurn() const { return m_turn; }
    int32_t getSweepSteps() const { return m_sweepSteps; }
    int64_t getSweepStep() const { return m_sweepStep; }

    zv::Object& getBody() override { return *this; }
    const zv::Object& getBody() const override { return *this; }
    VisionSource* getVisionSource() const override;
    float getFacing() const override { return m_facing; }
    bool catchesByContact() const override { return false; }
    int32_t getWatchPeriod() const override;

private:
    void onStep();

    float m_from = 0.0f; // radians, in [0, FULL_TURN)
    float m_turn = 0.0f; // radians, the short way from the first facing to the second
    int32_t m_sweepSteps = 1;
    int64_t m_sweepStep = 0;                // steps watched so far
    float m_facing = 0.0f;                  // radians; the facing of the latest step
    VisionSource* m_visionSource = nullptr; // owned by the world; removed with the camera
    zv::ObjectHandle m_visionSourceHandle;  // tells whether m_visionSource still exists
};
