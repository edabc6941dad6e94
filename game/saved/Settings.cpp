// SPDX-License-Identifier: MIT
#include "Settings.h"

#include "Assert.h"
#include "DisplayManager.h"
#include "Key.h"
#include "KeyName.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace
{

constexpr char PRESET_KEY[] = "preset";
constexpr char PALETTE_KEY[] = "palette";
constexpr char SCALE_KEY[] = "scale";
// Not "fullscreen" and "mute": those are the actions whose keys toggle them.
constexpr char WINDOW_KEY[] = "window";
constexpr char SOUND_KEY[] = "sound";
constexpr char GHOST_KEY[] = "ghost";
constexpr char MUSIC_VOLUME_KEY[] = "music volume";
constexpr char EFFECTS_VOLUME_KEY[] = "effects volume";
constexpr char GAME_SPEED_KEY[] = "game speed";

bool isGameSpeed(int32_t percent)
{
    return percent >= MIN_GAME_SPEED && percent <= MAX_GAME_SPEED && percent % GAME_SPEED_STEP == 0;
}
constexpr char CATCH_BLINK_KEY[] = "catch blink";
constexpr char QUICK_RETRY_KEY[] = "quick retry";
constexpr char BRIEFCASE_ARROW_KEY[] = "briefcase arrow";

constexpr std::array<const char*, PALETTE_CHOICE_COUNT> PALETTE_NAMES = {"standard", "colour-blind", "high-contrast"};

// The colours by the names sprite files give them, in Colour order.
constexpr std::array<const char*, zv::COLOUR_COUNT> COLOUR_NAMES = {"black", "red",     "green", "yellow",
                                                                    "blue",  "magenta", "cyan",  "white"};

// On a French keyboard the key codes follow the layout: the left hand rests on Z Q S D, and A
// sits where other layouts have Q.
const std::vector<KeyBinding>& zqsdBindings()
{
    static const std::vector<KeyBinding> bindings = {{"up", zv::Key::Z, 0},
                                                     {"left", zv::Key::Q, 0},
                                                     {"down", zv::Key::S, 0},
                                                     {"right", zv::Key::D, 0},
                                                     {"back", zv::Key::A, 0}};
    return bindings;
}

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
    {
        return c - '0';
    }
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// "#RRGGBB", hexadecimal, either case.
bool readColourValue(const std::string& text, zv::ColourValue& value)
{
    if (text.size() != 7 || text[0] != '#')
    {
        return false;
    }
    std::array<int, 3> channels{};
    for (size_t i = 0; i < 3; ++i)
    {
        const int high = hexDigit(text[1 + 2 * i]);
        const int low = hexDigit(text[2 + 2 * i]);
        if (high < 0 || low < 0)
        {
            return false;
        }
        channels[i] = high * 16 + low;
    }
    value = {static_cast<uint8_t>(channels[0]), static_cast<uint8_t>(channels[1]), static_cast<uint8_t>(channels[2])};
    return true;
}

// A plain decimal ("2", "1.5") within the scales a window may take.
bool readScale(const std::string& text, float& scale)
{
    if (text.empty() || text.size() > 8 || text.find_first_not_of("0123456789.") != std::string::npos ||
        std::count(text.begin(), text.end(), '.') > 1 || text.front() == '.' || text.back() == '.')
    {
        return false;
    }
    const float value = std::strtof(text.c_str(), nullptr);
    if (value < MIN_WINDOW_SCALE || value > MAX_WINDOW_SCALE)
    {
        return false;
    }
    scale = value;
    return true;
}

// One of two words, either case; false for any other.
bool readChoice(const std::string& text, const char* yes, const char* no, bool& chosen)
{
    const std::string word = lowered(text);
    if (word != yes && word != no)
    {
        return false;
    }
    chosen = word == yes;
    return true;
}

// The row's complaint with the value put in for "{}".
std::string complaintOf(const SettingRow& row, const std::string& value)
{
    std::string text = row.complaint;
    const size_t at = text.find("{}");
    if (at != std::string::npos)
    {
        text.replace(at, 2, value);
    }
    return text;
}

} // namespace

Settings::Settings(const std::string& path) : m_file(path, SETTINGS_VERSION, "Settings") {}

