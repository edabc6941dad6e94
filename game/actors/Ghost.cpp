// SPDX-License-Identifier: MIT
#include "Ghost.h"

#include "Colour.h"
#include "EventStep.h"
#include "Frame.h"
#include "ObjectList.h"
#include "Player.h"
#include "ResourceManager.h"
#include "Sprite.h"
#include "WorldManager.h"

namespace
{

bool shown = false;

// Whether the ghost, placed at where, would meet what stops the agent: walls and guards, not the
// agent itself.
bool isBlockedAt(const zv::Object& ghost, const zv::Vector& where)
{
    const zv::ObjectList hits = zv::WorldManager::instance().collisionsAt(&ghost, where);
    for (const zv::Object* hit : hits)
    {
        if (hit->getSolidity() == zv::Solidity::Blocking && hit->getTypeName() != PLAYER_TYPE)
        {
            return true;
        }
    }
    return false;
}

} // namespace

bool Ghost::isShown()
{
    return shown;
}

void Ghost::setShown(bool on)
{
    shown = on;
}

Ghost::Ghost(const std::vector<uint8_t>& moves, const zv::Vector& start) : m_moves(moves)
{
    setTypeName(GHOST_TYPE);
    // The agent's box, so that walls stop it where they stopped the agent.
    setSprite(PLAYER_SPRITE);
    setSolidity(zv::Solidity::Ghost);
    setAltitude(GHOST_ALTITUDE);
    setPosition(start);
}

int Ghost::handleEvent(const zv::Event& event)
{
    if (event.getTypeName() != zv::STEP_EVENT)
    {
        return 0;
    }
    walk();
    return 1;
}

void Ghost::walk()
{
    if (m_step >= static_cast<int32_t>(m_moves.size()))
    {
        setVelocity(zv::Vector());
        return;
    }
    const zv::Vector wanted = stepForMoves(m_moves[static_cast<size_t>(m_step)]);
    ++m_step;
    // As the agent steers: each axis tested from the current place; then, as the world refuses
    // the agent a move into a blocking object, the two together.
    const zv::Vector& position = getPosition();
    float across = wanted.x;
    float vertical = wanted.y;
    if (across != 0.0f && isBlockedAt(*this, zv::Vector(position.x + across, position.y)))
    {
        across = 0.0f;
    }
    if (vertical != 0.0f && isBlockedAt(*this, zv::Vector(position.x, position.y + vertical)))
    {
        vertical = 0.0f;
    }
    if (across != 0.0f && vertical != 0.0f &&
        isBlockedAt(*this, zv::Vector(position.x + across, position.y + vertical)))
    {
        across = 0.0f;
        vertical = 0.0f;
    }
    setVelocity(zv::Vector(across, vertical));
}

int Ghost::draw()
{
    const zv::Sprite* sprite = getSprite();
    if (shown && sprite != nullptr && sprite->getFrameCount() > 0)
    {
        sprite->getFrame(0).draw(getPosition(), zv::Colour::Blue);
    }
    return 0;
}
