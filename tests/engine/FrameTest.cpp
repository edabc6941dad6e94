// SPDX-License-Identifier: MIT
#include "Frame.h"

#include "DisplayManager.h"
#include "Object.h"
#include "ResourceManager.h"
#include "Sprite.h"
#include "TestSupport.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{

using zv::Colour;
using zv::Frame;
using zv::Vector;

// Ends in a slash so that a file name can be appended directly.
const std::string SPRITES = std::string(ZV_FIXTURES_DIR) + "/sprites/";

TEST(Sprite, HoldsAtMostMaxFramesAndGivesEmptyFramesOutsideThem)
{
    zv::Sprite sprite(2);
    EXPECT_EQ(sprite.getWidth(), 0);
    EXPECT_EQ(sprite.getHeight(), 0);
    EXPECT_EQ(sprite.getFrameCount(), 0);
    EXPECT_EQ(sprite.getColour(), Colour::White);
    EXPECT_EQ(sprite.getSlowdown(), 1);
    EXPECT_EQ(sprite.getLabel(), "");

    // Three pushes against a limit of two: "a" and "b" take indices 0 and 1, and "c" is dropped
    // instead of replacing an earlier frame.
    for (const char* characters : {"a", "b", "c"})
    {
        sprite.pushFrame(Frame(1, 1, characters));
    }
    EXPECT_EQ(sprite.getFrameCount(), 2);
    EXPECT_EQ(sprite.getFrame(0).getCharacters(), "a");
    EXPECT_EQ(sprite.getFrame(1).getCharacters(), "b");
    // Index 2 is where the dropped "c" would have gone. An index below zero or past the end yields
    // a frame with no characters.
    for (const int32_t outside : {-1, 2, 3})
    {
        EXPECT_EQ(sprite.getFrame(outside).getCharacters(), "") << outside;
    }

    // A negative limit behaves like zero: the push is ignored and the count stays 0.
    zv::Sprite negative(-3);
    negative.pushFrame(Frame(1, 1, "a"));
    EXPECT_EQ(negative.getFrameCount(), 0);
}

// Loads the two-frame 3 x 2 green sprite, "#.#/.#." then ".#./#.#", as "two".
void loadTwoFrames()
{
    // ASSERT macros need a function returning void, and a failure returns from this helper only,
    // not from the test that called it.
    ASSERT_EQ(zv::ResourceManager::instance().loadSprite(SPRITES + "two-frames.txt", "two"), 0);
}

class ObjectSpriteTest : public zvtest::WorldTest
{
};

