// SPDX-License-Identifier: MIT
#include "CatchMark.h"

#include "Colour.h"
#include "DisplayManager.h"
#include "GameManager.h"
#include "Sprite.h"
#include "Threat.h"
#include "WorldManager.h"

CatchMark::CatchMark(const Threat& owner) : m_owner(owner.getBody().getHandle())
{
    setTypeName(CATCH_MARK_TYPE);
    setSolidity(zv::Solidity::Ghost);
    setAltitude(zv::MAX_ALTITUDE);
    // One cell, so the draw pass finds it in view like any character.
    setBox(zv::Box(zv::Vector(0.0f, 0.0f), 1.0f, 1.0f));
}

const Threat* CatchMark::getOwner() const
{
    return Threat::of(zv::WorldManager::instance().find(m_owner));
}

zv::Vector CatchMark::getMarkPlace() const
{
    const Threat* owner = getOwner();
    if (owner == nullptr)
    {
        return getPosition();
    }
    const zv::Object& body = owner->getBody();
    const zv::Vector& at = body.getPosition();
    const zv::Sprite* sprite = body.getSprite();
    const int32_t width = sprite != nullptr ? sprite->getWidth() : 1;
    const int32_t height = sprite != nullptr ? sprite->getHeight() : 1;
    // A sprite's frame is centred on its object: the middle column of its top row, one row up.
    return {at.x - static_cast<float>(width) * 0.5f + static_cast<float>(width / 2),
            at.y - static_cast<float>(height) * 0.5f - 1.0f};
}

int CatchMark::draw()
{
    const Threat* owner = getOwner();
    if (owner == nullptr || owner->getCaughtCountdown() < 0)
    {
        return 0;
    }
    zv::DisplayManager::instance().drawCharacter(getMarkPlace(), CATCH_MARK_CHARACTER, zv::Colour::Red);
    return 0;
}
