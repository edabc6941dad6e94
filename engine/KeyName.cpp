// SPDX-License-Identifier: MIT
#include "KeyName.h"

#include "Gamepad.h"
#include "Key.h"

#include <array>
#include <cctype>

namespace zv
{

namespace
{

// Translates between key codes and readable names, in both directions. keyName() indexes a table
// by code, while keyFromName() searches the same table and then the pad's names, ignoring letter
// case. Pad controls have codes from PAD_KEY_FIRST on and a separate list in PadControl order. The
// lookups rely on the order of the rows and on names being distinct, which keyTablesAreSound()
// checks while compiling.
struct KeyNameRow
{
    // keyFromName() returns this, whereas keyName() goes by the row's position; the two must agree
    // for a name to survive a round trip.
    Key::Code key;
    // A string literal, so the pointer keyName() hands out stays valid for the whole run.
    const char* name;
};

// Every key code the window library reports, in its order. Names say what is printed on the key
// (the digits row is "0" to "9", the keypad's "Numpad0" to "Numpad9") and need no quoting.
constexpr std::array<KeyNameRow, Key::Count> KEY_NAMES{{
    {Key::A, "A"},
    {Key::B, "B"},
    {Key::C, "C"},
    {Key::D, "D"},
    {Key::E, "E"},
    {Key::F, "F"},
    {Key::G, "G"},
    {Key::H, "H"},
    {Key::I, "I"},
    {Key::J, "J"},
    {Key::K, "K"},
    {Key::L, "L"},
    {Key::M, "M"},
    {Key::N, "N"},
    {Key::O, "O"},
    {Key::P, "P"},
    {Key::Q, "Q"},
    {Key::R, "R"},
    {Key::S, "S"},
    {Key::T, "T"},
    {Key::U, "U"},
    {Key::V, "V"},
    {Key::W, "W"},
    {Key::X, "X"},
    {Key::Y, "Y"},
    {Key::Z, "Z"},
    {Key::Num0, "0"},
    {Key::Num1, "1"},
    {Key::Num2, "2"},
    {Key::Num3, "3"},
    {Key::Num4, "4"},
    {Key::Num5, "5"},
    {Key::Num6, "6"},
    {Key::Num7, "7"},
    {Key::Num8, "8"},
    {Key::Num9, "9"},
    {Key::Escape, "Escape"},
    {Key::LeftControl, "LeftControl"},
    {Key::LeftShift, "LeftShift"},
    {Key::LeftAlt, "LeftAlt"},
    {Key::LeftSystem, "LeftSystem"},
    {Key::RightControl, "RightControl"},
    {Key::RightShift, "RightShift"},
    {Key::RightAlt, "RightAlt"},
    {Key::RightSystem, "RightSystem"},
    {Key::Menu, "Menu"},
    {Key::LeftBracket, "LeftBracket"},
    {Key::RightBracket, "RightBracket"},
    {Key::Semicolon, "Semicolon"},
    {Key::Comma, "Comma"},
    {Key::Period, "Period"},
    {Key::Quote, "Quote"},
    {Key::Slash, "Slash"},
    {Key::Backslash, "Backslash"},
    {Key::Tilde, "Tilde"},
    {Key::Equal, "Equal"},
    {Key::Hyphen, "Hyphen"},
    {Key::Space, "Space"},
    {Key::Enter, "Enter"},
    {Key::Backspace, "Backspace"},
    {Key::Tab, "Tab"},
    {Key::PageUp, "PageUp"},
    {Key::PageDown, "PageDown"},
    {Key::End, "End"},
    {Key::Home, "Home"},
    {Key::Insert, "Insert"},
    {Key::Delete, "Delete"},
    {Key::NumpadPlus, "NumpadPlus"},
    {Key::NumpadMinus, "NumpadMinus"},
    {Key::NumpadMultiply, "NumpadMultiply"},
    {Key::NumpadDivide, "NumpadDivide"},
    {Key::Left, "Left"},
    {Key::Right, "Right"},
    {Key::Up, "Up"},
    {Key::Down, "Down"},
    {Key::Numpad0, "Numpad0"},
    {Key::Numpad1, "Numpad1"},
    {Key::Numpad2, "Numpad2"},
    {Key::Numpad3, "Numpad3"},
    {Key::Numpad4, "Numpad4"},
    {Key::Numpad5, "Numpad5"},
    {Key::Numpad6, "Numpad6"},
    {Key::Numpad7, "Numpad7"},
    {Key::Numpad8, "Numpad8"},
    {Key::Numpad9, "Numpad9"},
    {Key::F1, "F1"},
    {Key::F2, "F2"},
    {Key::F3, "F3"},
    {Key::F4, "F4"},
    {Key::F5, "F5"},
    {Key::F6, "F6"},
    {Key::F7, "F7"},
    {Key::F8, "F8"},
    {Key::F9, "F9"},
    {Key::F10, "F10"},
    {Key::F11, "F11"},
    {Key::F12, "F12"},
    {Key::F13, "F13"},
    {Key::F14, "F14"},
    {Key::F15, "F15"},
    {Key::Pause, "Pause"},
}};

// The pad's controls, in PadControl order, named after the pad's own marks.
constexpr std::array<const char*, PAD_CONTROL_COUNT> PAD_NAMES = {"PadUp", "PadDown", "PadLeft", "PadRight",
                                                                  "PadA",  "PadBack", "PadStart"};

// Written out because std::tolower can't be used in a constant expression. 'Q' is 16 past 'A' and
// becomes 'a' + 16, 'q'; characters other than A to Z pass through unchanged.
constexpr char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The loop stops at the first difference or at the end of a, and the last comparison tells which.
// "F1" against "F11" stops with '\0' beside '1', so they differ; "Up" against "up" stops with '\0'
// on both sides, so they match. If b ends first, its '\0' already counts as a difference, so
// neither string is read past its end.
constexpr bool sameNames(const char* a, const char* b)
{
    for (; *a != '\0' && lowerAscii(*a) == lowerAscii(*b); ++a, ++b)
    {
    }
    return lowerAscii(*a) == lowerAscii(*b);
}

// keyName indexes the table by key code, and keyFromName takes the first row whose name matches
// in either case: a row out of place or a name twice would name one key for another.
constexpr bool keyTablesAreSound()
{
    for (size_t i = 0; i < KEY_NAMES.size(); ++i)
    {
        if (static_cast<size_t>(KEY_NAMES[i].key) != i || KEY_NAMES[i].name[0] == '\0')
        {
            return false;
        }
        // Looking only at earlier rows compares each pair once and never a row with itself.
        for (size_t j = 0; j < i; ++j)
        {
            if (sameNames(KEY_NAMES[j].name, KEY_NAMES[i].name))
            {
                return false;
            }
        }
        // A key named like a pad control would hide it, because keyFromName() searches the keys
        // first.
        for (const char* pad : PAD_NAMES)
        {
            if (sameNames(pad, KEY_NAMES[i].name))
            {
                return false;
            }
        }
    }
    return true;
}
static_assert(keyTablesAreSound(), "each key's row at its code, every key and pad name once in either case");

bool sameIgnoringCase(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i)
    {
        // The casts matter: std::tolower is undefined for a negative char, which a byte outside
        // ASCII can be.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
        {
            return false;
        }
    }
    // Both must end together. "F1" runs out while "F11" still has a '1', so a prefix is not a
    // match.
    return i == a.size() && b[i] == '\0';
}

} // namespace

