// SPDX-License-Identifier: MIT
#include "FlowTestSupport.h"

#include "DisplayManager.h"
#include "EventKeyboard.h"
#include "EventStep.h"
#include "Level.h"
#include "LogManager.h"
#include "ResourceManager.h"
#include "TestSupport.h"
#include "Tile.h"
#include "TitleScreen.h"
#include "TransitionScreen.h"
#include "WorldManager.h"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace flowtest
{

namespace
{

// Writes the lowest bytes of the value, least significant first, as wave files store numbers:
// 22050 is 0x5622, so four bytes come out as 22 56 00 00. The count must not exceed 4, since
// shifting a 32-bit value by 32 or more is undefined.
void putLittleEndian(std::ofstream& file, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
    {
        file.put(static_cast<char>((value >> (8 * i)) & 0xffu));
    }
}

} // namespace

void step(int32_t count)
{
    zvtest::step(count);
}

void key(int32_t code, bool pressed)
{
    const zv::KeyboardAction action = pressed ? zv::KeyboardAction::Pressed : zv::KeyboardAction::Released;
    // The event goes straight to the objects without waiting for a step, so a test can check some
    // effects right after the call. A press sends no release; a test that needs one makes a second
    // call.
    zv::WorldManager::instance().broadcast(zv::EventKeyboard(action, code));
}

int32_t countOf(const std::string& typeName)
{
    return zv::WorldManager::instance().objectsOfType(typeName).getCount();
}

zv::Object* only(const std::string& typeName)
{
    const zv::ObjectList found = zv::WorldManager::instance().objectsOfType(typeName);
    return found.getCount() == 1 ? found[0] : nullptr;
}

Level* theLevel()
{
    // A null pointer from only() passes through the cast as null, so callers have one case to
    // check for no level or several.
    return dynamic_cast<Level*>(only(LEVEL_TYPE));
}

std::string tileCharacters()
{
    const zv::ObjectList found = zv::WorldManager::instance().objectsOfType(TILE_TYPE);
    std::vector<const Tile*> tiles;
    for (zv::Object* object : found)
    {
        tiles.push_back(static_cast<const Tile*>(object));
    }
    // Removals reorder the world's list, so the tiles are put back in reading order.
    std::sort(tiles.begin(), tiles.end(),
              [](const Tile* a, const Tile* b)
              {
                  const zv::Vector& p = a->getPosition();
                  const zv::Vector& q = b->getPosition();
                  // Rows first, then columns: a tile at (9, 1) comes before one at (2, 2). The
                  // exact comparison of y relies on the tiles of a row sharing the same value.
                  return p.y != q.y ? p.y < q.y : p.x < q.x;
              });
    std::string characters;
    for (const Tile* tile : tiles)
    {
        characters += tile->getCharacter();
    }
    return characters;
}

void finishTransition()
{
    // The bound keeps a screen that never goes away from hanging the test; the loop then ends with
    // the screen still there, and the caller's own checks have to notice.
    for (int32_t i = 0; i < TRANSITION_STEPS && countOf(TRANSITION_SCREEN_TYPE) > 0; ++i)
    {
        step();
    }
}

void fromTitle(int32_t code)
{
    if (countOf(TITLE_SCREEN_TYPE) == 0)
    {
        new TitleScreen();
    }
    step();
    key(code);
    // Lets the world's update carry out the change of screens that the key asked for, so the
    // caller finds the new screen in place.
    step();
}

void writeWave(const std::string& path, float seconds)
{
    constexpr uint32_t RATE = 22050; // samples per second
    // A part of a sample is cut off. Three seconds give 66150 samples, which makes 132300 bytes of
    // data.
    const uint32_t samples = static_cast<uint32_t>(seconds * static_cast<float>(RATE));
    std::ofstream file(path, std::ios::binary);
    file << "RIFF";
    // This size counts what follows the field itself: 36 more header bytes and two per sample, so
    // 132336 for three seconds. It must agree with the data size written below.
    putLittleEndian(file, 36 + samples * 2, 4);
    file << "WAVEfmt ";
    putLittleEndian(file, 16, 4);
    putLittleEndian(file, 1, 2); // PCM
    putLittleEndian(file, 1, 2); // mono
    putLittleEndian(file, RATE, 4);
    // Bytes per second: one channel of two-byte samples. The next two fields are the bytes per
    // sample frame and the bits per sample.
    putLittleEndian(file, RATE * 2, 4);
    putLittleEndian(file, 2, 2);
    putLittleEndian(file, 16, 2);
    file << "data";
    putLittleEndian(file, samples * 2, 4);
    for (uint32_t i = 0; i < samples; ++i)
    {
        // The phase grows by 0.1 radians a sample, about 351 Hz at this rate, and the peak of 1000
        // is far below the 16-bit limit of 32767.
        const double tone = 1000.0 * std::sin(static_cast<double>(i) * 0.1);
        // The conversion goes through a signed integer because turning a negative floating-point
        // value directly into an unsigned one is undefined. A tone of -1000 becomes 0xFC18 and is
        // written as 18 FC.
        putLittleEndian(file, static_cast<uint32_t>(static_cast<int32_t>(tone)) & 0xffffu, 2);
    }
}

void RunFolderTest::SetUp()
{
    zvtest::WorldTest::SetUp();
    char previous[4096] = {};
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    m_previous = previous;
    m_folder = zvtest::temporaryPath("run");
    // Clears what an interrupted run may have left, so that each test starts with an empty levels
    // folder.
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder + "/levels");
    ASSERT_EQ(chdir(m_folder.c_str()), 0) << m_folder;
}

