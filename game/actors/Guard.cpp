// SPDX-License-Identifier: MIT
#include "Guard.h"

#include "DisplayManager.h"
#include "EventCollision.h"
#include "EventStep.h"
#include "VisionSource.h"
#include "WorldManager.h"

#include <cmath>

namespace
{

constexpr float ACROSS_SPEED = 0.2f;   // cells per step
constexpr float VERTICAL_SPEED = 0.1f; // cells per step
// A guard counts as at a waypoint within this distance on both axes, in cells: a tenth of a
// cell, less a margin for rounding. A vertical step is a tenth too, so with the full tenth the
// rounding of the walked position decided whether a guard one step short had arrived, and
// vertical legs ended a step early or on time depending on where they lay.
constexpr float ARRIVAL_DISTANCE = 0.099f;
// Share of the remaining turn made each step.
constexpr double TURN_RATE = 0.1;

// Vision sources are drawn over the tiles and under the player and the guards.
constexpr int32_t VISION_ALTITUDE = 1;

} // namespace

zv::Object* Guard::spawn(Level& level)
{
    VisionSource* source = new VisionSource(&level);
    source->setRange(VISION_RANGE);
    source->setSolidity(zv::Solidity::Ghost);
    source->setAltitude(VISION_ALTITUDE);
    return new Guard(source);
}

int Guard::addSpawnedWaypoint(zv::Object& guard, const zv::Vector& point)
{
    // The spawn table gives this function only objects that spawn made.
    return static_cast<Guard&>(guard).addWaypoint(point);
}

Guard::Guard(VisionSource* source) : m_visionSource(source)
{
    setTypeName(GUARD_TYPE);
    // Drawn from its sprite alone.
    setDrawingTracked(true);
    setSprite(GUARD_SPRITE);
    // Integer halves of the window: where a guard stands until its "pos" line places it.
    const zv::DisplayManager& display = zv::DisplayManager::instance();
    setPosition(zv::Vector(static_cast<float>(display.getColumns() / 2), static_cast<float>(display.getRows() / 2)));
    if (m_visionSource != nullptr)
    {
        m_visionSourceHandle = m_visionSource->getHandle();
    }
}

Guard::~Guard()
{
    if (VisionSource* source = getVisionSource())
    {
        // Inert from now on, and deleted by the world like every object: at the end of this
        // step, or by the shut-down that is deleting this guard.
        source->setLevel(nullptr);
        zv::WorldManager::instance().scheduleRemoval(source);
    }
}

VisionSource* Guard::getVisionSource() const
{
    return zv::WorldManager::instance().find(m_visionSourceHandle) != nullptr ? m_visionSource : nullptr;
}

int Guard::addWaypoint(const zv::Vector& waypoint)
{
    if (m_pathLength == MAX_WAYPOINTS)
    {
        return -1;
    }
    m_path[static_cast<size_t>(m_pathLength)] = waypoint;
    ++m_pathLength;
    return 0;
}

int Guard::handleEvent(const zv::Event& event)
{
    const std::string& type = event.getTypeName();
    if (type == zv::STEP_EVENT)
    {
        onStep();
        return 1;
    }
    if (type == zv::COLLISION_EVENT)
    {
        catchOnContact(event);
    }
    return 0;
}

void Guard::onStep()
{
    if (!stepCatch())
    {
        patrol();
    }
}

void Guard::patrol()
{
    const zv::Vector& position = getPosition();
    // Without waypoints there is nowhere to walk; the guard still turns, watches and catches.
    if (m_pathLength > 0)
    {
        const zv::Vector& waypoint = m_path[static_cast<size_t>(m_targetWaypoint)];
        if (std::fabs(position.x - waypoint.x) <= ARRIVAL_DISTANCE &&
            std::fabs(position.y - waypoint.y) <= ARRIVAL_DISTANCE)
        {
            startNextLeg();
        }
    }

    VisionSource* source = getVisionSource();
    if (source != nullptr)
    {
        source->setPosition(zv::Vector(position.x, position.y - 1.0f));
        source->setFacing(m_facing);
    }

    // No wrap-around: the gaze sweeps through every angle between the two.
    const float remaining = m_targetFacing - m_facing;
    m_facing = static_cast<float>(static_cast<double>(m_facing) + static_cast<double>(remaining) * TURN_RATE);

    watch();
}

void Guard::startNextLeg()
{
    const int32_t next = (m_targetWaypoint + 1) % m_pathLength;
    // The leg runs from waypoint to waypoint, not from where the guard actually stands.
    const zv::Vector leg = m_path[static_cast<size_t>(next)] - m_path[static_cast<size_t>(m_targetWaypoint)];
    float speed = VERTICAL_SPEED;
    if (std::fabs(leg.x) > std::fabs(leg.y))
    {
        m_targetFacing = leg.x > 0.0f ? ANGLE_RIGHT : ANGLE_LEFT;
        speed = ACROSS_SPEED;
    }
    else
    {
        // A tie counts as vertical.
        m_targetFacing = leg.y > 0.0f ? ANGLE_DOWN : ANGLE_UP;
    }
    setDirection(leg);
    setSpeed(speed);
    m_targetWaypoint = next;
}
