// SPDX-License-Identifier: MIT
#include "CatchMark.h"

#include "Colour.h"
#include "DisplayManager.h"
#include "GameManager.h"
#include "Guard.h"
#include "Sprite.h"

CatchMark::CatchMark(Guard* owner) : m_owner(owner)
{
    setTypeName(CATCH_MARK_TYPE);
    setSolidity(zv::Solidity::Ghost);
    setAltitude(zv::MAX_ALTITUDE);
    // One cell, so the draw pass finds it in view like any character.
    setBox(zv::Box(zv::Vector(0.0f, 0.0f), 1.0f, 1.0f));
}

CatchMark::~CatchMark()
{
    if (m_owner != nullptr)
    {
        m_owner->forgetCatchMark(this);
    }
}

zv::Vector CatchMark::getMarkPlace() const
{
    if (m_owner == nullptr)
    {
        return getPosition();
    }
    const zv::Vector& at = m_owner->getPosition();
    const zv::Sprite* sprite = m_owner->getSprite();
    const int32_t width = sprite != nullptr ? sprite->getWidth() : 1;
    const int32_t height = sprite != nullptr ? sprite->getHeight() : 1;
    // A sprite's frame is centred on its object: the middle column of its top row, one row up.
    return {at.x - static_cast<float>(width) * 0.5f + static_cast<float>(width / 2),
            at.y - static_cast<float>(height) * 0.5f - 1.0f};
}

int CatchMark::draw()
{
    if (m_owner == nullptr || m_owner->getCaughtCountdown() < 0)
    {
        return 0;
    }
    zv::DisplayManager::instance().drawCharacter(getMarkPlace(), CATCH_MARK_CHARACTER, zv::Colour::Red);
    return 0;
}
