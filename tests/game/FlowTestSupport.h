// SPDX-License-Identifier: MIT
#pragma once

#include "Gamepad.h"
#include "TestSupport.h"

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Image.hpp>
#include <SFML/Window/Joystick.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Level;

namespace flowtest
{

// One game step as the main loop runs it: a step event to every object, then the world's update.
void step(int32_t count = 1);
// A key press (or release) handed to every object, as the input manager does.
void key(int32_t code, bool pressed = true);
int32_t countOf(const std::string& typeName);
// The one live object of that type, or nullptr when there is none or more than one.
zv::Object* only(const std::string& typeName);
Level* theLevel();
// The characters of the live tiles in reading order: row by row, each from the left.
std::string tileCharacters();
// Steps until the level's name screen is gone (at most its own length).
void finishTransition();
// A title screen (made when there is none), a step, then key and a step: the screen it leads to.
void fromTitle(int32_t code);

// Writes a mono 16-bit wave file of a quiet tone lasting that many seconds.
void writeWave(const std::string& path, float seconds);

// Runs each test in a fresh folder of its own, with an empty levels/ in it, and an empty
// 80 x 24 world; the working directory goes back afterwards.
// A pad's state as a test sets it: one pad, its buttons and axes.
class OnePad : public zv::JoystickState
{
public:
    bool isConnected(uint32_t joystick) const override { return joystick == 0; }
    bool isButtonPressed(uint32_t joystick, uint32_t button) const override
    {
        return joystick == 0 && button < buttons.size() && buttons[button];
    }
    float getAxisPosition(uint32_t joystick, sf::Joystick::Axis axis) const override
    {
        return joystick == 0 ? axes[static_cast<size_t>(axis)] : 0.0f;
    }

    std::array<bool, 8> buttons{};
    std::array<float, sf::Joystick::AxisCount> axes{};
};

class RunFolderTest : public zvtest::WorldTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes levels/<name>.
    void writeLevelFile(const std::string& name, const std::string& content);
    // names.txt from the names (joined by line feeds, none after the last) and, for each level n,
    // a layout whose every character is the digit n framed by walls: "=n=\n|n|".
    void writeLevels(const std::vector<std::string>& names);
    // Writes "title", "ingame" and "door" wave files and loads them under those labels.
    void loadAudio();
    // Starts the log into the run folder; stopLog() closes it and returns what it holds.
    void startLog();
    std::string stopLog() const;

    std::string m_folder;

private:
    std::string m_previous;
};

// Opens the real window (under Xvfb in the test run) for tests that read back drawn pixels.
class WindowTest : public zvtest::WorldTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Clears the window to black, runs draw, and returns the pixels it left.
    sf::Image capture(const std::function<void()>& draw);
    // Pixels of exactly that colour in the middle of a text cell (column, row in cells; rows may
    // be fractional): the part of the cell that only its own character reaches.
    int32_t colourInCell(const sf::Image& image, float column, float row, const sf::Color& colour) const;
};

} // namespace flowtest
