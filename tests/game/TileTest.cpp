// SPDX-License-Identifier: MIT
#include "Tile.h"

#include "EventCollision.h"
#include "EventGameover.h"
#include "EventKeyboard.h"
#include "EventStep.h"
#include "EventWin.h"
#include "FlowTestSupport.h"
#include "WorldManager.h"

#include <SFML/Window/Keyboard.hpp>

#include <gtest/gtest.h>

#include <string>

namespace
{

// Pins down a tile as the inert piece a level is built from: its character alone decides whether
// it blocks, it fills one cell, and no event tried here moves or changes it. The logic cases ask
// the object directly, while the drawing case runs on a window fixture, captures what draw() puts
// on screen and counts pixels by colour.
class TileTest : public zvtest::WorldTest
{
};

TEST_F(TileTest, OnlyEqualsAndBarAreWalls)
{
    const std::string walls = "=|";
    // The zero byte is appended as a char, because inside a literal it would end the string early.
    const std::string floors = std::string(" -#aZ7@.\t") + '\0' + '\x7f' + '\xff';
    for (const char character : walls + floors)
    {
        // Going through unsigned char traces '\xff' as 255 rather than -1 where char is signed.
        SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(character)));
        Tile tile(character);
        const bool wall = walls.find(character) != std::string::npos;
        EXPECT_EQ(tile.getSolidity(), wall ? zv::Solidity::Blocking : zv::Solidity::Ghost);
        EXPECT_EQ(tile.getCharacter(), character);
        EXPECT_EQ(tile.getTypeName(), "tile");
        EXPECT_EQ(tile.getAltitude(), 0);
        EXPECT_EQ(tile.getSprite(), nullptr);
    }
}

TEST_F(TileTest, CoversExactlyItsOwnCell)
{
    Tile* tile = new Tile('=');
    tile->setPosition(zv::Vector(4.0f, 2.0f));
    const zv::Box box = tile->getWorldBox();
    EXPECT_EQ(box.corner, zv::Vector(4.0f, 2.0f));
    EXPECT_EQ(box.width, 1.0f);
    EXPECT_EQ(box.height, 1.0f);
}

TEST_F(TileTest, IgnoresEveryEvent)
{
    Tile* tile = new Tile('|');
    tile->setPosition(zv::Vector(3.0f, 3.0f));
    const zv::EventStep stepEvent;
    const zv::EventKeyboard press(zv::KeyboardAction::Pressed, sf::Keyboard::Space);
    // The tile is both parties of the collision, so a handler finds it on whichever side it looks.
    const zv::EventCollision collision(tile, tile, zv::Vector(3.0f, 3.0f));
    const EventWin win;
    const EventGameover gameover;
    // The casts give the braced list one element type; five different pointer types would not
    // deduce.
    for (const zv::Event* event : {static_cast<const zv::Event*>(&stepEvent), static_cast<const zv::Event*>(&press),
                                   static_cast<const zv::Event*>(&collision), static_cast<const zv::Event*>(&win),
                                   static_cast<const zv::Event*>(&gameover)})
    {
        SCOPED_TRACE(event->getTypeName());
        EXPECT_EQ(tile->handleEvent(*event), 0);
    }
    // A return of 0 could still hide a side effect, so the state is read back too.
    EXPECT_EQ(tile->getPosition(), zv::Vector(3.0f, 3.0f));
    EXPECT_EQ(tile->getSolidity(), zv::Solidity::Blocking);
}

class TileDrawing : public flowtest::WindowTest
{
};

TEST_F(TileDrawing, DrawsItsCharacterInWhiteInItsCellAndASpaceAsBlack)
{
    Tile* wall = new Tile('|');
    wall->setPosition(zv::Vector(4.0f, 2.0f));
    const sf::Image drawn = capture([&] { EXPECT_EQ(wall->draw(), 0); });
    EXPECT_GT(colourInCell(drawn, 4.0f, 2.0f, sf::Color::White), 0);
    // The neighbours to the left and below stay clear, so the glyph does not spill over there.
    EXPECT_EQ(colourInCell(drawn, 3.0f, 2.0f, sf::Color::White), 0);
    EXPECT_EQ(colourInCell(drawn, 4.0f, 3.0f, sf::Color::White), 0);

    Tile* space = new Tile(' ');
    space->setPosition(zv::Vector(4.0f, 2.0f));
    const sf::Image blank = capture([&] { space->draw(); });
    // Counts any pixel that is not exactly black over the whole image, not just in the tile's
    // cell.
    int32_t lit = 0;
    for (unsigned int y = 0; y < blank.getSize().y; ++y)
    {
        for (unsigned int x = 0; x < blank.getSize().x; ++x)
        {
            lit += blank.getPixel(x, y) == sf::Color::Black ? 0 : 1;
        }
    }
    EXPECT_EQ(lit, 0);
}

} // namespace
