// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

namespace zv
{

// Readable names of the window library's key codes, for settings files and help texts: letters
// "A" to "Z", digits "0" to "9", "Space", "Escape", "Up", "F11", "Numpad4", "LeftShift" and so on
// (one name per code; the table is in KeyName.cpp), and the gamepad's controls as keys: "PadUp",
// "PadDown", "PadLeft", "PadRight", "PadA" (button 0), "PadBack" (6), "PadStart" (7).

// The name of a key code; nullptr for a code without one (Unknown, out of range).
const char* keyName(int32_t key);
// The key code of a name, letter case ignored; -1 for a name that is no key.
int32_t keyFromName(const std::string& name);

} // namespace zv
