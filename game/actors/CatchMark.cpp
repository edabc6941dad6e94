// SPDX-License-Identifier: MIT
#include "CatchMark.h"

#include "Colour.h"
#include "DisplayManager.h"
#include "GameManager.h"
#include "Sprite.h"
#include "Threat.h"
#include "WorldManager.h"

#include <algorithm>

namespace
{

bool blinking = true;

} // namespace

bool CatchMark::isBlinking()
{
    return blinking;
}

void CatchMark::setBlinking(bool on)
{
    blinking = on;
}

CatchMark::CatchMark(const Threat& owner) : m_owner(owner.getBody().getHandle())
{
    setTypeName(CATCH_MARK_TYPE);
    setSolidity(zv::Solidity::Ghost);
    setAltitude(zv::MAX_ALTITUDE);
    // Its cell and the threat's sprite below it, so the draw pass finds it whenever either is in
    // view: the blink is drawn over the threat.
    const zv::Sprite* sprite = owner.getBody().getSprite();
    const int32_t width = sprite != nullptr ? sprite->getWidth() : 1;
    const int32_t height = sprite != nullptr ? sprite->getHeight() : 1;
    setBox(zv::Box(zv::Vector(-static_cast<float>(width / 2), 0.0f), static_cast<float>(std::max(width, 1)),
                   static_cast<float>(height + 1)));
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

bool CatchMark::isLit() const
{
    const Threat* owner = getOwner();
    if (!blinking || owner == nullptr || owner->getCaughtCountdown() < 0)
    {
        return false;
    }
    const int32_t since = CATCH_STEPS - owner->getCaughtCountdown();
    return (since / CATCH_BLINK_STEPS) % 2 == 0;
}

int CatchMark::draw()
{
    const Threat* owner = getOwner();
    if (owner == nullptr || owner->getCaughtCountdown() < 0)
    {
        return 0;
    }
    const bool lit = isLit();
    const zv::Object& body = owner->getBody();
    const zv::Sprite* sprite = body.getSprite();
    if (lit && sprite != nullptr && body.getFrameIndex() >= 0 && body.getFrameIndex() < sprite->getFrameCount())
    {
        // The same characters in the same cells: only the colour changes.
        sprite->getFrame(body.getFrameIndex()).draw(body.getPosition(), zv::Colour::White);
    }
    zv::DisplayManager::instance().drawCharacter(getMarkPlace(), CATCH_MARK_CHARACTER,
                                                 lit ? zv::Colour::Yellow : zv::Colour::Red);
    return 0;
}
