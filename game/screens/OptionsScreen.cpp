// SPDX-License-Identifier: MIT
#include "OptionsScreen.h"

#include "Assert.h"
#include "BriefcaseArrow.h"
#include "CatchMark.h"
#include "Course.h"
#include "DisplayManager.h"
#include "EventKeyboard.h"
#include "GameActions.h"
#include "GameManager.h"
#include "Ghost.h"
#include "KeyName.h"
#include "ResourceManager.h"
#include "SavedGame.h"
#include "WorldManager.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace
{

// Rows and columns count window cells from the top left; draw() adds the view's corner. The
// thirteen settings fill rows 3 to 15, clear of the palette preview at 17. The action rows have
// room for 17 (rows 3 to 19) before they run into the message at 20.
constexpr float TITLE_ROW = 1.0f;
constexpr float FIRST_ROW = 3.0f;
constexpr float ACTIONS_COLUMN = 4.0f;
constexpr float MESSAGE_ROW = 20.0f;
constexpr float HINT_ROW = 22.0f;
constexpr size_t NAME_WIDTH = 12; // characters, the action's name padded

// Indexed by OptionItem's value in getRowText(), so the order has to match the enum. The size is
// fixed by OPTION_ITEM_COUNT: a label left out would still compile and leave a null pointer at the
// end, which cannot be made into a string.
constexpr std::array<const char*, OPTION_ITEM_COUNT> ITEM_LABELS = {
    "Keys back to defaults", "Keyboard preset", "Palette", "Window scale", "Fullscreen",
    "Music volume",          "Effects volume",  "Ghosts",  "Game speed",   "Catch blinks",
    "Quick retry",           "Briefcase arrow", "Back"};

// The only options screen that can wait at a time is the one open.
bool g_waiting = false;

std::string keysOf(const zv::ActionBinding& row)
{
    std::string text;
    for (const int32_t key : row.keys)
    {
        if (const char* name = zv::keyName(key))
        {
            text += (text.empty() ? "" : " ") + std::string(name);
        }
    }
    return text.empty() ? "(no key)" : text;
}

std::string onOff(bool on)
{
    return on ? "on" : "off";
}

void drawText(float x, float y, const std::string& text, zv::Colour colour)
{
    zv::DisplayManager& display = zv::DisplayManager::instance();
    for (size_t i = 0; i < text.size(); ++i)
    {
        display.drawCharacter(zv::Vector(x + static_cast<float>(i), y), text[i], colour);
    }
}

// Steps of 10 from wherever the file put it: 75 goes to 80 or 70.
int32_t stepVolume(int32_t volume, int32_t direction)
{
    // Going up, the division rounds down first: 75 / 10 is 7, plus 1 gives 80. Going down it
    // rounds up first: (75 + 9) / 10 is 8, minus 1 gives 70. A multiple moves a full step, 80 to
    // 90 or 70, and the clamp holds 0 where it would become -10.
    const int32_t stepped = direction > 0 ? (volume / VOLUME_STEP + 1) * VOLUME_STEP
                                          : ((volume + VOLUME_STEP - 1) / VOLUME_STEP - 1) * VOLUME_STEP;
    return std::clamp(stepped, 0, MAX_VOLUME);
}

} // namespace

OptionsScreen::OptionsScreen() : OptionsScreen(SavedGame::instance().getSettings()) {}

OptionsScreen::OptionsScreen(Settings* settings) : m_settings(settings)
{
    setTypeName(OPTIONS_SCREEN_TYPE);
    setAltitude(zv::MAX_ALTITUDE);
    setSolidity(zv::Solidity::Ghost);
    const zv::ActionMap& map = gameActions();
    // Fixed bindings get no row. An index in m_actions is thereby also the action's row number.
    // Just the ids are kept, and the keys are looked up again when needed, so rebinding does not
    // make this list stale.
    for (int32_t i = 0; i < map.getCount(); ++i)
    {
        if (!map.getBinding(i).fixed)
        {
            m_actions.push_back(map.getBinding(i).action);
        }
    }
}

OptionsScreen::~OptionsScreen()
{
    // A screen removed in the middle of a wait has to take the shared flag down with it, or
    // isAnyWaiting() would go on answering true.
    if (m_waiting)
    {
        g_waiting = false;
    }
}

