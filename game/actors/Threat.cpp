// SPDX-License-Identifier: MIT
#include "Threat.h"

#include "CatchMark.h"
#include "EventCollision.h"
#include "EventGameover.h"
#include "GameAudio.h"
#include "Player.h"
#include "VisionSource.h"
#include "WorldManager.h"

namespace
{

// Runs the catch that ends the game, whatever the kind of threat. A sighting in watch or a touch
// in catchOnContact leads to catchPlayer, which sets the countdown that stepCatch then works off.
// A handler should ask stepCatch first and go on to watch only when it returns false, since
// another catchPlayer sets the countdown back to its start.
bool isPlayer(const zv::Object* object)
{
    return object != nullptr && object->getTypeName() == PLAYER_TYPE;
}

} // namespace

Threat::~Threat()
{
    if (CatchMark* mark = getCatchMark())
    {
        // Drawn no more without its threat; the world deletes it at the end of the step.
        zv::WorldManager::instance().scheduleRemoval(mark);
    }
}

Threat* Threat::of(zv::Object* object)
{
    // Threat does not derive from zv::Object, so this casts across the actor's bases at run time;
    // null gives null.
    return dynamic_cast<Threat*>(object);
}

const Threat* Threat::of(const zv::Object* object)
{
    return dynamic_cast<const Threat*>(object);
}

CatchMark* Threat::getCatchMark() const
{
    return static_cast<CatchMark*>(zv::WorldManager::instance().find(m_catchMark));
}

void Threat::catchPlayer()
{
    m_caughtCountdown = CATCH_STEPS;
    playSound(CAUGHT_SOUND, false);
    CatchMark* mark = getCatchMark();
    if (mark == nullptr)
    {
        mark = new CatchMark(*this);
        // Held as a handle and looked up on each use, so a repeated catch reuses the mark while
        // the world still finds it.
        m_catchMark = mark->getHandle();
    }
    mark->setPosition(mark->getMarkPlace());
}

bool Threat::stepCatch()
{
    if (m_caughtCountdown < 0)
    {
        return false;
    }
    // From 10, ten calls bring the countdown to 0; the eleventh is the first to broadcast.
    if (m_caughtCountdown > 0)
    {
        --m_caughtCountdown;
        getBody().setVelocity(zv::Vector(0.0f, 0.0f));
        if (CatchMark* mark = getCatchMark())
        {
            // The catching step may still have moved the body.
            mark->setPosition(mark->getMarkPlace());
        }
    }
    else
    {
        // Repeats every step until the level takes the threat away.
        zv::WorldManager::instance().broadcast(EventGameover());
    }
    return true;
}

void Threat::watch()
{
    const VisionSource* source = getVisionSource();
    if (source != nullptr && source->seesPlayer())
    {
        catchPlayer();
    }
}

void Threat::catchOnContact(const zv::Event& event)
{
    const auto* collision = dynamic_cast<const zv::EventCollision*>(&event);
    if (catchesByContact() && collision != nullptr &&
        (isPlayer(collision->getMover()) || isPlayer(collision->getOther())))
    {
        catchPlayer();
    }
}