const char* keyName(int32_t key)
{
    // Pad keys are tested first, as they lie past the end of the key table: 120 gives
    // PAD_NAMES[0], "PadUp", and 126 gives "PadStart".
    if (key >= PAD_KEY_FIRST && key < PAD_KEY_FIRST + PAD_CONTROL_COUNT)
    {
        return PAD_NAMES[static_cast<size_t>(key - PAD_KEY_FIRST)];
    }
    // Rejects the unknown key's -1 before the cast to size_t would turn it into a huge index.
    if (key < 0 || key >= static_cast<int32_t>(KEY_NAMES.size()))
    {
        return nullptr;
    }
    return KEY_NAMES[static_cast<size_t>(key)].name;
}

int32_t keyFromName(const std::string& name)
{
    for (const KeyNameRow& row : KEY_NAMES)
    {
        if (sameIgnoringCase(name, row.name))
        {
            return static_cast<int32_t>(row.key);
        }
    }
    for (size_t i = 0; i < PAD_NAMES.size(); ++i)
    {
        if (sameIgnoringCase(name, PAD_NAMES[i]))
        {
            // The position in the list is the PadControl value, so "pada" matches entry 4 and
            // gives 124, the same as padKey(PadControl::Start).
            return PAD_KEY_FIRST + static_cast<int32_t>(i);
        }
    }
    return -1;
}

} // namespace zv
