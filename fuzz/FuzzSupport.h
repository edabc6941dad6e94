// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zv
{
class Frame;
}

// What the fuzz targets share: a process of their own with no window, the input as a file,
// stepping the world as the main loop does, and checks that abort with a message.
namespace zvfuzz
{

// Game steps a loaded level is played for.
inline constexpr int32_t LEVEL_STEPS = 200;

// Starts each input from the same state: the log, truncated, in a file of this process under the
// temporary folder; an empty 80 x 24 world. The display is never started: drawing returns early.
void beginInput();
// A path of this process under the temporary folder, the same on every call; removed at exit.
std::string scratchPath(const std::string& name);
void writeFile(const std::string& path, const uint8_t* data, size_t size);
void writeFile(const std::string& path, const std::string& text);
// The file's content, or fallback when it cannot be read.
std::string readFileOr(const std::string& path, const std::string& fallback);

// count steps of the main loop (step event to everyone, world update, a draw pass every tenth
// step), numbered from first; stops early when stillRunning returns false.
void playSteps(int32_t first, int32_t count, bool (*stillRunning)() = nullptr);
// Calls draw() on every object in the world, altitude 0 to 4, as the draw pass does.
void drawAll();
// Reads every character as DisplayManager::drawCharacter converts it, so a character the
// reader kept outside its buffer is caught even though nothing reaches a window.
void touchCharacters(const std::string& text);
// Checks that the frame holds width x height characters and touches them.
void checkFrame(const zv::Frame& frame, int32_t width, int32_t height);
// The text's lines by the level files' rule: a line feed ends a line (with a carriage return
// just before it), and the end of the text ends the last line, which may be empty.
std::vector<std::string> splitLines(const uint8_t* data, size_t size);

// Aborts with the message when the condition is false.
void require(bool condition, const char* what);

} // namespace zvfuzz
