// SPDX-License-Identifier: MIT
#include "Key.h"

#include <SFML/Window/Keyboard.hpp>

#include <array>
#include <cstddef>

namespace zv
{

namespace
{

// Checks at compile time that the engine's key codes equal SFML's, number for number; nothing here
// is called at run time. The table pairs the two codes of each key, keysAreTheLibrarys() walks it,
// and the assertions below stop the build on a mismatch. The equality matters because InputManager
// casts SFML's code straight to the engine's number, and keyName() uses that number as a table
// index.
struct KeyPair
{
    // Must equal the row's position in the table, counted from 0.
    Key::Code key;
    // Paired by meaning, since the spellings differ in places: LeftControl stands beside LControl,
    // NumpadPlus beside Add.
    sf::Keyboard::Key library;
};

// Each key beside the window library's own code for it, so that a code renumbered in either
// fails the build instead of pressing another key.
constexpr std::array<KeyPair, Key::Count> KEY_PAIRS{{
    {Key::A, sf::Keyboard::A},
    {Key::B, sf::Keyboard::B},
    {Key::C, sf::Keyboard::C},
    {Key::D, sf::Keyboard::D},
    {Key::E, sf::Keyboard::E},
    {Key::F, sf::Keyboard::F},
    {Key::G, sf::Keyboard::G},
    {Key::H, sf::Keyboard::H},
    {Key::I, sf::Keyboard::I},
    {Key::J, sf::Keyboard::J},
    {Key::K, sf::Keyboard::K},
    {Key::L, sf::Keyboard::L},
    {Key::M, sf::Keyboard::M},
    {Key::N, sf::Keyboard::N},
    {Key::O, sf::Keyboard::O},
    {Key::P, sf::Keyboard::P},
    {Key::Q, sf::Keyboard::Q},
    {Key::R, sf::Keyboard::R},
    {Key::S, sf::Keyboard::S},
    {Key::T, sf::Keyboard::T},
    {Key::U, sf::Keyboard::U},
    {Key::V, sf::Keyboard::V},
    {Key::W, sf::Keyboard::W},
    {Key::X, sf::Keyboard::X},
    {Key::Y, sf::Keyboard::Y},
    {Key::Z, sf::Keyboard::Z},
    {Key::Num0, sf::Keyboard::Num0},
    {Key::Num1, sf::Keyboard::Num1},
    {Key::Num2, sf::Keyboard::Num2},
    {Key::Num3, sf::Keyboard::Num3},
    {Key::Num4, sf::Keyboard::Num4},
    {Key::Num5, sf::Keyboard::Num5},
    {Key::Num6, sf::Keyboard::Num6},
    {Key::Num7, sf::Keyboard::Num7},
    {Key::Num8, sf::Keyboard::Num8},
    {Key::Num9, sf::Keyboard::Num9},
    {Key::Escape, sf::Keyboard::Escape},
    {Key::LeftControl, sf::Keyboard::LControl},
    {Key::LeftShift, sf::Keyboard::LShift},
    {Key::LeftAlt, sf::Keyboard::LAlt},
    {Key::LeftSystem, sf::Keyboard::LSystem},
    {Key::RightControl, sf::Keyboard::RControl},
    {Key::RightShift, sf::Keyboard::RShift},
    {Key::RightAlt, sf::Keyboard::RAlt},
    {Key::RightSystem, sf::Keyboard::RSystem},
    {Key::Menu, sf::Keyboard::Menu},
    {Key::LeftBracket, sf::Keyboard::LBracket},
    {Key::RightBracket, sf::Keyboard::RBracket},
    {Key::Semicolon, sf::Keyboard::Semicolon},
    {Key::Comma, sf::Keyboard::Comma},
    {Key::Period, sf::Keyboard::Period},
    {Key::Quote, sf::Keyboard::Quote},
    {Key::Slash, sf::Keyboard::Slash},
    {Key::Backslash, sf::Keyboard::Backslash},
    {Key::Tilde, sf::Keyboard::Tilde},
    {Key::Equal, sf::Keyboard::Equal},
    {Key::Hyphen, sf::Keyboard::Hyphen},
    {Key::Space, sf::Keyboard::Space},
    {Key::Enter, sf::Keyboard::Enter},
    {Key::Backspace, sf::Keyboard::Backspace},
    {Key::Tab, sf::Keyboard::Tab},
    {Key::PageUp, sf::Keyboard::PageUp},
    {Key::PageDown, sf::Keyboard::PageDown},
    {Key::End, sf::Keyboard::End},
    {Key::Home, sf::Keyboard::Home},
    {Key::Insert, sf::Keyboard::Insert},
    {Key::Delete, sf::Keyboard::Delete},
    {Key::NumpadPlus, sf::Keyboard::Add},
    {Key::NumpadMinus, sf::Keyboard::Subtract},
    {Key::NumpadMultiply, sf::Keyboard::Multiply},
    {Key::NumpadDivide, sf::Keyboard::Divide},
    {Key::Left, sf::Keyboard::Left},
    {Key::Right, sf::Keyboard::Right},
    {Key::Up, sf::Keyboard::Up},
    {Key::Down, sf::Keyboard::Down},
    {Key::Numpad0, sf::Keyboard::Numpad0},
    {Key::Numpad1, sf::Keyboard::Numpad1},
    {Key::Numpad2, sf::Keyboard::Numpad2},
    {Key::Numpad3, sf::Keyboard::Numpad3},
    {Key::Numpad4, sf::Keyboard::Numpad4},
    {Key::Numpad5, sf::Keyboard::Numpad5},
    {Key::Numpad6, sf::Keyboard::Numpad6},
    {Key::Numpad7, sf::Keyboard::Numpad7},
    {Key::Numpad8, sf::Keyboard::Numpad8},
    {Key::Numpad9, sf::Keyboard::Numpad9},
    {Key::F1, sf::Keyboard::F1},
    {Key::F2, sf::Keyboard::F2},
    {Key::F3, sf::Keyboard::F3},
    {Key::F4, sf::Keyboard::F4},
    {Key::F5, sf::Keyboard::F5},
    {Key::F6, sf::Keyboard::F6},
    {Key::F7, sf::Keyboard::F7},
    {Key::F8, sf::Keyboard::F8},
    {Key::F9, sf::Keyboard::F9},
    {Key::F10, sf::Keyboard::F10},
    {Key::F11, sf::Keyboard::F11},
    {Key::F12, sf::Keyboard::F12},
    {Key::F13, sf::Keyboard::F13},
    {Key::F14, sf::Keyboard::F14},
    {Key::F15, sf::Keyboard::F15},
    {Key::Pause, sf::Keyboard::Pause},
}};

// Compares both codes with the row's index rather than only with each other, so the order of the
// rows is checked as well. Key::A must sit in row 0 and Key::Escape in row 36, after 26 letters
// and 10 digits. With A and B swapped, row 0 would hold code 1 and the check would fail, even
// though each pair still agreed.
constexpr bool keysAreTheLibrarys()
{
    for (std::size_t i = 0; i < KEY_PAIRS.size(); ++i)
    {
        // The codes belong to two different enum types, so they are compared as plain integers. A
        // row left out is caught here too: the later rows move up one place, and the unfilled last
        // row is zeroed, so its codes no longer match its index.
        if (static_cast<int32_t>(KEY_PAIRS[i].key) != static_cast<int32_t>(i) ||
            static_cast<int32_t>(KEY_PAIRS[i].library) != static_cast<int32_t>(i))
        {
            return false;
        }
    }
    return true;
}
static_assert(keysAreTheLibrarys(), "every key code is the window library's, in its order");
// The rows cover only codes below Key::Count. A key that the library added after its last one
// would leave them all matching, and only this comparison of the totals would notice it. A new key
// therefore needs a code in Key and a row in the table together.
static_assert(static_cast<int32_t>(Key::Count) == static_cast<int32_t>(sf::Keyboard::KeyCount),
              "as many key codes as the window library has");
// Unknown lies outside the table, so the loop can't check it. It needs to agree as well, because
// InputManager broadcasts the library's value unchanged and objects may compare it with
// Key::Unknown.
static_assert(static_cast<int32_t>(Key::Unknown) == static_cast<int32_t>(sf::Keyboard::Unknown),
              "an unknown key is the window library's unknown key");

} // namespace

} // namespace zv
