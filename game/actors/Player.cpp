// SPDX-License-Identifier: MIT
#include "Player.h"

#include "Course.h"
#include "EventKeyboard.h"
#include "EventStep.h"
#include "GameActions.h"
#include "GameAudio.h"
#include "InputManager.h"
#include "Level.h"
#include "ObjectList.h"
#include "Recording.h"
#include "WorldManager.h"

zv::Object* Player::spawn(Level& level)
{
    auto* player = new Player();
    player->m_level = &level;
    return player;
}

namespace
{

constexpr double STEP_UNIT = 0.1; // cells per step up or down; twice that across

// Whether object, placed at where, would overlap a blocking object.
bool isBlockedAt(const zv::Object& object, const zv::Vector& where)
{
    const zv::ObjectList hits = zv::WorldManager::instance().collisionsAt(&object, where);
    for (const zv::Object* hit : hits)
    {
        if (hit->getSolidity() == zv::Solidity::Blocking)
        {
            return true;
        }
    }
    return false;
}

} // namespace

Player::Player()
{
    setSprite(WALK_SPRITE);
    setTypeName(PLAYER_TYPE);
    // Drawn from its sprite alone.
    setDrawingTracked(true);
    // A key pressed before this agent existed (through the name screen, or held across a catch
    // or a restart) steers it from its first step. The input manager's record is of presses and
    // releases it passed on, so a key held while the focus came back still needs a new press.
    const zv::InputManager& input = zv::InputManager::instance();
    for (int32_t key = 0; key < zv::MAX_KEY_CODES; ++key)
    {
        if (input.isKeyHeld(key))
        {
            m_keysHeld[key] = true;
        }
    }
}

Player::~Player()
{
    stopSound(STEP_SOUND);
}

int Player::handleEvent(const zv::Event& event)
{
    const std::string& type = event.getTypeName();
    if (type == zv::KEYBOARD_EVENT)
    {
        onKeyboard(event);
        return 1;
    }
    if (type == zv::STEP_EVENT)
    {
        steer();
        return 1;
    }
    return 0;
}

void Player::onKeyboard(const zv::Event& event)
{
    const auto* keyboard = dynamic_cast<const zv::EventKeyboard*>(&event);
    if (keyboard == nullptr)
    {
        return;
    }
    if (keyboard->getAction() == zv::KeyboardAction::Pressed)
    {
        m_keysHeld[keyboard->getKey()] = true;
    }
    else if (keyboard->getAction() == zv::KeyboardAction::Released)
    {
        m_keysHeld[keyboard->getKey()] = false;
    }
}

bool Player::isKeyHeld(int32_t key) const
{
    const auto found = m_keysHeld.find(key);
    return found != m_keysHeld.end() && found->second;
}

bool Player::isActionHeld(GameAction action) const
{
    const zv::ActionBinding* binding = gameActions().find(static_cast<zv::ActionId>(action));
    if (binding == nullptr)
    {
        return false;
    }
    for (const int32_t key : binding->keys)
    {
        if (key != zv::NO_KEY && isKeyHeld(key))
        {
            return true;
        }
    }
    return false;
}

uint8_t Player::getHeldMoves() const
{
    struct MoveAction
    {
        GameAction action;
        uint8_t bit;
    };
    static constexpr MoveAction MOVES[] = {{GameAction::MoveUp, MOVE_UP},
                                           {GameAction::MoveLeft, MOVE_LEFT},
                                           {GameAction::MoveDown, MOVE_DOWN},
                                           {GameAction::MoveRight, MOVE_RIGHT}};
    uint8_t moves = 0;
    for (const MoveAction& move : MOVES)
    {
        if (isActionHeld(move.action))
        {
            moves |= move.bit;
        }
    }
    return moves;
}

zv::Vector stepForMoves(uint8_t moves)
{
    // Opposite moves cancel: left sets -1 and right adds 1; up sets -1 and down adds 1.
    int32_t x = (moves & MOVE_LEFT) != 0 ? -1 : 0;
    x += (moves & MOVE_RIGHT) != 0 ? 1 : 0;
    int32_t y = (moves & MOVE_UP) != 0 ? -1 : 0;
    y += (moves & MOVE_DOWN) != 0 ? 1 : 0;
    return zv::Vector(static_cast<float>(2.0 * x * STEP_UNIT), static_cast<float>(y * STEP_UNIT));
}

void Player::steer()
{
    const uint8_t held = getHeldMoves();
    Course* course = m_level != nullptr ? m_level->getCourse() : nullptr;
    const zv::Vector wanted = stepForMoves(course != nullptr ? course->steerMoves(held) : held);
    float across = wanted.x;
    float vertical = wanted.y;
    // Both tests start from the current place, so a blocked axis drops out and the other stays.
    const zv::Vector& position = getPosition();
    if (across != 0.0f && isBlockedAt(*this, zv::Vector(position.x + across, position.y)))
    {
        across = 0.0f;
    }
    if (vertical != 0.0f && isBlockedAt(*this, zv::Vector(position.x, position.y + vertical)))
    {
        vertical = 0.0f;
    }
    // The world makes the move after every step event, with the collisions the goal and guards see.
    setVelocity(zv::Vector(across, vertical));
    showMovement(across != 0.0f || vertical != 0.0f);
}

void Player::showMovement(bool moving)
{
    if (moving && !m_walking)
    {
        m_walking = true;
        playSound(STEP_SOUND, true);
        setSprite(WALK_SPRITE);
    }
    else if (!moving)
    {
        // Every standing step sets the sprite again, which keeps it on its first frame.
        m_walking = false;
        stopSound(STEP_SOUND);
        setSprite(PLAYER_SPRITE);
    }
}