std::vector<SettingRow> Settings::makeTable()
{
    // Lambdas here read and write the private fields; each takes a value or leaves all as it was.
    return {
        {PRESET_KEY, "wasd",
         [](Settings& settings, const std::string& value)
         { return readChoice(value, "zqsd", "wasd", settings.m_zqsd); },
         [](const Settings& settings) { return std::string(settings.m_zqsd ? "zqsd" : "wasd"); },
         "unknown preset \"{}\" (zqsd or wasd); line skipped", "zqsd"},
        {PALETTE_KEY, "standard",
         [](Settings& settings, const std::string& value)
         {
             const std::string word = lowered(value);
             const auto named =
                 std::find(PALETTE_NAMES.begin(), PALETTE_NAMES.end(), word == "color-blind" ? "colour-blind" : word);
             if (named == PALETTE_NAMES.end())
             {
                 return false;
             }
             settings.m_paletteChoice = static_cast<PaletteChoice>(named - PALETTE_NAMES.begin());
             return true;
         },
         [](const Settings& settings) { return std::string(paletteName(settings.m_paletteChoice)); },
         "unknown palette \"{}\" (standard, colour-blind or high-contrast); line skipped", "high-contrast"},
        {SCALE_KEY, "1",
         [](Settings& settings, const std::string& value) { return readScale(value, settings.m_scale); },
         [](const Settings& settings)
         {
             // A file gives a scale in a few decimal digits, which %g gives back unchanged.
             char text[32];
             std::snprintf(text, sizeof text, "%g", static_cast<double>(settings.m_scale));
             return std::string(text);
         },
         "expected a window scale from 0.5 to 4 such as 1.5; line skipped", "1.5"},
        {WINDOW_KEY, "windowed",
         [](Settings& settings, const std::string& value)
         { return readChoice(value, "fullscreen", "windowed", settings.m_fullscreen); },
         [](const Settings& settings) { return std::string(settings.m_fullscreen ? "fullscreen" : "windowed"); },
         "expected fullscreen or windowed for window; line skipped", "fullscreen"},
        {SOUND_KEY, "on",
         [](Settings& settings, const std::string& value)
         {
             bool on = true;
             if (!readChoice(value, "on", "off", on))
             {
                 return false;
             }
             settings.m_muted = !on;
             return true;
         },
         [](const Settings& settings) { return std::string(settings.m_muted ? "off" : "on"); },
         "expected on or off for sound; line skipped", "off"},
        {GHOST_KEY, "off",
         [](Settings& settings, const std::string& value) { return readChoice(value, "on", "off", settings.m_ghost); },
         [](const Settings& settings) { return std::string(settings.m_ghost ? "on" : "off"); },
         "expected on or off for ghost; line skipped", "on"},
        {MUSIC_VOLUME_KEY, "100",
         [](Settings& settings, const std::string& value)
         { return zv::SavedFile::readInteger(value, 0, MAX_VOLUME, settings.m_musicVolume); },
         [](const Settings& settings) { return std::to_string(settings.m_musicVolume); },
         "expected a whole number from 0 to 100 for music volume; line skipped", "70"},
        {EFFECTS_VOLUME_KEY, "100",
         [](Settings& settings, const std::string& value)
         { return zv::SavedFile::readInteger(value, 0, MAX_VOLUME, settings.m_effectsVolume); },
         [](const Settings& settings) { return std::to_string(settings.m_effectsVolume); },
         "expected a whole number from 0 to 100 for effects volume; line skipped", "70"},
        {GAME_SPEED_KEY, "100",
         [](Settings& settings, const std::string& value)
         {
             int32_t percent = 0;
             if (!zv::SavedFile::readInteger(value, MIN_GAME_SPEED, MAX_GAME_SPEED, percent) || !isGameSpeed(percent))
             {
                 return false;
             }
             settings.m_gameSpeed = percent;
             return true;
         },
         [](const Settings& settings) { return std::to_string(settings.m_gameSpeed); },
         "expected 60, 70, 80, 90 or 100 for game speed; line skipped", "70"},
        {CATCH_BLINK_KEY, "on",
         [](Settings& settings, const std::string& value)
         { return readChoice(value, "on", "off", settings.m_catchBlink); },
         [](const Settings& settings) { return std::string(settings.m_catchBlink ? "on" : "off"); },
         "expected on or off for catch blink; line skipped", "off"},
        {QUICK_RETRY_KEY, "off",
         [](Settings& settings, const std::string& value)
         { return readChoice(value, "on", "off", settings.m_quickRetry); },
         [](const Settings& settings) { return std::string(settings.m_quickRetry ? "on" : "off"); },
         "expected on or off for quick retry; line skipped", "on"},
        {BRIEFCASE_ARROW_KEY, "off",
         [](Settings& settings, const std::string& value)
         { return readChoice(value, "on", "off", settings.m_briefcaseArrow); },
         [](const Settings& settings) { return std::string(settings.m_briefcaseArrow ? "on" : "off"); },
         "expected on or off for briefcase arrow; line skipped", "on"},
    };
}

