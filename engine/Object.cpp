// SPDX-License-Identifier: MIT
#include "Object.h"

#include "ResourceManager.h"
#include "Sprite.h"
#include "WorldManager.h"

#include <cmath>

namespace zv
{

namespace
{

int32_t nextId = 0;

// Whether a place is the one already held; a coordinate that is not a number never is, as !=
// says.
bool samePlace(const Vector& a, const Vector& b)
{
    return a.x == b.x && a.y == b.y;
}

} // namespace

Object::Object() : m_id(nextId++)
{
    WorldManager& world = WorldManager::instance();
    m_handle = world.issueHandle(this);
    world.addObject(this);
}

Object::~Object()
{
    WorldManager& world = WorldManager::instance();
    world.removeObject(this);
    world.retireHandle(m_handle);
}

void Object::changed()
{
    if (m_worldSlot >= 0)
    {
        WorldManager::instance().refile(this);
    }
}

void Object::setAltitude(int32_t altitude)
{
    if (altitude != m_altitude)
    {
        drawingChanged();
    }
    m_altitude = altitude;
    if (m_worldSlot >= 0)
    {
        WorldManager::instance().noteAltitude(this);
    }
}

void Object::setFrameIndex(int32_t frameIndex)
{
    if (frameIndex != m_frameIndex)
    {
        drawingChanged();
    }
    m_frameIndex = frameIndex;
}

void Object::setDrawingTracked(bool tracked)
{
    if (tracked != m_drawingTracked)
    {
        m_drawingTracked = tracked;
        WorldManager::instance().noteTracking(this, tracked);
    }
}

void Object::setIgnoringEvents(bool ignoring)
{
    m_ignoringEvents = ignoring;
    if (m_worldSlot >= 0)
    {
        WorldManager::instance().noteListening(this);
    }
}

void Object::drawingChanged()
{
    WorldManager::instance().noteDrawing();
}

void Object::motionChanged()
{
    if (m_worldSlot >= 0)
    {
        WorldManager::instance().noteMotion(this);
    }
}

bool Object::isStill() const
{
    // A not-a-number place counts as moved by any sum; an endless direction times 0 is not a number.
    return m_speed == 0.0f && std::isfinite(m_direction.x) && std::isfinite(m_direction.y) &&
           !std::isnan(m_position.x) && !std::isnan(m_position.y) && (m_sprite == nullptr || m_frameCounter == -1);
}

void Object::setPosition(const Vector& position)
{
    // Set again where it stands (a standing guard's cone each step), it draws the same.
    if (!samePlace(position, m_position))
    {
        drawingChanged();
    }
    m_position = position;
    changed();
    motionChanged();
}

void Object::setSpeed(float speed)
{
    m_speed = speed;
    motionChanged();
}

void Object::setFrameCounter(int32_t frameCounter)
{
    m_frameCounter = frameCounter;
    motionChanged();
}

void Object::setSolidity(Solidity solidity)
{
    m_solidity = solidity;
    changed();
}

void Object::setBox(const Box& box)
{
    if (!samePlace(box.corner, m_box.corner) || !(box.width == m_box.width && box.height == m_box.height))
    {
        drawingChanged();
    }
    m_box = box;
    changed();
}

int Object::draw()
{
    if (m_sprite == nullptr || m_frameIndex < 0 || m_frameIndex >= m_sprite->getFrameCount())
    {
        return 0;
    }
    m_sprite->getFrame(m_frameIndex).draw(m_position, m_sprite->getColour());
    return 0;
}

int Object::handleEvent(const Event&)
{
    return 0;
}

void Object::setDirection(Vector direction)
{
    direction.normalise();
    m_direction = direction;
    motionChanged();
}

void Object::setVelocity(const Vector& velocity)
{
    m_speed = velocity.getMagnitude();
    setDirection(velocity);
}

int Object::setSprite(const std::string& label)
{
    Sprite* const sprite = ResourceManager::instance().findSprite(label);
    // The same sprite set again at its first frame (a standing agent's, each step) draws the same.
    if (sprite != m_sprite || m_frameIndex != 0)
    {
        drawingChanged();
    }
    m_sprite = sprite;
    m_frameIndex = 0;
    m_frameCounter = 0;
    motionChanged();
    if (m_sprite == nullptr)
    {
        setBox(Box(Vector(-0.5f, -0.5f), 1.0f, 1.0f));
        return -1;
    }
    const float width = static_cast<float>(m_sprite->getWidth());
    const float height = static_cast<float>(m_sprite->getHeight());
    setBox(Box(Vector(-width / 2.0f, -height / 2.0f), width, height));
    return 0;
}

void Object::advanceFrame()
{
    const int32_t slowdown = m_sprite->getSlowdown();
    const int32_t frames = m_sprite->getFrameCount();
    // A sprite file may give 0 for either; the frame then simply stays.
    if (slowdown <= 0 || frames <= 0)
    {
        return;
    }
    m_frameCounter = (m_frameCounter + 1) % slowdown;
    if (m_frameCounter == 0)
    {
        const int32_t next = (m_frameIndex + 1) % frames;
        if (next != m_frameIndex)
        {
            m_frameIndex = next;
            drawingChanged();
        }
    }
}

} // namespace zv
