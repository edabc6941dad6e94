// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zv
{

class Event;

// An action's id: the game numbers its actions, the map only compares them.
using ActionId = int32_t;

inline constexpr int32_t MAX_ACTIONS = 64;
inline constexpr int32_t MAX_ACTION_KEYS = 4; // keys one action can have
inline constexpr int32_t NO_KEY = -1;         // an unused key slot

// One row of an action table: an action, the name a settings file or a menu calls it by, and
// the keys (Key codes, or pad keys) that trigger it. A key may trigger several actions.
struct ActionBinding
{
    ActionId action = -1;
    const char* name = ""; // not owned: a literal of the table
    std::array<int32_t, MAX_ACTION_KEYS> keys = {NO_KEY, NO_KEY, NO_KEY, NO_KEY};
    bool fixed = false; // its keys cannot be changed (an editor's own keys)

    bool hasKey(int32_t key) const;
};

// Which keys trigger which action, read from one table, so that handlers ask for actions and
// compare no key codes of their own.
class ActionMap
{
public:
    ActionMap() = default;
    // The map of a table. A table with a fault (see findFault) is a programmer's mistake: it
    // asserts, naming the fault, and gives an empty map when assertions are off.
    ActionMap(const ActionBinding* rows, int32_t count);

    // Replaces the whole table with a copy of rows; -1, keeping the map as it was, for a table
    // with a fault.
    [[nodiscard]] int setTable(const ActionBinding* rows, int32_t count);
    // Gives an action new keys (the unused slots NO_KEY); -1, changing nothing, for an action
    // not in the table, a fixed one, or more than MAX_ACTION_KEYS keys.
    [[nodiscard]] int setKeys(ActionId action, const int32_t* keys, int32_t count);

    // What a table must be to be used: at most MAX_ACTIONS rows, each with an action id of 0 or
    // more and a name, no id or name given twice (a second row would be a dead key, or a name a
    // settings file could never reach). The first fault in words, or an empty string.
    static std::string findFault(const ActionBinding* rows, int32_t count);

    // Whether key triggers action; false for an action not in the table and for NO_KEY.
    bool isKeyFor(ActionId action, int32_t key) const;
    // Whether event is a keyboard press of one of action's keys.
    bool isPress(const Event& event, ActionId action) const;
    // Whether one of action's keys is held now (the input manager's view); false for an action
    // not in the table.
    bool isHeld(ActionId action) const;
    // The action's row, or nullptr.
    const ActionBinding* find(ActionId action) const;
    // The row with that name (compared byte for byte), or nullptr.
    const ActionBinding* findByName(const std::string& name) const;

    int32_t getCount() const { return m_count; }
    // Rows in table order; index from 0 to getCount() - 1.
    const ActionBinding& getBinding(int32_t index) const { return m_rows[static_cast<size_t>(index)]; }

private:
    ActionBinding* findRow(ActionId action);

    std::array<ActionBinding, MAX_ACTIONS> m_rows{};
    int32_t m_count = 0;
};

} // namespace zv