void RunFolderTest::TearDown()
{
    // The order matters: the world goes while its files are still there, the log is stopped
    // because its file may lie in the folder, and the working directory moves out before the
    // folder is deleted.
    zvtest::WorldTest::TearDown();
    zv::LogManager::instance().stop();
    EXPECT_EQ(chdir(m_previous.c_str()), 0);
    std::filesystem::remove_all(m_folder);
}

void RunFolderTest::writeLevelFile(const std::string& name, const std::string& content)
{
    zvtest::writeFile(m_folder + "/levels/" + name, content);
}

void RunFolderTest::writeLevels(const std::vector<std::string>& names)
{
    std::string list;
    for (size_t n = 0; n < names.size(); ++n)
    {
        list += (n == 0 ? "" : "\n") + names[n];
        // Only the digit wraps, not the file name: level 12 is written to level12-layout.txt and
        // filled with the character 2.
        const char digit = static_cast<char>('0' + n % 10);
        writeLevelFile("level" + std::to_string(n) + "-layout.txt", std::string("=") + digit + "=\n|" + digit + "|");
    }
    writeLevelFile("names.txt", list);
}

void RunFolderTest::loadAudio()
{
    zv::ResourceManager& resources = zv::ResourceManager::instance();
    for (const char* label : {"title", "ingame", "door"})
    {
        const std::string path = m_folder + "/" + label + ".wav";
        writeWave(path, 3.0f);
        // The door is loaded as a sound and the other two as music, each through its own call, so
        // a label added to the list above counts as music unless this test is extended.
        if (std::string(label) == "door")
        {
            ASSERT_EQ(resources.loadSound(path, label), zv::AUDIO_LOADED) << "no audio device for " << path;
        }
        else
        {
            ASSERT_EQ(resources.loadMusic(path, label), zv::AUDIO_LOADED) << "no audio device for " << path;
        }
    }
}

void RunFolderTest::startLog()
{
    zv::LogManager& logManager = zv::LogManager::instance();
    logManager.setPath(m_folder + "/test.log");
    ASSERT_EQ(logManager.start(), 0);
}

std::string RunFolderTest::stopLog() const
{
    // The log is stopped before its file is read, so that the text returned is complete.
    zv::LogManager::instance().stop();
    return zvtest::readFile(m_folder + "/test.log");
}

void WindowTest::SetUp()
{
    zvtest::WorldTest::SetUp();
    ASSERT_EQ(zv::DisplayManager::instance().start(), 0)
        << "the window needs a display (run under xvfb-run) and zv-font.ttf in the working directory";
}

void WindowTest::TearDown()
{
    // The world is torn down while the window still exists, and the display stops after it.
    zvtest::WorldTest::TearDown();
    zv::DisplayManager::instance().stop();
}

sf::Image WindowTest::capture(const std::function<void()>& draw)
{
    zv::DisplayManager& display = zv::DisplayManager::instance();
    sf::RenderWindow* window = display.getWindow();
    window->clear(sf::Color::Black);
    draw();
    display.flush();
    sf::Texture texture;
    texture.create(window->getSize().x, window->getSize().y);
    // The pixels are copied after the flush, which brings what was drawn to the window, and before
    // display() swaps the buffers, because the back buffer's content cannot be relied on after a
    // swap. The texture must already have the window's size.
    texture.update(*window);
    window->display();
    return texture.copyToImage();
}

int32_t WindowTest::colourInCell(const sf::Image& image, float column, float row, const sf::Color& colour) const
{
    const zv::DisplayManager& display = zv::DisplayManager::instance();
    const float left = column * display.getCellWidth();
    const float top = row * display.getCellHeight();
    // Glyphs are wider than a cell, so only the cell's middle is its own; the glyph body sits
    // between a quarter and four fifths of the cell's height.
    const unsigned int x0 = static_cast<unsigned int>(left + 2.0f);
    // With cells of 10 by 20 pixels, column 3 and row 2 give x from 32 to 37 and y from 45 to 55;
    // the end values are left out. A cell no wider than 4 pixels has no middle left and counts 0.
    const unsigned int x1 = static_cast<unsigned int>(left + display.getCellWidth() - 2.0f);
    const unsigned int y0 = static_cast<unsigned int>(top + display.getCellHeight() * 0.25f);
    const unsigned int y1 = static_cast<unsigned int>(top + display.getCellHeight() * 0.8f);
    int32_t count = 0;
    for (unsigned int y = y0; y < y1 && y < image.getSize().y; ++y)
    {
        for (unsigned int x = x0; x < x1 && x < image.getSize().x; ++x)
        {
            // Only an exact match counts, so the blended pixels at a glyph's smoothed edges are
            // left out. Tests should look for some pixels of a colour rather than an exact glyph
            // area.
            count += image.getPixel(x, y) == colour ? 1 : 0;
        }
    }
    return count;
}

} // namespace flowtest