bool OptionsScreen::isAnyWaiting()
{
    return g_waiting;
}

int OptionsScreen::onKeyboard(const zv::Event& event)
{
    const auto* keyboard = dynamic_cast<const zv::EventKeyboard*>(&event);
    // The cast gives null for another kind of event, and a key let go is dropped here too. A press
    // that gets past this returns 1 even if its key means nothing to the screen.
    if (m_closed || keyboard == nullptr || keyboard->getAction() != zv::KeyboardAction::Pressed)
    {
        return 0;
    }
    pressKey(keyboard->getKey());
    return 1;
}

void OptionsScreen::pressKey(int32_t key)
{
    if (m_closed)
    {
        return;
    }
    // The wait is tested before the menu keys, so that a key which normally moves or leaves can
    // itself be bound. Both flags fall before the key is looked at: a cancelled or refused key
    // ends the wait just as an accepted one does.
    if (m_waiting)
    {
        m_waiting = false;
        g_waiting = false;
        if (isActionKey(GameAction::OptionsCancel, key))
        {
            m_message = "Nothing changed";
            return;
        }
        bind(key);
        return;
    }
    if (isActionKey(GameAction::MoveUp, key))
    {
        move(-1);
    }
    else if (isActionKey(GameAction::MoveDown, key))
    {
        move(1);
    }
    else if (isActionKey(GameAction::MoveLeft, key))
    {
        change(-1);
    }
    else if (isActionKey(GameAction::MoveRight, key))
    {
        change(1);
    }
    else if (isActionKey(GameAction::Start, key))
    {
        choose();
    }
    else if (isActionKey(GameAction::Back, key) || isActionKey(GameAction::Pause, key) ||
             isActionKey(GameAction::Options, key) || isActionKey(GameAction::OptionsCancel, key))
    {
        // Leaving just sets the flag; the owner finds it through isClosed() and removes the
        // object.
        m_closed = true;
    }
}

void OptionsScreen::move(int32_t rows)
{
    const int32_t count = getRowCount();
    // Wraps at both ends: with 20 rows, up from row 0 gives (0 - 1 + 20) % 20 = 19, and down from
    // 19 gives 0. Adding count keeps the left side of % from going negative.
    m_selected = (m_selected + rows + count) % count;
}

void OptionsScreen::choose()
{
    const auto actions = static_cast<int32_t>(m_actions.size());
    // Choosing an action binds nothing yet. It raises the wait, and the next pressKey() goes to
    // bind() with m_selected still on this row, since the menu keys do not move it meanwhile.
    if (m_selected < actions)
    {
        m_waiting = true;
        g_waiting = true;
        const zv::ActionBinding* row = gameActions().find(m_actions[static_cast<size_t>(m_selected)]);
        m_message = std::string("Press a key for ") + row->name + " (Escape: keep it as it is)";
        return;
    }
    // The settings rows follow the actions: with 10 actions, row 12 is item 2, the palette.
    const auto item = static_cast<OptionItem>(m_selected - actions);
    if (item == OptionItem::KeysDefault)
    {
        if (m_settings != nullptr)
        {
            m_settings->resetBindings();
        }
        // The map has to be rebuilt after the settings are cleared, or the old keys would stay in
        // force. Without settings this still restores the default table.
        applyBindings();
        m_message = "Every key is back to its default";
    }
    else if (item == OptionItem::Back)
    {
        m_closed = true;
    }
    else
    {
        change(1);
    }
}

