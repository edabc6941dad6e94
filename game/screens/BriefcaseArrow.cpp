// SPDX-License-Identifier: MIT
#include "BriefcaseArrow.h"

#include "DisplayManager.h"
#include "EventStep.h"
#include "GameManager.h"
#include "Goal.h"
#include "Level.h"
#include "Sprite.h"
#include "WorldManager.h"

#include <algorithm>
#include <cmath>

namespace
{

// Points the player at the nearest goal object while none is in view. The step handler and draw
// run the same aim computation: draw keeps what it showed, and each step compares a fresh result
// with that and reports a changed drawing only when they differ. One switch for the whole game,
// off until setShown turns it on, makes aim fail for every arrow.
bool shown = false;

// The cells its sprite covers, centred on it as frames are drawn; its box without a sprite (the
// goal's box is where it is touched, not what shows).
zv::Box pictureOf(const zv::Object& object)
{
    const zv::Sprite* sprite = object.getSprite();
    if (sprite == nullptr)
    {
        return object.getWorldBox();
    }
    const auto width = static_cast<float>(sprite->getWidth());
    const auto height = static_cast<float>(sprite->getHeight());
    const zv::Vector& at = object.getPosition();
    // The position is the sprite's middle: at x 10 and 3 cells wide, the box runs from 8.5 to
    // 11.5.
    return {zv::Vector(at.x - width * 0.5f, at.y - height * 0.5f), width, height};
}

// Some of the box shows: one only touching the view's edge is out of sight.
bool inSight(const zv::Box& box, const zv::Box& view)
{
    return box.corner.x < view.corner.x + view.width && view.corner.x < box.corner.x + box.width &&
           box.corner.y < view.corner.y + view.height && view.corner.y < box.corner.y + box.height;
}

} // namespace

bool BriefcaseArrow::isShown()
{
    return shown;
}

void BriefcaseArrow::setShown(bool on)
{
    shown = on;
}

BriefcaseArrow::BriefcaseArrow(const Level& level) : m_level(level.getHandle())
{
    setTypeName(BRIEFCASE_ARROW_TYPE);
    setSolidity(zv::Solidity::Ghost);
    setAltitude(zv::MAX_ALTITUDE);
    setDrawingTracked(true);
}

int BriefcaseArrow::handleEvent(const zv::Event& event)
{
    if (event.getTypeName() != zv::STEP_EVENT)
    {
        return 0;
    }
    ArrowAim now;
    const bool shows = aim(now);
    // Cell and glyph count only while the arrow shows. When aim fails it leaves now at its
    // defaults, and comparing those with the last aim drawn would redraw for nothing.
    if (shows != m_drawn || (shows && (now.cell != m_drawnAim.cell || now.glyph != m_drawnAim.glyph)))
    {
        drawingChanged();
    }
    return 0;
}

bool BriefcaseArrow::aim(ArrowAim& aim) const
{
    const zv::WorldManager& world = zv::WorldManager::instance();
    // A level that is gone gives null here, and aim fails instead of reading its entities.
    const auto* level = dynamic_cast<const Level*>(world.find(m_level));
    if (!shown || level == nullptr)
    {
        return false;
    }
    const zv::Box& view = world.getView();
    const zv::Vector middle(view.corner.x + view.width * 0.5f, view.corner.y + view.height * 0.5f);
    const zv::Object* nearest = nullptr;
    float nearestDistance = 0.0f;
    for (const zv::Object* entity : level->getEntities())
    {
        if (entity->getTypeName() != GOAL_TYPE)
        {
            continue;
        }
        // One briefcase in sight is enough to find the way.
        if (inSight(pictureOf(*entity), view))
        {
            // The caller's aim is written only on success, so an early return leaves it as it was;
            // callers must go by the result.
            return false;
        }
        const float distance = (entity->getPosition() - middle).getMagnitude();
        // At equal distances the first in the level's order stays, so the arrow does not flip
        // between two goals.
        if (nearest == nullptr || distance < nearestDistance)
        {
            nearest = entity;
            nearestDistance = distance;
        }
    }
    if (nearest == nullptr)
    {
        return false;
    }
    // Where the line from the middle leaves the box of cell centres just inside the edge.
    const zv::Vector toward = nearest->getPosition() - middle;
    // With an 80 by 24 view at the origin, the middle is (40, 12) and the halves are 39.5 and
    // 11.5. A goal at (140, 22) lies (100, 10) away: alongX is 0.395 and alongY 1.15, so the side
    // edge is met first, and the arrow is '>' at cell (79, 15).
    const float halfWidth = view.width * 0.5f - 0.5f;
    const float halfHeight = view.height * 0.5f - 0.5f;
    // Infinity for an axis without any offset leaves the choice to the other axis and avoids
    // dividing by zero.
    const float alongX = toward.x != 0.0f ? halfWidth / std::fabs(toward.x) : INFINITY;
    const float alongY = toward.y != 0.0f ? halfHeight / std::fabs(toward.y) : INFINITY;
    const bool sideways = alongX <= alongY;
    const float along = std::min(alongX, alongY);
    // The clamp keeps the cell inside the view should rounding push the product past its edge.
    const float x =
        std::clamp(std::floor(middle.x + toward.x * along), view.corner.x, view.corner.x + view.width - 1.0f);
    const float y =
        std::clamp(std::floor(middle.y + toward.y * along), view.corner.y, view.corner.y + view.height - 1.0f);
    aim.cell = zv::Vector(x, y);
    aim.glyph = sideways ? (toward.x > 0.0f ? '>' : '<') : (toward.y > 0.0f ? 'v' : '^');
    return true;
}

int BriefcaseArrow::draw()
{
    // Stored even when nothing is drawn: the next step needs it to notice an arrow that appears or
    // goes.
    m_drawn = aim(m_drawnAim);
    if (m_drawn)
    {
        zv::DisplayManager::instance().drawCharacter(m_drawnAim.cell, m_drawnAim.glyph, zv::Colour::Yellow);
    }
    return 0;
}
