// SPDX-License-Identifier: MIT
#pragma once

#include "ActionMap.h"
#include "Colour.h"
#include "SavedFile.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr char SETTINGS_FILE[] = "settings.txt";
inline constexpr char SETTINGS_VERSION[] = "zorvane settings 1";
inline constexpr float MIN_WINDOW_SCALE = 0.5f;
inline constexpr float MAX_WINDOW_SCALE = 4.0f;

// A key given to an action by a settings line or a preset.
struct KeyBinding
{
    std::string action; // its name in settings files: "up", "back", ...
    int32_t key = -1;   // the window library's key code, or a pad key
    int32_t line = 0;   // of the settings file; 0 for a preset's
};

class Settings;

// One setting a settings file names by a word of its own ("scale = 1.5"); the actions' keys and
// the colours are read by the action and colour tables. A new setting is one row.
struct SettingRow
{
    const char* name = "";         // lower case: a line's name is compared lowered
    const char* defaultValue = ""; // what the game has without the line, as write gives it
    // Takes a line's value, either case; false, changing nothing, for a value the setting does
    // not take.
    bool (*read)(Settings& settings, const std::string& value) = nullptr;
    // The value as a line gives it, which read takes back.
    std::string (*write)(const Settings& settings) = nullptr;
    // The log's words for a value read refused, after "<path> line N: "; "{}" stands for the
    // value as written.
    const char* complaint = "";
    // A value other than the default, for tests that round-trip every row.
    const char* otherValue = "";
};

// The player's settings file: "name = value" lines, each optional, read once at start. Keys for
// actions ("up = I"), a keyboard preset ("preset = zqsd"), colours ("palette = colour-blind",
// "red = #ff8000"), the window ("scale = 1.5", "window = fullscreen"), "sound = off" and "ghost =
// on". The game changes only the window, sound and ghost lines, in place, keeping every other
// line as written.
class Settings
{
public:
    explicit Settings(const std::string& path = zv::SavedFile::configPathFor(SETTINGS_FILE));

    // Reads the file; a line that names no setting or gives a bad value is logged with its
    // number and changes nothing. A missing or unreadable file leaves the defaults.
    void load();

    // The preset's bindings, then the file's in line order.
    const std::vector<KeyBinding>& getBindings() const { return m_bindings; }
    // Gives the bindings to the map's actions, in order. An action's first binding takes the
    // place of its first key in the map (W for up), so the arrows and the pad keep working; a
    // second one adds a key. A key given to an action leaves every other action that had it.
    // A key past an action's MAX_ACTION_KEYS is logged with its line and left out.
    void applyKeys(zv::ActionMap& map) const;
    bool isZqsd() const { return m_zqsd; }
    bool isColourBlind() const { return m_colourBlind; }
    const zv::Palette& getPalette() const { return m_palette; }
    float getWindowScale() const { return m_scale; }
    bool isFullscreen() const { return m_fullscreen; }
    bool isMuted() const { return m_muted; }
    // "ghost = on": the ghost of each level's best run walks beside the agent (off by default).
    bool isGhostShown() const { return m_ghost; }

    // Kept and saved at once, only when changed.
    void setFullscreen(bool fullscreen);
    void setMuted(bool muted);
    void setGhostShown(bool shown);

    // The names actions have in settings files: the game's action table's.
    static bool isActionName(const std::string& name);
    // The one-word settings, in the order README lists them.
    static const std::vector<SettingRow>& getTable();
    // The row named name (lower case), or null.
    static const SettingRow* findSetting(const std::string& name);
    // What a table must be to be read: every row named in lower case, once, by no action or
    // colour (whose lines are read first), with a reader and a writer that give its default and
    // other value back. The first fault in words, or an empty string.
    static std::string findFault(const std::vector<SettingRow>& rows);
    // 0 for a sound table; for one with a fault, asserts naming it and returns -1.
    static int checkTable(const std::vector<SettingRow>& rows);
    // The screen values of the colour-blind palette: the vision cone's red and the guards'
    // magenta, the agent's cyan and the goal's yellow stay apart for red-green deficiencies.
    static const zv::Palette& getColourBlindPalette();

private:
    // Colour lines as read, laid over the chosen palette once every line is in.
    struct ColourLines
    {
        zv::Palette values{};
        std::array<bool, zv::COLOUR_COUNT> set{};
    };

    static std::vector<SettingRow> makeTable();
    void readLine(const zv::SavedLine& line, ColourLines& colours);
    // Writes the row's line with its value now: over the last line of its name, else at the end.
    void remember(const SettingRow& row);

    zv::SavedFile m_file;
    std::vector<zv::SavedLine> m_lines; // as read, written back with the remembered lines changed
    std::vector<KeyBinding> m_bindings;
    bool m_zqsd = false;
    bool m_colourBlind = false;
    zv::Palette m_palette = zv::DEFAULT_PALETTE;
    float m_scale = 1.0f;
    bool m_fullscreen = false;
    bool m_muted = false;
    bool m_ghost = false;
};