// Left and right arrive as -1 and 1, and choose() passes 1. On/off rows and the preset flip
// whatever the direction. The preset and the palette live in the settings and do nothing without
// them; the other values are read from the running game, changed there and then recorded, so they
// work without settings too.
void OptionsScreen::change(int32_t direction)
{
    const auto actions = static_cast<int32_t>(m_actions.size());
    if (m_selected < actions)
    {
        return;
    }
    zv::DisplayManager& display = zv::DisplayManager::instance();
    zv::ResourceManager& resources = zv::ResourceManager::instance();
    switch (static_cast<OptionItem>(m_selected - actions))
    {
    case OptionItem::Preset:
        if (m_settings != nullptr)
        {
            m_settings->setZqsd(!m_settings->isZqsd());
            applyBindings();
        }
        break;
    case OptionItem::Palette:
    {
        const int32_t next =
            (static_cast<int32_t>(getPaletteChoice()) + direction + PALETTE_CHOICE_COUNT) % PALETTE_CHOICE_COUNT;
        if (m_settings != nullptr)
        {
            m_settings->setPaletteChoice(static_cast<PaletteChoice>(next));
            display.setPalette(m_settings->getPalette());
        }
        break;
    }
    case OptionItem::Scale:
    {
        // Only the scales whose window fits the screen.
        std::vector<float> fitting;
        for (const float scale : WINDOW_SCALES)
        {
            if (Settings::fitWindowScale(scale, zv::DisplayManager::getScreenWidth(),
                                         zv::DisplayManager::getScreenHeight()) == scale)
            {
                fitting.push_back(scale);
            }
        }
        const float now = getScale();
        float chosen = now;
        // Finds the nearest fitting scale on the wanted side, whatever the list's order and even
        // if the current scale is not in it. chosen == now stands for nothing found yet. Going up
        // from 1 through 3 and then 2, chosen becomes 3, then 2. With nothing larger it stays 1
        // and the window is left alone, so this row does not wrap.
        for (const float scale : fitting)
        {
            if ((direction > 0 && scale > now && (chosen == now || scale < chosen)) ||
                (direction < 0 && scale < now && (chosen == now || scale > chosen)))
            {
                chosen = scale;
            }
        }
        if (chosen != now)
        {
            display.setWindowScale(chosen);
            if (m_settings != nullptr)
            {
                m_settings->setWindowScale(chosen);
            }
        }
        break;
    }
    case OptionItem::Fullscreen:
        display.setFullscreen(!display.isFullscreen());
        if (m_settings != nullptr)
        {
            // Records what the display reports after the switch, not what was asked for, so the
            // settings follow the real state.
            m_settings->setFullscreen(display.isFullscreen());
        }
        break;
    case OptionItem::MusicVolume:
    {
        const int32_t volume = stepVolume(static_cast<int32_t>(resources.getMusicVolume()), direction);
        resources.setMusicVolume(static_cast<float>(volume));
        if (m_settings != nullptr)
        {
            m_settings->setMusicVolume(volume);
        }
        break;
    }
    case OptionItem::EffectsVolume:
    {
        const int32_t volume = stepVolume(static_cast<int32_t>(resources.getEffectsVolume()), direction);
        resources.setEffectsVolume(static_cast<float>(volume));
        if (m_settings != nullptr)
        {
            m_settings->setEffectsVolume(volume);
        }
        break;
    }
    case OptionItem::Ghosts:
        Ghost::setShown(!Ghost::isShown());
        if (m_settings != nullptr)
        {
            m_settings->setGhostShown(Ghost::isShown());
        }
        break;
    case OptionItem::GameSpeed:
    {
        zv::GameManager& game = zv::GameManager::instance();
        const int32_t speed = std::clamp(game.getSpeed() + direction * GAME_SPEED_STEP, MIN_GAME_SPEED, MAX_GAME_SPEED);
        // Recorded just when the engine took the speed, so the settings do not get one it refused.
        // At MAX_GAME_SPEED a further step right is clamped back to the same speed.
        if (game.setSpeed(speed) == 0 && m_settings != nullptr)
        {
            static_cast<void>(m_settings->setGameSpeed(speed));
        }
        break;
    }
    case OptionItem::CatchBlink:
        CatchMark::setBlinking(!CatchMark::isBlinking());
        if (m_settings != nullptr)
        {
            m_settings->setCatchBlink(CatchMark::isBlinking());
        }
        break;
    case OptionItem::QuickRetry:
        Course::setQuickRetry(!Course::isQuickRetry());
        if (m_settings != nullptr)
        {
            m_settings->setQuickRetry(Course::isQuickRetry());
        }
        break;
    case OptionItem::BriefcaseArrow:
        BriefcaseArrow::setShown(!BriefcaseArrow::isShown());
        if (m_settings != nullptr)
        {
            m_settings->setBriefcaseArrow(BriefcaseArrow::isShown());
        }
        break;
    // These rows have no value: choose() deals with them itself, and left and right leave them
    // alone.
    case OptionItem::KeysDefault:
    case OptionItem::Back:
        break;
    }
}