const std::vector<SettingRow>& Settings::getTable()
{
    static const std::vector<SettingRow> table = []
    {
        std::vector<SettingRow> rows = makeTable();
        static_cast<void>(checkTable(rows));
        return rows;
    }();
    return table;
}

const SettingRow* Settings::findSetting(const std::string& name)
{
    for (const SettingRow& row : getTable())
    {
        if (name == row.name)
        {
            return &row;
        }
    }
    return nullptr;
}

std::string Settings::findFault(const std::vector<SettingRow>& rows)
{
    for (size_t r = 0; r < rows.size(); ++r)
    {
        const SettingRow& row = rows[r];
        if (row.name == nullptr || row.name[0] == '\0')
        {
            return "row " + std::to_string(r) + " has no name";
        }
        const std::string name = row.name;
        const std::string setting = "the setting \"" + name + "\"";
        if (lowered(name) != name)
        {
            return setting + " is not in lower case, so no line reaches it";
        }
        for (size_t other = 0; other < r; ++other)
        {
            if (name == rows[other].name)
            {
                return setting + " is in the table twice";
            }
        }
        if (isActionName(name) || std::find(COLOUR_NAMES.begin(), COLOUR_NAMES.end(), name) != COLOUR_NAMES.end())
        {
            return setting + " is the name of an action or a colour, which is read first";
        }
        if (row.read == nullptr || row.write == nullptr || row.defaultValue == nullptr || row.otherValue == nullptr ||
            row.complaint == nullptr)
        {
            return setting + " lacks its reader, writer, default, other value or complaint";
        }
        for (const char* value : {row.defaultValue, row.otherValue})
        {
            Settings scratch("");
            if (!row.read(scratch, value) || row.write(scratch) != value)
            {
                return setting + " does not read and write \"" + value + "\" back";
            }
        }
        if (std::string(row.defaultValue) == row.otherValue)
        {
            return setting + " has its default as its other value";
        }
    }
    return std::string();
}

int Settings::checkTable(const std::vector<SettingRow>& rows)
{
    const std::string fault = findFault(rows);
    ZV_ASSERT(fault.empty(), ("the settings table is not sound: " + fault).c_str());
    return fault.empty() ? 0 : -1;
}

const zv::Palette& Settings::getColourBlindPalette()
{
    // Red stays; magenta leans to violet and cyan to sky blue, keeping blue between them and
    // the red; green turns bluish and yellow pale, so neither meets the other or the red.
    static const zv::Palette palette = {{{0, 0, 0},
                                         {255, 0, 0},
                                         {0, 200, 150},
                                         {255, 255, 102},
                                         {0, 114, 178},
                                         {170, 60, 255},
                                         {60, 200, 255},
                                         {255, 255, 255}}};
    return palette;
}

const zv::Palette& Settings::getHighContrastPalette()
{
    // The default's blue and red are dark on black; here every colour is bright, and no two
    // share a hue family.
    static const zv::Palette palette = {{{0, 0, 0},
                                         {255, 60, 60},
                                         {60, 255, 60},
                                         {255, 255, 0},
                                         {110, 170, 255},
                                         {255, 110, 255},
                                         {0, 255, 255},
                                         {255, 255, 255}}};
    return palette;
}

const char* Settings::paletteName(PaletteChoice choice)
{
    return PALETTE_NAMES[static_cast<size_t>(choice)];
}

