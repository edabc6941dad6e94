// SPDX-License-Identifier: MIT
#pragma once

#include "Box.h"
#include "ObjectHandle.h"
#include "Vector.h"

#include <cstdint>
#include <string>

namespace zv
{

class Event;
class Sprite;

// Collision class of an object.
enum class Solidity : int32_t
{
    Blocking = 0, // collides, and refuses moves of other blocking objects into it
    Touching = 1, // collides (both sides get events) but never blocks
    Ghost = 2,    // never collides
};

// Base of everything in the world. Constructing one enters it into the world's object list,
// destroying it takes it out; only the world manager deletes objects.
class Object
{
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Draws the current sprite frame centred on the position; always 0.
    virtual int draw();
    // 1 when the event was acted on, else 0; the base ignores everything.
    virtual int handleEvent(const Event& event);

    int32_t getId() const { return m_id; }
    // What to keep of an object that may go first: WorldManager::find gives it back while it exists.
    ObjectHandle getHandle() const { return m_handle; }
    const std::string& getTypeName() const { return m_typeName; }
    void setTypeName(const std::string& typeName) { m_typeName = typeName; }

    const Vector& getPosition() const { return m_position; }
    // Stores the place only: no collision, boundary or view handling (see WorldManager::moveObject).
    void setPosition(const Vector& position);

    int32_t getAltitude() const { return m_altitude; }
    void setAltitude(int32_t altitude);
    Solidity getSolidity() const { return m_solidity; }
    void setSolidity(Solidity solidity);
    bool isSolid() const { return m_solidity == Solidity::Blocking || m_solidity == Solidity::Touching; }

    const Vector& getDirection() const { return m_direction; }
    void setDirection(Vector direction);
    float getSpeed() const { return m_speed; }
    void setSpeed(float speed);
    // Direction becomes velocity scaled to unit length, speed its length.
    void setVelocity(const Vector& velocity);
    Vector getVelocity() const { return m_direction * m_speed; }

    // Takes the loaded sprite of that label and a box of its size centred on the position;
    // -1 (no sprite, a 1 x 1 centred box) when no sprite has the label.
    int setSprite(const std::string& label);
    Sprite* getSprite() const { return m_sprite; }
    int32_t getFrameIndex() const { return m_frameIndex; }
    void setFrameIndex(int32_t frameIndex);
    // -1 freezes the animation.
    int32_t getFrameCounter() const { return m_frameCounter; }
    void setFrameCounter(int32_t frameCounter);
    // One step of animation: advances the frame once every slowdown steps.
    void animate()
    {
        if (m_sprite != nullptr && m_frameCounter != -1)
        {
            advanceFrame();
        }
    }

    const Box& getBox() const { return m_box; }
    void setBox(const Box& box);
    // Whether the world's update would neither move nor animate it: no speed, a direction and a
    // place for which the move's sum gives the place back, and no running animation.
    bool isStill() const;
    // The box with its corner moved by the position.
    Box getWorldBox() const { return m_box.movedBy(m_position); }
    Box getWorldBoxAt(const Vector& where) const { return m_box.movedBy(where); }

    // Whether draw() draws only what the world hears change (the place, box, sprite, frame and
    // altitude) and what the object reports with drawingChanged(). While every live object's
    // drawing is tracked and nothing changed, the game's loop keeps the frame on screen without
    // a draw pass. Off unless set: an object that may draw anything else is drawn every pass.
    bool isDrawingTracked() const { return m_drawingTracked; }
    void setDrawingTracked(bool tracked);

    // For an object whose handleEvent() is the base one, which ignores every event: broadcasts
    // pass it over (most of a level's objects are tiles). An event sent to it directly, as a
    // collision is, still reaches it.
    bool isIgnoringEvents() const { return m_ignoringEvents; }
    void setIgnoringEvents(bool ignoring);

protected:
    // Tells the world that what draw() draws changed, for state the world does not see.
    void drawingChanged();

private:
    friend class WorldManager; // keeps the bookkeeping fields below

    void advanceFrame();
    // Tells the world that the world box or the solidity changed, while the object is in it.
    void changed();
    // Tells the world that what isStill() says may have changed, while the object is in it.
    void motionChanged();

    int32_t m_altitude = 2;
    int32_t m_id = 0;
    ObjectHandle m_handle;
    std::string m_typeName;
    Vector m_position;    // cells
    Vector m_direction;   // unit length or zero
    float m_speed = 0.0f; // cells per step
    Solidity m_solidity = Solidity::Blocking;
    Sprite* m_sprite = nullptr; // borrowed from the ResourceManager
    int32_t m_frameIndex = 0;
    int32_t m_frameCounter = 0; // steps
    Box m_box{Vector(1.0f, 1.0f), 1.0f, 1.0f};

    // The world's bookkeeping: the object's slot in the world's list (-1 when not in it), the
    // buckets of the world's grid of solid objects it is filed under (first > last when none),
    // whether it is filed with the objects the grid cannot hold, the last search that met it,
    // and the removal list it was last scheduled in.
    int32_t m_worldSlot = -1;
    int32_t m_bucketFirstX = 0;
    int32_t m_bucketLastX = -1;
    int32_t m_bucketFirstY = 0;
    int32_t m_bucketLastY = -1;
    bool m_unbucketed = false;
    uint32_t m_searchMark = 0;
    uint64_t m_removalRound = 0;
    bool m_drawingTracked = false;
    bool m_ignoringEvents = false;
};

} // namespace zv
