// SPDX-License-Identifier: MIT
#include "WinScreen.h"

#include "DisplayManager.h"
#include "EventKeyboard.h"
#include "GameActions.h"
#include "GameAudio.h"
#include "HelpScreen.h"
#include "TitleScreen.h"
#include "WorldManager.h"

#include <string>

namespace
{

// Rows below the screen's position at which the four lines sit.
constexpr float FIRST_LINE_OFFSET = 5.0f; // rows
// Index of the seconds line in m_lines. The best and par lines are drawn between it and the return
// line, so only lines after this index move down.
constexpr size_t SECONDS_LINE = 2;

// Chooses among three texts: nothing for a plain first run, green for a new record, otherwise the
// kept best in white with the reason the run cannot count. With 90 kept, a continued run reads
// "Best run: 90 seconds; a continued run is no record". A run both continued and slowed gives only
// the first reason.
WinLine bestLine(const RunBest& best)
{
    // Tested before isNew, so the new best text never prints WIN_NO_BEST as a number of seconds.
    if (best.before == WIN_NO_BEST && !best.continued && !best.slowed)
    {
        return {};
    }
    if (best.isNew && !best.continued && !best.slowed)
    {
        return {WIN_LINE_NEW_BEST + std::to_string(best.before) + " seconds", zv::Colour::Green};
    }
    const std::string kept = best.before == WIN_NO_BEST ? "none yet" : std::to_string(best.before) + " seconds";
    return {WIN_LINE_BEST + kept +
                (best.continued ? WIN_LINE_CONTINUED
                 : best.slowed  ? WIN_LINE_SLOWED
                                : ""),
            zv::Colour::White};
}

WinLine parLine(const RunBest& best)
{
    if (!best.parShown)
    {
        return {};
    }
    return {WIN_LINE_UNDER_PAR + std::to_string(best.underPar) + " of " + std::to_string(best.parLevels) + " levels",
            zv::Colour::Cyan};
}

} // namespace

WinScreen::WinScreen(int32_t seconds, const RunBest& best)
    : m_seconds(seconds), m_lines{{{WIN_LINE_CONGRATULATION, zv::Colour::White},
                                   {WIN_LINE_DECIPHER, zv::Colour::White},
                                   {WIN_LINE_SECONDS + std::to_string(seconds) + (best.slowed ? SLOWED_MARK : ""),
                                    zv::Colour::Cyan},
                                   {WIN_LINE_RETURN, zv::Colour::Yellow}}},
      m_best(bestLine(best)), m_par(parLine(best))
{
    setTypeName(WIN_SCREEN_TYPE);
    setSprite(WIN_SPLASH_SPRITE);
    const zv::DisplayManager& display = zv::DisplayManager::instance();
    setPosition(
        zv::Vector(static_cast<float>(display.getColumns()) * 0.5f, static_cast<float>(display.getRows()) * 0.5f));
    zv::WorldManager::instance().setViewPosition(zv::Vector(0.0f, 0.0f));
    playLoopingMusic(TITLE_MUSIC);
}

zv::Vector WinScreen::getLineStart(size_t index) const
{
    const zv::Vector& position = getPosition();
    // An index past the last line counts as an empty text, so the array is not read out of bounds.
    const size_t length = index < m_lines.size() ? m_lines[index].text.size() : 0;
    const int32_t half = static_cast<int32_t>(length / 2);
    size_t row = index;
    if (index > SECONDS_LINE)
    {
        // The return line has index 3: it sits on row 3 with neither extra line, on row 5 with
        // both, which is 10 rows below the position.
        row += (m_best.text.empty() ? 0 : 1) + (m_par.text.empty() ? 0 : 1);
    }
    return zv::Vector(position.x - static_cast<float>(half), position.y + FIRST_LINE_OFFSET + static_cast<float>(row));
}

zv::Vector WinScreen::getBestLineStart() const
{
    const zv::Vector& position = getPosition();
    const int32_t half = static_cast<int32_t>(m_best.text.size() / 2);
    // Row 3, straight after the seconds, even when the text is empty; drawLine() then draws
    // nothing, so draw() needs no test for it.
    return zv::Vector(position.x - static_cast<float>(half),
                      position.y + FIRST_LINE_OFFSET + static_cast<float>(SECONDS_LINE + 1));
}

namespace
{

void drawLine(const WinLine& line, const zv::Vector& start)
{
    zv::DisplayManager& display = zv::DisplayManager::instance();
    for (size_t i = 0; i < line.text.size(); ++i)
    {
        display.drawCharacter(zv::Vector(start.x + static_cast<float>(i), start.y), line.text[i], line.colour);
    }
}

} // namespace

zv::Vector WinScreen::getParLineStart() const
{
    const zv::Vector& position = getPosition();
    const int32_t half = static_cast<int32_t>(m_par.text.size() / 2);
    // Without a best line the par line moves up into its row: row 3 instead of 4. This has to
    // agree with the shift in getLineStart(), or the par and return lines would overlap.
    const size_t row = SECONDS_LINE + 1 + (m_best.text.empty() ? 0 : 1);
    return zv::Vector(position.x - static_cast<float>(half), position.y + FIRST_LINE_OFFSET + static_cast<float>(row));
}

int WinScreen::draw()
{
    Object::draw();
    for (size_t index = 0; index < m_lines.size(); ++index)
    {
        drawLine(m_lines[index], getLineStart(index));
    }
    drawLine(m_best, getBestLineStart());
    drawLine(m_par, getParLineStart());
    return 0;
}

int WinScreen::handleEvent(const zv::Event& event)
{
    if (event.getTypeName() != zv::KEYBOARD_EVENT)
    {
        return 0;
    }
    const auto* keyboard = dynamic_cast<const zv::EventKeyboard*>(&event);
    // Keys that do nothing here still return 1. While the help is shown, the start key does not
    // leave this screen.
    if (m_acted || keyboard == nullptr || HelpScreen::isShown() || !isActionPress(event, GameAction::Start))
    {
        return 1;
    }
    m_acted = true;
    // Stopped before the title is made, because the title's constructor starts the same music and
    // a later stop would silence it.
    stopMusic(TITLE_MUSIC);
    zv::WorldManager::instance().scheduleRemoval(this);
    // The world owns the new title, so no pointer is kept here.
    new TitleScreen();
    return 1;
}
