// SPDX-License-Identifier: MIT
#include "PauseBanner.h"

#include "DisplayManager.h"
#include "GameActions.h"
#include "GameManager.h"
#include "WorldManager.h"

namespace
{

// Blank cells around the text, so the level behind does not run into it.
constexpr int32_t MARGIN = 2; // cells on each side

} // namespace

// Reads the action map at each call, so the result is right just for the keys bound at that
// moment; the banner keeps a copy in m_keysLine.
std::string PauseBanner::keysLine()
{
    return actionKeyName(GameAction::Pause) + " resume, " + actionKeyName(GameAction::Restart) + " restart level, " +
           actionKeyName(GameAction::Back) + " give up";
}

void PauseBanner::setHidden(bool hidden)
{
    m_hidden = hidden;
    m_keysLine = keysLine();
    drawingChanged();
}

PauseBanner::PauseBanner() : m_keysLine(keysLine())
{
    setTypeName(PAUSE_BANNER_TYPE);
    // With tracking on, a change to what draw() shows has to be reported, which is why setHidden()
    // ends with drawingChanged().
    setDrawingTracked(true);
    setAltitude(zv::MAX_ALTITUDE);
    setSolidity(zv::Solidity::Ghost);
}

int PauseBanner::draw()
{
    if (m_hidden)
    {
        return 0;
    }
    zv::DisplayManager& display = zv::DisplayManager::instance();
    const zv::Vector& view = zv::WorldManager::instance().getView().getCorner();
    const float middle = static_cast<float>(display.getColumns() / 2);
    // The keys line sets the box's width. The default line has 36 characters, so the box is 40
    // wide and its text starts at 20 - 18 = 2, exactly the margin; the six letters of the title
    // start at 20 - 3 = 17.
    const int32_t width = static_cast<int32_t>(m_keysLine.size()) + 2 * MARGIN;
    const float left = middle - static_cast<float>(width / 2);
    const std::string lines[] = {"", PAUSE_TITLE, m_keysLine, ""};
    const zv::Colour colours[] = {zv::Colour::White, zv::Colour::Yellow, zv::Colour::White, zv::Colour::White};
    for (int32_t row = 0; row < 4; ++row)
    {
        const std::string& text = lines[row];
        // The four rows run from 10 to 13, the first and last blank.
        const float y = view.y + PAUSE_TITLE_ROW - 1.0f + static_cast<float>(row);
        const int32_t start = width / 2 - static_cast<int32_t>(text.size() / 2);
        for (int32_t column = 0; column < width; ++column)
        {
            const int32_t i = column - start;
            const char character = i >= 0 && i < static_cast<int32_t>(text.size()) ? text[static_cast<size_t>(i)] : ' ';
            display.drawCharacter(zv::Vector(view.x + left + static_cast<float>(column), y), character, colours[row]);
        }
    }
    return 0;
}