float Settings::fitWindowScale(float scale, int32_t screenWidth, int32_t screenHeight)
{
    float fitted = WINDOW_SCALES.front();
    for (const float candidate : WINDOW_SCALES)
    {
        const bool fits = static_cast<float>(zv::WINDOW_WIDTH_PX) * candidate <= static_cast<float>(screenWidth) &&
                          static_cast<float>(zv::WINDOW_HEIGHT_PX) * candidate <= static_cast<float>(screenHeight);
        if (fits && candidate <= scale)
        {
            fitted = candidate;
        }
    }
    // A scale between the offered ones that fits is kept as given.
    const bool givenFits = static_cast<float>(zv::WINDOW_WIDTH_PX) * scale <= static_cast<float>(screenWidth) &&
                           static_cast<float>(zv::WINDOW_HEIGHT_PX) * scale <= static_cast<float>(screenHeight);
    return givenFits ? scale : fitted;
}

void Settings::load()
{
    m_lines.clear();
    m_mistakes.clear();
    m_bindings.clear();
    m_colours = ColourLines{};
    m_palette = zv::DEFAULT_PALETTE;
    for (const SettingRow& row : getTable())
    {
        const bool read = row.read(*this, row.defaultValue);
        ZV_ASSERT(read, "a setting's default is refused by its own reader");
    }
    if (m_file.load(m_lines) != 0)
    {
        return;
    }
    for (const zv::SavedLine& line : m_lines)
    {
        if (!zv::SavedFile::isBlankOrComment(line.text))
        {
            readLine(line, m_colours);
        }
    }
    choosePalette();
    if (m_zqsd)
    {
        m_bindings.insert(m_bindings.begin(), zqsdBindings().begin(), zqsdBindings().end());
    }
    noteKeysWithoutRoom();
}

void Settings::choosePalette()
{
    // Presets first whatever their line, so single lines can change what they give.
    static const std::array<const zv::Palette*, PALETTE_CHOICE_COUNT> palettes = {
        &zv::DEFAULT_PALETTE, &getColourBlindPalette(), &getHighContrastPalette()};
    m_palette = *palettes[static_cast<size_t>(m_paletteChoice)];
    for (size_t i = 0; i < m_palette.size(); ++i)
    {
        if (m_colours.set[i])
        {
            m_palette[i] = m_colours.values[i];
        }
    }
}

void Settings::readLine(const zv::SavedLine& line, ColourLines& colours)
{
    std::string key;
    std::string value;
    if (!zv::SavedFile::splitSetting(line.text, key, value))
    {
        badLine(line, "expected \"name = value\"; line skipped");
        return;
    }
    key = lowered(key);
    if (isActionName(key))
    {
        const int32_t code = zv::keyFromName(value);
        if (code < 0)
        {
            badLine(line, "unknown key \"" + value + "\" for " + key + "; its default kept");
            return;
        }
        m_bindings.push_back({key, code, line.number});
        return;
    }
    const auto colour = std::find(COLOUR_NAMES.begin(), COLOUR_NAMES.end(), key);
    if (colour != COLOUR_NAMES.end())
    {
        const auto index = static_cast<size_t>(colour - COLOUR_NAMES.begin());
        if (!readColourValue(value, colours.values[index]))
        {
            badLine(line, "expected a colour as #RRGGBB for " + key + "; its default kept");
            return;
        }
        colours.set[index] = true;
        return;
    }
    const SettingRow* setting = findSetting(key);
    if (setting == nullptr)
    {
        badLine(line, "unknown action or setting \"" + key + "\"; line skipped");
        return;
    }
    if (!setting->read(*this, value))
    {
        badLine(line, complaintOf(*setting, value));
    }
}

void Settings::setFullscreen(bool fullscreen)
{
    if (fullscreen != m_fullscreen)
    {
        m_fullscreen = fullscreen;
        remember(*findSetting(WINDOW_KEY));
    }
}

void Settings::setMuted(bool muted)
{
    if (muted != m_muted)
    {
        m_muted = muted;
        remember(*findSetting(SOUND_KEY));
    }
}

void Settings::setGhostShown(bool shown)
{
    if (shown != m_ghost)
    {
        m_ghost = shown;
        remember(*findSetting(GHOST_KEY));
    }
}

void Settings::setCatchBlink(bool blink)
{
    if (blink != m_catchBlink)
    {
        m_catchBlink = blink;
        remember(*findSetting(CATCH_BLINK_KEY));
    }
}

void Settings::setQuickRetry(bool quick)
{
    if (quick != m_quickRetry)
    {
        m_quickRetry = quick;
        remember(*findSetting(QUICK_RETRY_KEY));
    }
}

