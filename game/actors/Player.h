// SPDX-License-Identifier: MIT
#pragma once

#include "GameActions.h"
#include "Object.h"

#include <cstdint>
#include <unordered_map>

class Level;

// The velocity a step holding these moves (MoveBits) asks for, before walls: 0.2 cell across, 0.1
// up or down; opposite moves cancel. The agent and its ghost step alike.
zv::Vector stepForMoves(uint8_t moves);

inline constexpr char PLAYER_TYPE[] = "player";
inline constexpr char PLAYER_SPRITE[] = "player";
inline constexpr char WALK_SPRITE[] = "walk";

// The agent the user steers with the move actions (W A S D and the arrows by default): 0.2 cell
// a step across, 0.1 up or down, never
// into a blocking object; it shows "walk" and loops the step sound while it moves.
class Player : public zv::Object
{
public:
    // Keys the input manager holds down now count as held from the start.
    Player();
    // The entity reader's way to make one: a "player" block.
    static zv::Object* spawn(Level& level);
    // Silences the step sound.
    ~Player() override;

    int handleEvent(const zv::Event& event) override;

    // One step's movement from the held keys (or, in a level, from what its level says this
    // step holds), each axis tested against blocking objects on its own, so a half-blocked
    // diagonal slides along the wall; then the sprite and sound follow.
    void steer();
    // The move actions held now, as MoveBits.
    uint8_t getHeldMoves() const;

    // A key never seen counts as not held.
    bool isKeyHeld(int32_t key) const;
    // Whether any key bound to the action in the game's map is held.
    bool isActionHeld(GameAction action) const;
    const std::unordered_map<int32_t, bool>& getKeysHeld() const { return m_keysHeld; }
    bool isWalking() const { return m_walking; }

private:
    void onKeyboard(const zv::Event& event);
    // Switches between walking (sprite "walk", looping step sound) and standing (sprite "player").
    void showMovement(bool moving);

    std::unordered_map<int32_t, bool> m_keysHeld; // key code to held
    Level* m_level = nullptr;                     // borrowed: the level that made it outlives it
    bool m_walking = false;
};