// Sets sprites by known and unknown labels on one object, so each case also starts from what the
// case before it left behind.
TEST_F(ObjectSpriteTest, SetSpriteCentresABoxOfTheSpriteOrOfOneCell)
{
    loadTwoFrames();
    zv::Object* object = new zv::Object();
    object->setPosition(Vector(10.0f, 5.0f));
    // The corner before any setSprite call. It differs from both corners in the table, so a call
    // that left the box alone would be noticed.
    EXPECT_EQ(object->getBox().getCorner(), Vector(1.0f, 1.0f));

    struct Case
    {
        const char* label;
        int result;
        bool found;
        zv::Box box;
    };
    // The corner is minus half the size, which centres the box on the position: 3 x 2 gives (-1.5,
    // -1), and the single cell used after a failed lookup gives (-0.5, -0.5). "Two" shows that
    // labels are case-sensitive, and the repeated "two" that a sprite can be set again after a
    // miss.
    const Case cases[] = {
        {"two", 0, true, zv::Box(Vector(-1.5f, -1.0f), 3.0f, 2.0f)},
        {"missing", -1, false, zv::Box(Vector(-0.5f, -0.5f), 1.0f, 1.0f)},
        {"Two", -1, false, zv::Box(Vector(-0.5f, -0.5f), 1.0f, 1.0f)},
        {"two", 0, true, zv::Box(Vector(-1.5f, -1.0f), 3.0f, 2.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Values other than zero, so that the zeros expected below prove a reset, which happens
        // even when the label isn't found.
        object->setFrameIndex(1);
        object->setFrameCounter(-1);
        EXPECT_EQ(object->setSprite(c.label), c.result);
        // A miss clears the sprite: "missing" follows a successful "two", yet the pointer must be
        // null and not the earlier sprite.
        EXPECT_EQ(object->getSprite(), c.found ? zv::ResourceManager::instance().findSprite("two") : nullptr);
        EXPECT_EQ(object->getBox().getCorner(), c.box.getCorner());
        EXPECT_EQ(object->getBox().getWidth(), c.box.getWidth());
        EXPECT_EQ(object->getBox().getHeight(), c.box.getHeight());
        EXPECT_EQ(object->getFrameIndex(), 0);
        EXPECT_EQ(object->getFrameCounter(), 0);
        EXPECT_EQ(object->getPosition(), Vector(10.0f, 5.0f));
    }
}

// Draws through the real window and reads back what reached it.
class DrawTest : public zvtest::WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        // Checked before start() so that a missing X display is reported as such and not as the
        // font problem named in the next message.
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "drawing needs an X display: run under xvfb-run";
        ASSERT_EQ(display.start(), 0) << "the window needs zv-font.ttf in the working directory";
    }

    void TearDown() override
    {
        // Undoes SetUp in reverse order: the window goes first, then the world.
        display.stop();
        WorldTest::TearDown();
    }

    // The window's pixels after drawing on a cleared window.
    sf::Image render(const std::function<void()>& draw)
    {
        sf::RenderWindow& window = *display.getWindow();
        // Removes what an earlier render left, so that any pixel that isn't black comes from this
        // draw call.
        window.clear(sf::Color::Black);
        draw();
        display.flush();
        sf::Texture texture;
        // update() copies the whole window and doesn't check sizes, so the texture must first be
        // made as large as the window.
        texture.create(window.getSize().x, window.getSize().y);
        texture.update(window);
        return texture.copyToImage();
    }

    // What drawCharacter gives for these characters at these cells.
    sf::Image renderCells(const std::vector<std::pair<Vector, char>>& cells, Colour colour)
    {
        // Sharing render() gives the expected image the same clearing, flushing and copying as the
        // tested one, so a difference can only come from the drawing itself.
        return render(
            [&]
            {
                for (const auto& [cell, character] : cells)
                {
                    display.drawCharacter(cell, character, colour);
                }
            });
    }

    // Counts the pixels that differ from the black render() clears to, so 0 means that nothing
    // visible was drawn.
    static int32_t litPixels(const sf::Image& image)
    {
        int32_t lit = 0;
        for (unsigned int y = 0; y < image.getSize().y; ++y)
        {
            for (unsigned int x = 0; x < image.getSize().x; ++x)
            {
                lit += image.getPixel(x, y) != sf::Color::Black ? 1 : 0;
            }
        }
        return lit;
    }

    static bool samePixels(const sf::Image& a, const sf::Image& b)
    {
        // Four bytes per pixel, as SFML stores images in RGBA. The sizes are compared first below,
        // so std::equal never reads past the end of a smaller b.
        const size_t bytes = static_cast<size_t>(a.getSize().x) * a.getSize().y * 4;
        return a.getSize() == b.getSize() && std::equal(a.getPixelsPtr(), a.getPixelsPtr() + bytes, b.getPixelsPtr());
    }

    zv::DisplayManager& display = zv::DisplayManager::instance();
};

