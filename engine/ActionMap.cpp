// SPDX-License-Identifier: MIT
#include "ActionMap.h"

#include "EventKeyboard.h"

namespace zv
{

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
    setTable(rows, count);
}

int ActionMap::setTable(const ActionBinding* rows, int32_t count)
{
    if (count < 0 || count > MAX_ACTIONS || (count > 0 && rows == nullptr))
    {
        return -1;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        if (rows[i].action < 0)
        {
            return -1;
        }
        for (int32_t j = 0; j < i; ++j)
        {
            if (rows[j].action == rows[i].action)
            {
                return -1;
            }
        }
    }
    for (int32_t i = 0; i < count; ++i)
    {
        m_rows[static_cast<size_t>(i)] = rows[i];
    }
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
    const auto* keyboard = dynamic_cast<const EventKeyboard*>(&event);
    return event.getTypeName() == KEYBOARD_EVENT && keyboard != nullptr &&
           keyboard->getAction() == KeyboardAction::Pressed && isKeyFor(action, keyboard->getKey());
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
    return const_cast<ActionBinding*>(static_cast<const ActionMap&>(*this).find(action));
}

const ActionBinding* ActionMap::findByName(const std::string& name) const
{
    for (int32_t i = 0; i < m_count; ++i)
    {
        if (name == m_rows[static_cast<size_t>(i)].name)
        {
            return &m_rows[static_cast<size_t>(i)];
        }
    }
    return nullptr;
}

} // namespace zv