void OptionsScreen::bind(int32_t key)
{
    const zv::ActionMap& map = gameActions();
    const zv::ActionBinding* row = map.find(m_actions[static_cast<size_t>(m_selected)]);
    const char* keyText = zv::keyName(key);
    if (row == nullptr || keyText == nullptr)
    {
        m_message = "That key cannot be bound";
        return;
    }
    const std::string action = row->name;
    m_message = std::string(keyText) + " is now " + action + "'s";
    // Looks for the key's former holder while the map is still unchanged. Fixed bindings are
    // passed over without a warning, as is the action itself when it already has the key. With
    // several holders, the last in the map's order is named.
    for (int32_t i = 0; i < map.getCount(); ++i)
    {
        const zv::ActionBinding& other = map.getBinding(i);
        if (other.action != row->action && !other.fixed && other.hasKey(key))
        {
            m_message = std::string("Warning: ") + keyText + " was " + other.name + "'s; it is now " + action + "'s";
        }
    }
    if (m_settings != nullptr)
    {
        m_settings->setBinding(action, key);
        applyBindings();
        return;
    }
    // Without a settings file the first key is replaced as its line would replace it.
    std::array<int32_t, zv::MAX_ACTION_KEYS> keys = row->keys;
    // The copy keeps the action's other keys: W Up PadUp given O becomes O Up PadUp.
    keys[0] = key;
    const int result = gameActions().setKeys(row->action, keys.data(), zv::MAX_ACTION_KEYS);
    ZV_ASSERT(result == 0, "a rebound action's keys refused");
}

// The default table goes in first and the settings' keys on top. In the reverse order setTable()
// would replace the player's keys; without the reset, keys dropped from the settings would linger.
// Callers therefore change the settings before calling this.
void OptionsScreen::applyBindings() const
{
    const int result = gameActions().setTable(defaultGameActions(), defaultGameActionCount());
    ZV_ASSERT(result == 0, "the game's action table refused");
    if (m_settings != nullptr)
    {
        m_settings->applyKeys(gameActions());
    }
}

PaletteChoice OptionsScreen::getPaletteChoice() const
{
    return m_settings != nullptr ? m_settings->getPaletteChoice() : PaletteChoice::Standard;
}

float OptionsScreen::getScale() const
{
    return zv::DisplayManager::instance().getWindowScale();
}

