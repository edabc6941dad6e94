// SPDX-License-Identifier: MIT
#include "Camera.h"

#include "DisplayManager.h"
#include "EventStep.h"
#include "VisionSource.h"
#include "WorldManager.h"

#include <cmath>
#include <cstdlib>

namespace
{

// Vision sources are drawn over the tiles and under the actors, as a guard's.
constexpr int32_t VISION_ALTITUDE = 1;

// Into [0, FULL_TURN), where the cone test expects a facing.
double wrapped(double angle)
{
    const double full = static_cast<double>(FULL_TURN);
    double turned = std::fmod(angle, full);
    if (turned < 0.0)
    {
        turned += full;
    }
    return turned >= full ? 0.0 : turned;
}

// The number after the field-th space of line (from 1), as a "pos" line's numbers are read.
bool readField(const std::string& line, int field, float& value)
{
    size_t at = std::string::npos;
    for (int k = 0; k < field; ++k)
    {
        at = line.find(' ', at == std::string::npos ? 0 : at + 1);
        if (at == std::string::npos)
        {
            return false;
        }
    }
    const char* begin = line.c_str() + at + 1;
    char* end = nullptr;
    const float number = std::strtof(begin, &end);
    if (end == begin || !std::isfinite(number))
    {
        return false;
    }
    value = number;
    return true;
}

} // namespace

zv::Object* Camera::spawn(Level& level)
{
    VisionSource* source = new VisionSource(&level);
    source->setRange(VISION_RANGE);
    source->setSolidity(zv::Solidity::Ghost);
    source->setAltitude(VISION_ALTITUDE);
    return new Camera(source);
}

const char* Camera::readSweep(const std::string& line, std::vector<float>& values)
{
    float from = 0.0f;
    float to = 0.0f;
    float steps = 0.0f;
    if (!readField(line, 1, from) || !readField(line, 2, to) || !readField(line, 3, steps))
    {
        return "expected \"sweep\", two facings in radians and the steps from one to the other, each after a "
               "single space";
    }
    if (steps != std::floor(steps) || steps < 1.0f || steps > static_cast<float>(MAX_SWEEP_STEPS))
    {
        return "the steps from one facing to the other must be a whole number from 1 to 3000";
    }
    values = {from, to, steps};
    return nullptr;
}

void Camera::setSpawnedSweep(zv::Object& camera, const std::vector<float>& values)
{
    // The spawn table gives this function only objects that spawn made, and numbers readSweep took.
    static_cast<Camera&>(camera).setSweep(values[0], values[1], static_cast<int32_t>(values[2]));
}

Camera::Camera(VisionSource* source) : m_visionSource(source)
{
    setTypeName(CAMERA_TYPE);
    // Drawn from its sprite alone.
    setDrawingTracked(true);
    setSprite(CAMERA_SPRITE);
    // Where a guard stands until its "pos" line places it, and looking the way a new source does.
    const zv::DisplayManager& display = zv::DisplayManager::instance();
    setPosition(zv::Vector(static_cast<float>(display.getColumns() / 2), static_cast<float>(display.getRows() / 2)));
    setSweep(ANGLE_UP, ANGLE_UP, 1);
    if (m_visionSource != nullptr)
    {
        m_visionSourceHandle = m_visionSource->getHandle();
    }
}

Camera::~Camera()
{
    if (VisionSource* source = getVisionSource())
    {
        source->setLevel(nullptr);
        zv::WorldManager::instance().scheduleRemoval(source);
    }
}

VisionSource* Camera::getVisionSource() const
{
    return zv::WorldManager::instance().find(m_visionSourceHandle) != nullptr ? m_visionSource : nullptr;
}

void Camera::setSweep(float from, float to, int32_t steps)
{
    const double full = static_cast<double>(FULL_TURN);
    const double start = wrapped(static_cast<double>(from));
    double turn = wrapped(static_cast<double>(to) - start);
    // The short way; exactly half a turn goes on with growing angle.
    if (turn > full / 2.0)
    {
        turn -= full;
    }
    m_from = static_cast<float>(start);
    m_turn = static_cast<float>(turn);
    m_sweepSteps = steps < 1 ? 1 : steps;
    m_facing = facingAt(m_sweepStep);
}

float Camera::facingAt(int64_t step) const
{
    if (m_turn == 0.0f)
    {
        return m_from;
    }
    const int64_t period = 2 * static_cast<int64_t>(m_sweepSteps);
    const int64_t phase = ((step % period) + period) % period;
    const int64_t along = phase <= m_sweepSteps ? phase : period - phase;
    const double angle = static_cast<double>(m_from) +
                         static_cast<double>(m_turn) * static_cast<double>(along) / static_cast<double>(m_sweepSteps);
    return static_cast<float>(wrapped(angle));
}

int32_t Camera::getWatchPeriod() const
{
    return m_turn == 0.0f ? 1 : 2 * m_sweepSteps;
}

int Camera::handleEvent(const zv::Event& event)
{
    if (event.getTypeName() == zv::STEP_EVENT)
    {
        onStep();
        return 1;
    }
    // Touching catches nobody: a camera catches by sight only.
    return 0;
}

void Camera::onStep()
{
    if (stepCatch())
    {
        return;
    }
    m_facing = facingAt(m_sweepStep);
    if (VisionSource* source = getVisionSource())
    {
        source->setPosition(getPosition());
        source->setFacing(m_facing);
    }
    watch();
    ++m_sweepStep;
}
