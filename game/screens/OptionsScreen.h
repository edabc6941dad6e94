// SPDX-License-Identifier: MIT
#pragma once

#include "Settings.h"
#include "ViewObject.h"

#include <cstdint>
#include <string>
#include <vector>

inline constexpr char OPTIONS_SCREEN_TYPE[] = "OptionsScreen";
inline constexpr char OPTIONS_TITLE[] = "Options";
inline constexpr float OPTIONS_PREVIEW_ROW = 17.0f; // the palette's eight colours, at OPTIONS_SETTINGS_COLUMN
inline constexpr float OPTIONS_SETTINGS_COLUMN = 44.0f;

// What a row of the options screen below the actions' keys changes.
enum class OptionItem : int32_t
{
    KeysDefault = 0,
    Preset = 1,
    Palette = 2,
    Scale = 3,
    Fullscreen = 4,
    MusicVolume = 5,
    EffectsVolume = 6,
    Ghosts = 7,
    GameSpeed = 8,
    CatchBlink = 9,
    QuickRetry = 10,
    BriefcaseArrow = 11,
    Back = 12,
};
inline constexpr int32_t OPTION_ITEM_COUNT = 13;

// The options screen over the whole window: first one row per game action that can be rebound,
// then the settings. Up and down move between rows, start chooses, left and right change a value;
// each change takes effect at once and is kept in the settings file. Choosing an action's row
// waits for a key: the next key pressed is the action's (taken from another action that had it,
// with a warning), Escape gives up the wait. Back, pause and the options key leave.
//
// The screen that opened it (the title, a paused level) hands it its keyboard events through
// onKeyboard and stops reacting to keys itself until isClosed(); the world's broadcast reaches
// the screen too but it ignores it, so a key is never acted on twice.
class OptionsScreen : public zv::ViewObject
{
public:
    // settings: borrowed, may be null (nothing is then kept); by default the saved game's.
    OptionsScreen();
    explicit OptionsScreen(Settings* settings);
    ~OptionsScreen() override;

    // 0: the owner passes the keys on through onKeyboard.
    int handleEvent(const zv::Event& /*event*/) override { return 0; }
    // 1 for a keyboard press acted on, else 0.
    int onKeyboard(const zv::Event& event);
    // The whole window, blank but for the rows.
    int draw() override;

    // What a press of key does, as onKeyboard does for a press event.
    void pressKey(int32_t key);

    bool isClosed() const { return m_closed; }
    bool isWaitingForKey() const { return m_waiting; }
    // Whether any options screen waits for a key: the keys that work everywhere leave it alone.
    static bool isAnyWaiting();
    int32_t getSelected() const { return m_selected; }
    int32_t getRowCount() const { return static_cast<int32_t>(m_actions.size()) + OPTION_ITEM_COUNT; }
    // The row's text as drawn ("up          W Up PadUp", "Music volume   < 70 >").
    std::string getRowText(int32_t row) const;
    // The row of an action, or -1 for a name that is no rebindable action.
    int32_t findActionRow(const std::string& name) const;
    int32_t findItemRow(OptionItem item) const
    {
        return static_cast<int32_t>(m_actions.size()) + static_cast<int32_t>(item);
    }
    // The last warning or notice ("O was the key of options"), or empty.
    const std::string& getMessage() const { return m_message; }

private:
    void move(int32_t rows);
    void choose();
    void change(int32_t direction);
    void bind(int32_t key);
    // Rebuilds the game's action map from its defaults and the settings' bindings.
    void applyBindings() const;
    PaletteChoice getPaletteChoice() const;
    float getScale() const;

    Settings* m_settings = nullptr;      // borrowed: the saved game's, kept alive until the program ends
    std::vector<zv::ActionId> m_actions; // the rebindable actions, in the map's order
    int32_t m_selected = 0;
    bool m_waiting = false;
    bool m_closed = false;
    std::string m_message;
};