// Compares Frame::draw, pixel by pixel, with single characters placed at cells worked out by hand.
TEST_F(DrawTest, FrameDrawsEachCharacterAtItsCellAroundThePosition)
{
    struct Case
    {
        const char* name;
        Frame frame;
        Vector position;
        std::vector<std::pair<Vector, char>> cells;
    };
    // The first cell is the position minus half the frame's size, and characters fill the rows
    // from left to right. For 3 x 2 at (10, 5) that is (8.5, 4), and 'd', at index 3, starts the
    // second row at (8.5, 5). For 1 x 3 at (40.25, 12) it is (39.75, 10.5). A string shorter than
    // the frame leaves the remaining cells blank.
    const std::vector<Case> cases = {
        {"odd width lands on half cells",
         Frame(3, 2, "abcdef"),
         Vector(10.0f, 5.0f),
         {{Vector(8.5f, 4.0f), 'a'},
          {Vector(9.5f, 4.0f), 'b'},
          {Vector(10.5f, 4.0f), 'c'},
          {Vector(8.5f, 5.0f), 'd'},
          {Vector(9.5f, 5.0f), 'e'},
          {Vector(10.5f, 5.0f), 'f'}}},
        {"even width, odd height",
         Frame(2, 1, "xy"),
         Vector(10.0f, 5.0f),
         {{Vector(9.0f, 4.5f), 'x'}, {Vector(10.0f, 4.5f), 'y'}}},
        {"one column",
         Frame(1, 3, "ijk"),
         Vector(40.25f, 12.0f),
         {{Vector(39.75f, 10.5f), 'i'}, {Vector(39.75f, 11.5f), 'j'}, {Vector(39.75f, 12.5f), 'k'}}},
        {"fewer characters than its size",
         Frame(3, 2, "ab"),
         Vector(10.0f, 5.0f),
         {{Vector(8.5f, 4.0f), 'a'}, {Vector(9.5f, 4.0f), 'b'}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Neither 0 nor the -1 of a frame without characters, so a result that was never assigned
        // can't pass.
        int result = -2;
        const sf::Image drawn = render([&] { result = c.frame.draw(c.position, Colour::Red); });
        EXPECT_EQ(result, 0);
        // Two blank images would also compare equal, so first make sure that something was drawn.
        EXPECT_GT(litPixels(drawn), 0);
        EXPECT_TRUE(samePixels(drawn, renderCells(c.cells, Colour::Red)));
    }
}

TEST_F(DrawTest, FrameWithoutCharactersDrawsNothing)
{
    // Covers a default frame and one that has a size but no characters; both must report -1.
    for (const Frame& frame : {Frame(), Frame(2, 1, "")})
    {
        // Starts at 0 so that the -1 checked below has to come from draw().
        int result = 0;
        EXPECT_EQ(litPixels(render([&] { result = frame.draw(Vector(10.0f, 5.0f), Colour::White); })), 0);
        EXPECT_EQ(result, -1);
    }
}

TEST_F(DrawTest, ObjectDrawsItsCurrentFrameInTheSpriteColour)
{
    loadTwoFrames();
    zv::Object* object = new zv::Object();
    object->setPosition(Vector(20.0f, 10.0f));
    int result = -2;
    // With no sprite set, drawing still reports success but leaves the window black.
    EXPECT_EQ(litPixels(render([&] { result = object->draw(); })), 0);
    EXPECT_EQ(result, 0);

    ASSERT_EQ(object->setSprite("two"), 0);
    const zv::Sprite& sprite = *object->getSprite();
    object->setFrameIndex(1);
    const sf::Image drawn = render([&] { result = object->draw(); });
    EXPECT_EQ(result, 0);
    EXPECT_GT(litPixels(drawn), 0);
    // The expected image draws frame 1 directly at the object's position in the sprite's green.
    // The two frames have their rows swapped, so drawing frame 0 by mistake would give different
    // pixels.
    EXPECT_TRUE(samePixels(drawn, render([&] { sprite.getFrame(1).draw(Vector(20.0f, 10.0f), Colour::Green); })));

    // The indices just outside the two frames. The object draws nothing but still returns 0,
    // unlike Frame::draw, which gives -1 for a frame without characters.
    for (const int32_t outside : {-1, 2})
    {
        SCOPED_TRACE(outside);
        object->setFrameIndex(outside);
        EXPECT_EQ(litPixels(render([&] { result = object->draw(); })), 0);
        EXPECT_EQ(result, 0);
    }
}

} // namespace
