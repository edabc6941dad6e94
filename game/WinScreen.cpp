// SPDX-License-Identifier: MIT
#include "WinScreen.h"

#include "DisplayManager.h"
#include "EventKeyboard.h"
#include "GameActions.h"
#include "GameAudio.h"
#include "TitleScreen.h"
#include "WorldManager.h"

#include <string>

namespace
{

// Rows below the screen's position at which the four lines sit.
constexpr float FIRST_LINE_OFFSET = 5.0f; // rows

} // namespace

// The order of the lines here is their order on screen, since getLineStart turns an index into a
// row. Only the third varies, ending in the seconds given.
WinScreen::WinScreen(int32_t seconds)
    : m_seconds(seconds), m_lines{{{WIN_LINE_CONGRATULATION, zv::Colour::White},
                                   {WIN_LINE_DECIPHER, zv::Colour::White},
                                   {WIN_LINE_SECONDS + std::to_string(seconds), zv::Colour::Cyan},
                                   {WIN_LINE_RETURN, zv::Colour::Yellow}}}
{
    setTypeName(WIN_SCREEN_TYPE);
    setSprite(WIN_SPLASH_SPRITE);
    const zv::DisplayManager& display = zv::DisplayManager::instance();
    setPosition(
        zv::Vector(static_cast<float>(display.getColumns()) * 0.5f, static_cast<float>(display.getRows()) * 0.5f));
    // Scrolls back to the top left, so that a position computed from the window's size is the
    // middle of what is seen.
    zv::WorldManager::instance().setViewPosition(zv::Vector(0.0f, 0.0f));
    playLoopingMusic(TITLE_MUSIC);
}

zv::Vector WinScreen::getLineStart(size_t index) const
{
    const zv::Vector& position = getPosition();
    const size_t length = index < m_lines.size() ? m_lines[index].text.size() : 0;
    const int32_t half = static_cast<int32_t>(length / 2);
    return zv::Vector(position.x - static_cast<float>(half),
                      position.y + FIRST_LINE_OFFSET + static_cast<float>(index));
}

int WinScreen::draw()
{
    // The picture goes first, so the text is drawn after it.
    Object::draw();
    zv::DisplayManager& display = zv::DisplayManager::instance();
    for (size_t index = 0; index < m_lines.size(); ++index)
    {
        const WinLine& line = m_lines[index];
        const zv::Vector start = getLineStart(index);
        for (size_t i = 0; i < line.text.size(); ++i)
        {
            display.drawCharacter(zv::Vector(start.x + static_cast<float>(i), start.y), line.text[i], line.colour);
        }
    }
    return 0;
}

int WinScreen::handleEvent(const zv::Event& event)
{
    if (event.getTypeName() != zv::KEYBOARD_EVENT)
    {
        return 0;
    }
    const auto* keyboard = dynamic_cast<const zv::EventKeyboard*>(&event);
    // Every keyboard event returns 1, but only a Start press, and only the first, leaves the
    // screen.
    if (m_acted || keyboard == nullptr || !isActionPress(event, GameAction::Start))
    {
        return 1;
    }
    // Set before the removal is scheduled, so another press reaching this screen cannot make a
    // second title screen.
    m_acted = true;
    // The new title screen starts this same track in its constructor, so stopping it after that
    // would silence the title.
    stopMusic(TITLE_MUSIC);
    zv::WorldManager::instance().scheduleRemoval(this);
    new TitleScreen();
    return 1;
}