void Settings::setBriefcaseArrow(bool shown)
{
    if (shown != m_briefcaseArrow)
    {
        m_briefcaseArrow = shown;
        remember(*findSetting(BRIEFCASE_ARROW_KEY));
    }
}

void Settings::setZqsd(bool zqsd)
{
    if (zqsd == m_zqsd)
    {
        return;
    }
    m_zqsd = zqsd;
    const size_t presetCount = zqsdBindings().size();
    if (zqsd)
    {
        m_bindings.insert(m_bindings.begin(), zqsdBindings().begin(), zqsdBindings().end());
    }
    else if (m_bindings.size() >= presetCount)
    {
        m_bindings.erase(m_bindings.begin(), m_bindings.begin() + static_cast<std::ptrdiff_t>(presetCount));
    }
    remember(*findSetting(PRESET_KEY));
}

void Settings::setPaletteChoice(PaletteChoice choice)
{
    if (choice != m_paletteChoice)
    {
        m_paletteChoice = choice;
        choosePalette();
        remember(*findSetting(PALETTE_KEY));
    }
}

int Settings::setWindowScale(float scale)
{
    if (scale < MIN_WINDOW_SCALE || scale > MAX_WINDOW_SCALE)
    {
        return -1;
    }
    if (scale != m_scale)
    {
        m_scale = scale;
        remember(*findSetting(SCALE_KEY));
    }
    return 0;
}

void Settings::setMusicVolume(int32_t volume)
{
    volume = std::clamp(volume, 0, MAX_VOLUME);
    if (volume != m_musicVolume)
    {
        m_musicVolume = volume;
        remember(*findSetting(MUSIC_VOLUME_KEY));
    }
}

void Settings::setEffectsVolume(int32_t volume)
{
    volume = std::clamp(volume, 0, MAX_VOLUME);
    if (volume != m_effectsVolume)
    {
        m_effectsVolume = volume;
        remember(*findSetting(EFFECTS_VOLUME_KEY));
    }
}

int Settings::setGameSpeed(int32_t percent)
{
    if (!isGameSpeed(percent))
    {
        return -1;
    }
    if (percent != m_gameSpeed)
    {
        m_gameSpeed = percent;
        remember(*findSetting(GAME_SPEED_KEY));
    }
    return 0;
}

void Settings::resetBindings()
{
    const auto isActionLine = [](const zv::SavedLine& line)
    {
        std::string name;
        std::string value;
        return !zv::SavedFile::isBlankOrComment(line.text) && zv::SavedFile::splitSetting(line.text, name, value) &&
               isActionName(lowered(name));
    };
    const auto fileBinding = [](const KeyBinding& binding) { return binding.line > 0; };
    m_lines.erase(std::remove_if(m_lines.begin(), m_lines.end(), isActionLine), m_lines.end());
    m_bindings.erase(std::remove_if(m_bindings.begin(), m_bindings.end(), fileBinding), m_bindings.end());
    save();
}

void Settings::remember(const SettingRow& row)
{
    rememberLine(row.name, row.write(*this));
}

void Settings::rememberLine(const std::string& key, const std::string& value)
{
    const std::string text = key + " = " + value;
    // The last line of that name is the one that counted when read.
    auto found = m_lines.rend();
    for (auto line = m_lines.rbegin(); line != m_lines.rend(); ++line)
    {
        std::string name;
        std::string given;
        if (!zv::SavedFile::isBlankOrComment(line->text) && zv::SavedFile::splitSetting(line->text, name, given) &&
            lowered(name) == key)
        {
            found = line;
            break;
        }
    }
    if (found != m_lines.rend())
    {
        found->text = text;
    }
    else
    {
        m_lines.push_back({static_cast<int32_t>(m_lines.size() + 2), text});
    }
    save();
}

void Settings::save()
{
    std::vector<std::string> texts;
    texts.reserve(m_lines.size());
    for (const zv::SavedLine& line : m_lines)
    {
        texts.push_back(line.text);
    }
    m_file.save(texts);
}

void Settings::badLine(const zv::SavedLine& line, const std::string& problem)
{
    m_file.logBadLine(line, problem);
    m_mistakes.push_back(std::string(SETTINGS_FILE) + " line " + std::to_string(line.number) + ": " + problem);
}

std::vector<std::string> Settings::takeMistakes()
{
    std::vector<std::string> mistakes;
    mistakes.swap(m_mistakes);
    return mistakes;
}
