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
// The scales the options offer, smallest first; a file may give any other within the limits.
inline constexpr std::array<float, 10> WINDOW_SCALES = {0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f, 2.5f, 3.0f, 4.0f};
inline constexpr int32_t MAX_VOLUME = 100;
inline constexpr int32_t VOLUME_STEP = 10;
// The game speeds the player may choose, in percent of the full step rate.
inline constexpr int32_t MIN_GAME_SPEED = 60;
inline constexpr int32_t MAX_GAME_SPEED = 100;
inline constexpr int32_t GAME_SPEED_STEP = 10;

// The palettes a settings file can name; colour lines change single colours of any of them.
enum class PaletteChoice : int32_t
{
    Standard = 0,
    ColourBlind = 1,
    HighContrast = 2,
};
inline constexpr int32_t PALETTE_CHOICE_COUNT = 3;

// A key given to an action by a settings line or a preset.
struct KeyBinding
{
    std::string action; // its name in settings files: "up", "back", ...
    int32_t key = -1;   // a zv::Key code, or a pad key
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
// "red = #ff8000"), the window ("scale = 1.5", "window = fullscreen"), "sound = off", "music volume
// = 70", "effects volume = 70", "ghost = on", "game speed = 80", "catch blink = off", "quick retry =
// on" and "briefcase arrow = on". The game changes a setting's line in place, or
// adds one, keeping every other line as written.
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
    bool isColourBlind() const { return m_paletteChoice == PaletteChoice::ColourBlind; }
    PaletteChoice getPaletteChoice() const { return m_paletteChoice; }
    const zv::Palette& getPalette() const { return m_palette; }
    float getWindowScale() const { return m_scale; }
    bool isFullscreen() const { return m_fullscreen; }
    bool isMuted() const { return m_muted; }
    // "ghost = on": the ghost of each level's best run walks beside the agent (off by default).
    bool isGhostShown() const { return m_ghost; }
    // "catch blink = off": the catching threat and its "!" stay in their colours (on by default).
    bool isCatchBlink() const { return m_catchBlink; }
    // "quick retry = on": a catch starts the level again as the restart key does (off by default).
    bool isQuickRetry() const { return m_quickRetry; }
    // "briefcase arrow = on": an arrow at the view's edge points to a briefcase out of sight.
    bool isBriefcaseArrow() const { return m_briefcaseArrow; }
    int32_t getMusicVolume() const { return m_musicVolume; }     // 0 to 100
    int32_t getEffectsVolume() const { return m_effectsVolume; } // 0 to 100
    int32_t getGameSpeed() const { return m_gameSpeed; }         // percent, MIN_GAME_SPEED to MAX_GAME_SPEED

    // Kept and saved at once, only when changed.
    void setFullscreen(bool fullscreen);
    void setMuted(bool muted);
    void setGhostShown(bool shown);
    void setCatchBlink(bool blink);
    void setQuickRetry(bool quick);
    void setBriefcaseArrow(bool shown);
    void setZqsd(bool zqsd);
    // The palette named, with the file's colour lines laid over it as at load.
    void setPaletteChoice(PaletteChoice choice);
    // -1, changing nothing, for a scale outside MIN_WINDOW_SCALE to MAX_WINDOW_SCALE.
    int setWindowScale(float scale);
    // Clamped to 0 to 100.
    void setMusicVolume(int32_t volume);
    void setEffectsVolume(int32_t volume);
    // -1, changing nothing, for a speed that is not one of the steps from MIN_GAME_SPEED to
    // MAX_GAME_SPEED.
    int setGameSpeed(int32_t percent);
    // Gives the action the key in place of the one its last line gave (or its first default key
    // when no line gave one), as "up = I" read from the file would. -1, changing nothing, for a
    // name that is no action or a fixed one's.
    int setBinding(const std::string& action, int32_t key);
    // Drops every action's line, so the keys are the defaults (and the preset's) again.
    void resetBindings();

    // The largest of WINDOW_SCALES no larger than scale whose window fits a screen of that size
    // (px); the smallest when none fits.
    static float fitWindowScale(float scale, int32_t screenWidth, int32_t screenHeight);
    // The name a settings file gives the palette: "standard", "colour-blind", "high-contrast".
    static const char* paletteName(PaletteChoice choice);
    // Bright, fully saturated colours on black, for low vision or a washed-out screen.
    static const zv::Palette& getHighContrastPalette();

    // The lines the last load found wrong, "settings.txt line 3: unknown ...", each once: the list
    // is empty after this call, so the title tells them once.
    std::vector<std::string> takeMistakes();

    // The names actions have in settings files: the game's action table's and its outer rows'
    // (setOuterActions).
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
    // What applyKeys does, logging nothing: the bindings left out for want of room, in order.
    std::vector<const KeyBinding*> placeKeys(zv::ActionMap& map) const;
    // Keeps among the mistakes the bindings the default keys leave no room for.
    void noteKeysWithoutRoom();
    void readLine(const zv::SavedLine& line, ColourLines& colours);
    // Writes the row's line with its value now: over the last line of its name, else at the end.
    void remember(const SettingRow& row);
    // The same for any line, an action's key among them.
    void rememberLine(const std::string& key, const std::string& value);
    void save();
    void choosePalette();
    // Logs a bad line and keeps it among the mistakes.
    void badLine(const zv::SavedLine& line, const std::string& problem);

    zv::SavedFile m_file;
    std::vector<zv::SavedLine> m_lines; // as read, written back with the remembered lines changed
    std::vector<KeyBinding> m_bindings;
    bool m_zqsd = false;
    PaletteChoice m_paletteChoice = PaletteChoice::Standard;
    ColourLines m_colours;
    zv::Palette m_palette = zv::DEFAULT_PALETTE;
    float m_scale = 1.0f;
    bool m_fullscreen = false;
    bool m_muted = false;
    bool m_ghost = false;
    bool m_catchBlink = true;
    bool m_quickRetry = false;
    bool m_briefcaseArrow = false;
    int32_t m_musicVolume = MAX_VOLUME;
    int32_t m_effectsVolume = MAX_VOLUME;
    int32_t m_gameSpeed = MAX_GAME_SPEED;
    std::vector<std::string> m_mistakes;
};
