// SPDX-License-Identifier: MIT
#include "HelpScreen.h"

#include "DisplayManager.h"
#include "GameActions.h"
#include "GameManager.h"
#include "KeyName.h"
#include "WorldManager.h"

#include <algorithm>

namespace
{

// Shows the rebindable actions and their keys in a box centred on the screen. The constructor
// builds the lines once from the action map and draw only lays them out, so a key changed later
// does not appear in a screen already made. A count shared by all help screens answers isShown:
// the constructor raises it and hide lowers it.
constexpr int32_t MARGIN = 2;     // blank cells on each side of the text
constexpr size_t NAME_WIDTH = 12; // cells for an action's name, so the keys line up

int32_t g_shown = 0; // help screens in the world and not hidden

std::string keysOf(const zv::ActionBinding& row)
{
    std::string keys;
    for (const int32_t key : row.keys)
    {
        // A slot whose key has no name adds nothing, not even a comma; a row with no named key
        // ends as "(no key)".
        if (const char* name = zv::keyName(key))
        {
            keys += (keys.empty() ? "" : ", ") + std::string(name);
        }
    }
    return keys.empty() ? "(no key)" : keys;
}

} // namespace

HelpScreen::HelpScreen()
{
    setTypeName(HELP_SCREEN_TYPE);
    setAltitude(zv::MAX_ALTITUDE);
    setSolidity(zv::Solidity::Ghost);
    const zv::ActionMap& map = gameActions();
    for (int32_t i = 0; i < map.getCount(); ++i)
    {
        const zv::ActionBinding& row = map.getBinding(i);
        if (row.fixed)
        {
            continue;
        }
        std::string name = row.name;
        // The larger of the two widths makes this pad only: a 5-letter name grows to 12 cells,
        // while a 14-letter one is kept whole.
        name.resize(std::max(name.size(), NAME_WIDTH), ' ');
        m_lines.push_back(name + keysOf(row));
    }
    m_lines.push_back("");
    m_lines.push_back(actionKeyName(GameAction::Help) + " hides this");
    ++g_shown;
}

HelpScreen::~HelpScreen()
{
    hide();
}

void HelpScreen::hide()
{
    // The flag lets each screen lower the count once, although the destructor calls hide again
    // after an earlier hide.
    if (!m_hidden)
    {
        m_hidden = true;
        --g_shown;
    }
}

bool HelpScreen::isShown()
{
    return g_shown > 0;
}

int HelpScreen::draw()
{
    if (m_hidden)
    {
        return 0;
    }
    zv::DisplayManager& display = zv::DisplayManager::instance();
    // The box is worked out in screen cells; adding the view's corner turns them into the world
    // cells that drawCharacter is given.
    const zv::Vector& view = zv::WorldManager::instance().getView().getCorner();
    size_t longest = sizeof HELP_TITLE - 1;
    for (const std::string& line : m_lines)
    {
        longest = std::max(longest, line.size());
    }
    const int32_t width = static_cast<int32_t>(longest) + 2 * MARGIN;
    // Ten lines give 14 rows: the title in row 1, the lines in rows 3 to 12, and blanks in rows 0,
    // 2 and 13.
    const int32_t height = static_cast<int32_t>(m_lines.size()) + 4; // title, a blank, the lines, borders
    const float left = static_cast<float>(display.getColumns() / 2 - width / 2);
    // A box taller than the screen starts at the top row, so its title stays visible and the end
    // is what gets lost.
    const float top = static_cast<float>(std::max(0, display.getRows() / 2 - height / 2));
    for (int32_t row = 0; row < height; ++row)
    {
        const bool isTitle = row == 1;
        const int32_t index = row - 3;
        const std::string text = isTitle ? std::string(HELP_TITLE)
                                 : index >= 0 && index < static_cast<int32_t>(m_lines.size())
                                     ? m_lines[static_cast<size_t>(index)]
                                     : std::string();
        const int32_t start = isTitle ? width / 2 - static_cast<int32_t>(text.size() / 2) : MARGIN;
        for (int32_t column = 0; column < width; ++column)
        {
            const int32_t i = column - start;
            // Cells beyond the text are drawn as spaces, so the screen beneath does not show
            // through the box.
            const char character = i >= 0 && i < static_cast<int32_t>(text.size()) ? text[static_cast<size_t>(i)] : ' ';
            display.drawCharacter(
                zv::Vector(view.x + left + static_cast<float>(column), view.y + top + static_cast<float>(row)),
                character, isTitle ? zv::Colour::Yellow : zv::Colour::White);
        }
    }
    return 0;
}
