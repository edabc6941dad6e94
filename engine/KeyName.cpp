// SPDX-License-Identifier: MIT
#include "KeyName.h"

#include "Gamepad.h"

#include <SFML/Window/Keyboard.hpp>

#include <array>
#include <cctype>

namespace zv
{

namespace
{

struct KeyNameRow
{
    sf::Keyboard::Key key;
    const char* name;
};

// Every key code the window library reports, in its order. Names say what is printed on the key
// (the digits row is "0" to "9", the keypad's "Numpad0" to "Numpad9") and need no quoting.
constexpr std::array<KeyNameRow, sf::Keyboard::KeyCount> KEY_NAMES{{
    {sf::Keyboard::A, "A"},
    {sf::Keyboard::B, "B"},
    {sf::Keyboard::C, "C"},
    {sf::Keyboard::D, "D"},
    {sf::Keyboard::E, "E"},
    {sf::Keyboard::F, "F"},
    {sf::Keyboard::G, "G"},
    {sf::Keyboard::H, "H"},
    {sf::Keyboard::I, "I"},
    {sf::Keyboard::J, "J"},
    {sf::Keyboard::K, "K"},
    {sf::Keyboard::L, "L"},
    {sf::Keyboard::M, "M"},
    {sf::Keyboard::N, "N"},
    {sf::Keyboard::O, "O"},
    {sf::Keyboard::P, "P"},
    {sf::Keyboard::Q, "Q"},
    {sf::Keyboard::R, "R"},
    {sf::Keyboard::S, "S"},
    {sf::Keyboard::T, "T"},
    {sf::Keyboard::U, "U"},
    {sf::Keyboard::V, "V"},
    {sf::Keyboard::W, "W"},
    {sf::Keyboard::X, "X"},
    {sf::Keyboard::Y, "Y"},
    {sf::Keyboard::Z, "Z"},
    {sf::Keyboard::Num0, "0"},
    {sf::Keyboard::Num1, "1"},
    {sf::Keyboard::Num2, "2"},
    {sf::Keyboard::Num3, "3"},
    {sf::Keyboard::Num4, "4"},
    {sf::Keyboard::Num5, "5"},
    {sf::Keyboard::Num6, "6"},
    {sf::Keyboard::Num7, "7"},
    {sf::Keyboard::Num8, "8"},
    {sf::Keyboard::Num9, "9"},
    {sf::Keyboard::Escape, "Escape"},
    {sf::Keyboard::LControl, "LeftControl"},
    {sf::Keyboard::LShift, "LeftShift"},
    {sf::Keyboard::LAlt, "LeftAlt"},
    {sf::Keyboard::LSystem, "LeftSystem"},
    {sf::Keyboard::RControl, "RightControl"},
    {sf::Keyboard::RShift, "RightShift"},
    {sf::Keyboard::RAlt, "RightAlt"},
    {sf::Keyboard::RSystem, "RightSystem"},
    {sf::Keyboard::Menu, "Menu"},
    {sf::Keyboard::LBracket, "LeftBracket"},
    {sf::Keyboard::RBracket, "RightBracket"},
    {sf::Keyboard::Semicolon, "Semicolon"},
    {sf::Keyboard::Comma, "Comma"},
    {sf::Keyboard::Period, "Period"},
    {sf::Keyboard::Quote, "Quote"},
    {sf::Keyboard::Slash, "Slash"},
    {sf::Keyboard::Backslash, "Backslash"},
    {sf::Keyboard::Tilde, "Tilde"},
    {sf::Keyboard::Equal, "Equal"},
    {sf::Keyboard::Hyphen, "Hyphen"},
    {sf::Keyboard::Space, "Space"},
    {sf::Keyboard::Enter, "Enter"},
    {sf::Keyboard::Backspace, "Backspace"},
    {sf::Keyboard::Tab, "Tab"},
    {sf::Keyboard::PageUp, "PageUp"},
    {sf::Keyboard::PageDown, "PageDown"},
    {sf::Keyboard::End, "End"},
    {sf::Keyboard::Home, "Home"},
    {sf::Keyboard::Insert, "Insert"},
    {sf::Keyboard::Delete, "Delete"},
    {sf::Keyboard::Add, "NumpadPlus"},
    {sf::Keyboard::Subtract, "NumpadMinus"},
    {sf::Keyboard::Multiply, "NumpadMultiply"},
    {sf::Keyboard::Divide, "NumpadDivide"},
    {sf::Keyboard::Left, "Left"},
    {sf::Keyboard::Right, "Right"},
    {sf::Keyboard::Up, "Up"},
    {sf::Keyboard::Down, "Down"},
    {sf::Keyboard::Numpad0, "Numpad0"},
    {sf::Keyboard::Numpad1, "Numpad1"},
    {sf::Keyboard::Numpad2, "Numpad2"},
    {sf::Keyboard::Numpad3, "Numpad3"},
    {sf::Keyboard::Numpad4, "Numpad4"},
    {sf::Keyboard::Numpad5, "Numpad5"},
    {sf::Keyboard::Numpad6, "Numpad6"},
    {sf::Keyboard::Numpad7, "Numpad7"},
    {sf::Keyboard::Numpad8, "Numpad8"},
    {sf::Keyboard::Numpad9, "Numpad9"},
    {sf::Keyboard::F1, "F1"},
    {sf::Keyboard::F2, "F2"},
    {sf::Keyboard::F3, "F3"},
    {sf::Keyboard::F4, "F4"},
    {sf::Keyboard::F5, "F5"},
    {sf::Keyboard::F6, "F6"},
    {sf::Keyboard::F7, "F7"},
    {sf::Keyboard::F8, "F8"},
    {sf::Keyboard::F9, "F9"},
    {sf::Keyboard::F10, "F10"},
    {sf::Keyboard::F11, "F11"},
    {sf::Keyboard::F12, "F12"},
    {sf::Keyboard::F13, "F13"},
    {sf::Keyboard::F14, "F14"},
    {sf::Keyboard::F15, "F15"},
    {sf::Keyboard::Pause, "Pause"},
}};

// The pad's controls, in PadControl order, named after the pad's own marks.
constexpr std::array<const char*, PAD_CONTROL_COUNT> PAD_NAMES = {"PadUp", "PadDown", "PadLeft", "PadRight",
                                                                  "PadA",  "PadBack", "PadStart"};

constexpr char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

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
        for (size_t j = 0; j < i; ++j)
        {
            if (sameNames(KEY_NAMES[j].name, KEY_NAMES[i].name))
            {
                return false;
            }
        }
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
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
        {
            return false;
        }
    }
    return i == a.size() && b[i] == '\0';
}

} // namespace

const char* keyName(int32_t key)
{
    if (key >= PAD_KEY_FIRST && key < PAD_KEY_FIRST + PAD_CONTROL_COUNT)
    {
        return PAD_NAMES[static_cast<size_t>(key - PAD_KEY_FIRST)];
    }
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
            return PAD_KEY_FIRST + static_cast<int32_t>(i);
        }
    }
    return -1;
}

} // namespace zv