// The index found is also the row number, as the action rows come first. Fixed actions are not in
// m_actions, so their names give -1.
int32_t OptionsScreen::findActionRow(const std::string& name) const
{
    for (size_t i = 0; i < m_actions.size(); ++i)
    {
        const zv::ActionBinding* row = gameActions().find(m_actions[i]);
        if (row != nullptr && name == row->name)
        {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

std::string OptionsScreen::getRowText(int32_t row) const
{
    const auto actions = static_cast<int32_t>(m_actions.size());
    if (row < 0 || row >= getRowCount())
    {
        return "";
    }
    if (row < actions)
    {
        const zv::ActionBinding* binding = gameActions().find(m_actions[static_cast<size_t>(row)]);
        std::string name = binding->name;
        // Pads or cuts so that the keys line up; a name of twelve or more characters would touch
        // its first key.
        name.resize(NAME_WIDTH, ' ');
        return name + (m_waiting && row == m_selected ? "..." : keysOf(*binding));
    }
    const auto item = static_cast<OptionItem>(row - actions);
    std::string label = ITEM_LABELS[static_cast<size_t>(item)];
    std::string value;
    char scale[16];
    std::snprintf(scale, sizeof scale, "%g", static_cast<double>(getScale()));
    const zv::ResourceManager& resources = zv::ResourceManager::instance();
    switch (item)
    {
    case OptionItem::Preset:
        value = m_settings != nullptr && m_settings->isZqsd() ? "zqsd" : "wasd";
        break;
    case OptionItem::Palette:
        value = Settings::paletteName(getPaletteChoice());
        break;
    case OptionItem::Scale:
        value = scale;
        break;
    case OptionItem::Fullscreen:
        value = onOff(zv::DisplayManager::instance().isFullscreen());
        break;
    case OptionItem::MusicVolume:
        value = std::to_string(static_cast<int32_t>(resources.getMusicVolume()));
        break;
    case OptionItem::EffectsVolume:
        value = std::to_string(static_cast<int32_t>(resources.getEffectsVolume()));
        break;
    case OptionItem::Ghosts:
        value = onOff(Ghost::isShown());
        break;
    case OptionItem::GameSpeed:
        value = std::to_string(zv::GameManager::instance().getSpeed()) + " %";
        break;
    case OptionItem::CatchBlink:
        value = onOff(CatchMark::isBlinking());
        break;
    case OptionItem::QuickRetry:
        value = onOff(Course::isQuickRetry());
        break;
    case OptionItem::BriefcaseArrow:
        value = onOff(BriefcaseArrow::isShown());
        break;
    case OptionItem::KeysDefault:
    case OptionItem::Back:
        // Returned before the padding below, which would cut the 21 characters of the first label
        // to 16.
        return label;
    }
    label.resize(16, ' ');
    return label + "< " + value + " >";
}

int OptionsScreen::draw()
{
    zv::DisplayManager& display = zv::DisplayManager::instance();
    // Drawing takes world positions, so the view's corner is added throughout: the screen stays in
    // the window however far a paused level has scrolled.
    const zv::Vector& view = zv::WorldManager::instance().getView().getCorner();
    for (int32_t y = 0; y < display.getRows(); ++y)
    {
        for (int32_t x = 0; x < display.getColumns(); ++x)
        {
            display.drawCharacter(zv::Vector(view.x + static_cast<float>(x), view.y + static_cast<float>(y)), ' ',
                                  zv::Colour::White);
        }
    }
    const float middle = static_cast<float>(display.getColumns() / 2);
    // sizeof counts the closing zero byte, hence the - 1: the seven letters start three cells left
    // of the middle.
    drawText(view.x + middle - static_cast<float>((sizeof OPTIONS_TITLE - 1) / 2), view.y + TITLE_ROW, OPTIONS_TITLE,
             zv::Colour::Yellow);
    const auto actions = static_cast<int32_t>(m_actions.size());
    for (int32_t row = 0; row < getRowCount(); ++row)
    {
        const bool left = row < actions;
        const float x = view.x + (left ? ACTIONS_COLUMN : OPTIONS_SETTINGS_COLUMN);
        const float y = view.y + FIRST_ROW + static_cast<float>(left ? row : row - actions);
        const bool selected = row == m_selected;
        drawText(x - 2.0f, y, selected ? ">" : " ", zv::Colour::Yellow);
        drawText(x, y, getRowText(row), selected ? zv::Colour::Cyan : zv::Colour::White);
    }
    // Every colour of the palette now in use, as the level will draw it.
    for (int32_t colour = 1; colour < zv::COLOUR_COUNT; ++colour)
    {
        // Two cells per colour leave a gap between the marks: colour 1 sits at column 44, colour 2
        // at 46.
        drawText(view.x + OPTIONS_SETTINGS_COLUMN + static_cast<float>(2 * (colour - 1)), view.y + OPTIONS_PREVIEW_ROW,
                 "#", static_cast<zv::Colour>(colour));
    }
    drawText(view.x + middle - static_cast<float>(m_message.size() / 2), view.y + MESSAGE_ROW, m_message,
             zv::Colour::Yellow);
    const std::string hint = actionKeyName(GameAction::MoveUp) + " " + actionKeyName(GameAction::MoveDown) +
                             " choose a row, " + actionKeyName(GameAction::MoveLeft) + " " +
                             actionKeyName(GameAction::MoveRight) + " change, " + actionKeyName(GameAction::Start) +
                             " pick, " + actionKeyName(GameAction::Back) + " back";
    drawText(view.x + middle - static_cast<float>(hint.size() / 2), view.y + HINT_ROW, hint, zv::Colour::White);
    return 0;
}
