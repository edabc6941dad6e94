// SPDX-License-Identifier: MIT
// The player's key bindings: which names are actions, and how the file's lines and the options
// screen's choices become the action map's keys. Reading and writing the file's lines stays with
// the rest of the settings.
#include "ActionMap.h"
#include "Assert.h"
#include "GameActions.h"
#include "KeyName.h"
#include "Settings.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{

// The row's keys in use, in order.
std::vector<int32_t> keysOf(const zv::ActionBinding& row)
{
    std::vector<int32_t> keys;
    for (const int32_t key : row.keys)
    {
        if (key != zv::NO_KEY && std::find(keys.begin(), keys.end(), key) == keys.end())
        {
            keys.push_back(key);
        }
    }
    return keys;
}

std::string noRoomProblem(const KeyBinding& binding)
{
    return "no room for another key for " + binding.action + " (at most " + std::to_string(zv::MAX_ACTION_KEYS) +
           "); line skipped";
}

// The caller has kept to the map's limits and left the fixed actions alone.
void setKeys(zv::ActionMap& map, zv::ActionId action, const std::vector<int32_t>& keys)
{
    const int result = map.setKeys(action, keys.data(), static_cast<int32_t>(keys.size()));
    ZV_ASSERT(result == 0, "a binding refused although within the map's limits");
}

} // namespace

bool Settings::isActionName(const std::string& name)
{
    return ::isActionName(name);
}

void Settings::applyKeys(zv::ActionMap& map) const
{
    for (const KeyBinding* binding : placeKeys(map))
    {
        m_file.logBadLine({binding->line, ""}, noRoomProblem(*binding));
    }
}

void Settings::noteKeysWithoutRoom()
{
    // Found only when the keys are given out; the game gives them to its defaults, as here, and
    // logs what is left out then, so here the title alone hears of it.
    zv::ActionMap keys = defaultActionMap();
    for (const KeyBinding* binding : placeKeys(keys))
    {
        m_mistakes.push_back(std::string(SETTINGS_FILE) + " line " + std::to_string(binding->line) + ": " +
                             noRoomProblem(*binding));
    }
}

std::vector<const KeyBinding*> Settings::placeKeys(zv::ActionMap& map) const
{
    std::vector<const KeyBinding*> overfull;
    // The keys each action had before any binding: the first is the one a binding replaces.
    std::vector<int32_t> replaced(static_cast<size_t>(map.getCount()), zv::NO_KEY);
    for (int32_t i = 0; i < map.getCount(); ++i)
    {
        replaced[static_cast<size_t>(i)] = map.getBinding(i).keys[0];
    }
    std::vector<bool> bound(replaced.size(), false);
    for (const KeyBinding& binding : m_bindings)
    {
        const zv::ActionBinding* row = map.findByName(binding.action);
        if (row == nullptr || row->fixed)
        {
            continue;
        }
        const auto index = static_cast<size_t>(row - &map.getBinding(0));
        const zv::ActionId action = row->action;
        std::vector<int32_t> keys = keysOf(*row);
        if (!bound[index])
        {
            bound[index] = true;
            keys.erase(std::remove(keys.begin(), keys.end(), replaced[index]), keys.end());
            keys.erase(std::remove(keys.begin(), keys.end(), binding.key), keys.end());
            keys.insert(keys.begin(), binding.key);
        }
        else if (std::find(keys.begin(), keys.end(), binding.key) == keys.end())
        {
            keys.push_back(binding.key);
        }
        if (static_cast<int32_t>(keys.size()) > zv::MAX_ACTION_KEYS)
        {
            overfull.push_back(&binding);
            continue;
        }
        setKeys(map, action, keys);
        for (int32_t i = 0; i < map.getCount(); ++i)
        {
            const zv::ActionBinding& other = map.getBinding(i);
            if (other.action != action && !other.fixed && other.hasKey(binding.key))
            {
                std::vector<int32_t> rest = keysOf(other);
                rest.erase(std::remove(rest.begin(), rest.end(), binding.key), rest.end());
                setKeys(map, other.action, rest);
            }
        }
    }
    return overfull;
}

int Settings::setBinding(const std::string& action, int32_t key)
{
    const zv::ActionBinding* rows = defaultGameActions();
    const zv::ActionBinding* row = nullptr;
    for (int32_t i = 0; i < defaultGameActionCount(); ++i)
    {
        if (action == rows[i].name)
        {
            row = &rows[i];
        }
    }
    const char* name = zv::keyName(key);
    if (row == nullptr || row->fixed || name == nullptr)
    {
        return -1;
    }
    // The binding of the file's last line for the action is the one that line gives.
    auto last = m_bindings.rend();
    for (auto binding = m_bindings.rbegin(); binding != m_bindings.rend(); ++binding)
    {
        if (binding->action == action && binding->line > 0)
        {
            last = binding;
            break;
        }
    }
    rememberLine(action, name);
    if (last != m_bindings.rend())
    {
        last->key = key;
    }
    else
    {
        m_bindings.push_back({action, key, static_cast<int32_t>(m_lines.size() + 1)});
    }
    return 0;
}
