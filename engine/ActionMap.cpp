// SPDX-License-Identifier: MIT
#include "ActionMap.h"

#include "Assert.h"
#include "EventKeyboard.h"
#include "InputManager.h"

#include <cstring>

namespace zv
{

// Answers which keys trigger which action from a fixed-size table. A table must pass findFault
// before its rows are copied into m_rows, so lookups can rely on unique ids and names and stop at
// the first match. Searches by id go through find, for changing keys as well as for testing events
// and held keys, and look no further than m_count. Matching a key refuses NO_KEY first, because
// unused slots hold that very value and would match it.
bool ActionBinding::hasKey(int32_t key) const
{
    if (key == NO_KEY)
    {
        return false;
    }
    for (const int32_t bound : keys)
    {
        if (bound == key)
        {
            return true;
        }
    }
    return false;
}

ActionMap::ActionMap(const ActionBinding* rows, int32_t count)
{
    const std::string fault = findFault(rows, count);
    ZV_ASSERT(fault.empty(), ("an action table is not sound: " + fault).c_str());
    if (fault.empty())
    {
        // The result can be dropped: setTable repeats the check that has just passed.
        static_cast<void>(setTable(rows, count));
    }
}

std::string ActionMap::findFault(const ActionBinding* rows, int32_t count)
{
    if (count < 0 || count > MAX_ACTIONS)
    {
        return std::to_string(count) + " rows, where a table holds 0 to " + std::to_string(MAX_ACTIONS);
    }
    if (count > 0 && rows == nullptr)
    {
        return "no rows";
    }
    for (int32_t i = 0; i < count; ++i)
    {
        const ActionBinding& row = rows[i];
        const std::string where = "row " + std::to_string(i);
        if (row.action < 0)
        {
            return where + " has the action id " + std::to_string(row.action);
        }
        if (row.name == nullptr || row.name[0] == '\0')
        {
            return where + " has no name";
        }
        // Compares with earlier rows only, so each pair is seen once and the later row is named:
        // ids 3, 5, 3 report row 2 as repeating row 0. Those rows have passed the name test, so
        // strcmp gets no null pointer.
        for (int32_t j = 0; j < i; ++j)
        {
            if (rows[j].action == row.action)
            {
                return where + " (\"" + row.name + "\") has the action id " + std::to_string(row.action) + " of row " +
                       std::to_string(j);
            }
            if (std::strcmp(rows[j].name, row.name) == 0)
            {
                return where + " has the name \"" + row.name + "\" of row " + std::to_string(j);
            }
        }
    }
    return std::string();
}

int ActionMap::setTable(const ActionBinding* rows, int32_t count)
{
    if (!findFault(rows, count).empty())
    {
        return -1;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        // Copies the row but not its name: the text behind the pointer must outlive the map.
        m_rows[static_cast<size_t>(i)] = rows[i];
    }
    // Rows of a longer earlier table stay in the array, hidden by the smaller count.
    m_count = count;
    return 0;
}

int ActionMap::setKeys(ActionId action, const int32_t* keys, int32_t count)
{
    ActionBinding* row = findRow(action);
    if (row == nullptr || row->fixed || count < 0 || count > MAX_ACTION_KEYS || (count > 0 && keys == nullptr))
    {
        return -1;
    }
    // Clears all slots first, so an action going from three keys to one keeps none of the old
    // ones. A count of 0 leaves it without keys, and keys may then be null.
    row->keys.fill(NO_KEY);
    for (int32_t i = 0; i < count; ++i)
    {
        row->keys[static_cast<size_t>(i)] = keys[i];
    }
    return 0;
}

bool ActionMap::isKeyFor(ActionId action, int32_t key) const
{
    const ActionBinding* row = find(action);
    return row != nullptr && row->hasKey(key);
}

bool ActionMap::isPress(const Event& event, ActionId action) const
{
    // The cast gives null for an event of another class, so the null test must come before
    // getAction and getKey.
    const auto* keyboard = dynamic_cast<const EventKeyboard*>(&event);
    return event.getTypeName() == KEYBOARD_EVENT && keyboard != nullptr &&
           keyboard->getAction() == KeyboardAction::Pressed && isKeyFor(action, keyboard->getKey());
}

bool ActionMap::isHeld(ActionId action) const
{
    const ActionBinding* row = find(action);
    if (row == nullptr)
    {
        return false;
    }
    for (const int32_t key : row->keys)
    {
        // Unused slots are skipped rather than ending the search, so a gap does not hide a key
        // after it.
        if (key != NO_KEY && InputManager::instance().isKeyHeld(key))
        {
            return true;
        }
    }
    return false;
}

const ActionBinding* ActionMap::find(ActionId action) const
{
    for (int32_t i = 0; i < m_count; ++i)
    {
        if (m_rows[static_cast<size_t>(i)].action == action)
        {
            return &m_rows[static_cast<size_t>(i)];
        }
    }
    return nullptr;
}

ActionBinding* ActionMap::findRow(ActionId action)
{
    // Casting const away is allowed because this function runs on a map that is not const; it lets
    // both versions share one search.
    return const_cast<ActionBinding*>(static_cast<const ActionMap&>(*this).find(action));
}

const ActionBinding* ActionMap::findByName(const std::string& name) const
{
    for (int32_t i = 0; i < m_count; ++i)
    {
        // The comparison needs a non-null name, which findFault demanded of every row within
        // m_count.
        if (name == m_rows[static_cast<size_t>(i)].name)
        {
            return &m_rows[static_cast<size_t>(i)];
        }
    }
    return nullptr;
}

} // namespace zv
