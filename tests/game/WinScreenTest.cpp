// SPDX-License-Identifier: MIT
#include "WinScreen.h"

#include "EventKeyboard.h"
#include "EventMouse.h"
#include "FlowTestSupport.h"
#include "ResourceManager.h"
#include "TitleScreen.h"
#include "WorldManager.h"

#include <SFML/Audio/Music.hpp>
#include <SFML/Window/Keyboard.hpp>

#include <gtest/gtest.h>

#include <string>

using flowtest::countOf;
using flowtest::key;
using flowtest::step;

namespace
{

// Checks the end-of-run screen from two sides: what it reports about its lines, and what it puts
// on the image. The flow tests build a WinScreen from a number of seconds, in some cases with a
// RunBest, and compare texts, colours and starting cells. They then send key events and run a
// step, after which the win screen has given way to one title screen. The music test also checks
// that construction resets the view and has the title track playing. The drawing test captures a
// real image and looks for each line's colour in its end cells and just outside them.
class WinScreenFlow : public flowtest::RunFolderTest
{
};

TEST_F(WinScreenFlow, FourLinesWithTheirTextsColoursAndCells)
{
    struct Line
    {
        // The expected text, its colour and the cell of its first character. Columns follow from
        // centring on column 40: 40 minus half the length, rounded down.
        std::string text;
        zv::Colour colour;
        float column;
        float row;
    };
    struct Case
    {
        int32_t seconds;
        Line secondsLine;
    };
    const Line congratulation{"Well done! Agent Tamsel has successfully acquired the briefcase.", zv::Colour::White,
                              8.0f, 17.0f};
    const Line decipher{"Inside the briefcase was the message above. Can you decipher it?", zv::Colour::White, 8.0f,
                        18.0f};
    const Line back{"Press space to return to menu", zv::Colour::Yellow, 26.0f, 20.0f};
    // The length of the number moves the line. With 0 the text has 17 characters, and 17 / 2 = 8
    // gives column 32. With 125 it has 19, and 19 / 2 = 9 gives column 31. Both 59 and -7 make 18
    // characters, so column 31 again; a negative time is printed as it is.
    const Case cases[] = {
        {0, {"Seconds played: 0", zv::Colour::Cyan, 32.0f, 19.0f}},
        {125, {"Seconds played: 125", zv::Colour::Cyan, 31.0f, 19.0f}},
        {59, {"Seconds played: 59", zv::Colour::Cyan, 31.0f, 19.0f}},
        {-7, {"Seconds played: -7", zv::Colour::Cyan, 31.0f, 19.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.seconds);
        WinScreen* screen = new WinScreen(c.seconds);
        // The order is the index order of getLines() and getLineStart(): 2 is the seconds line and
        // 3 the prompt, which the later tests rely on.
        const Line expected[] = {congratulation, decipher, c.secondsLine, back};
        for (size_t i = 0; i < 4; ++i)
        {
            SCOPED_TRACE(expected[i].text);
            EXPECT_EQ(screen->getLines()[i].text, expected[i].text);
            EXPECT_EQ(screen->getLines()[i].colour, expected[i].colour);
            EXPECT_EQ(screen->getLineStart(i), zv::Vector(expected[i].column, expected[i].row));
        }
    }
}

TEST_F(WinScreenFlow, TheBestRunIsToldUnderTheSecondsAndPushesTheLastLineDown)
{
    struct Case
    {
        const char* name;
        RunBest best;
        std::string text; // of the best line; empty for none
        zv::Colour colour;
    };
    // The last two cases show that a continued run outranks the rest: even with the second flag
    // set, as for a new best, the text stays white and says the run is no record.
    const Case cases[] = {
        {"a first run, nothing kept before", {}, "", zv::Colour::White},
        {"slower than the best", {240, false, false}, "Best run: 240 seconds", zv::Colour::White},
        {"a new best", {301, true, false}, "A new best run! The best before took 301 seconds", zv::Colour::Green},
        {"a continued run",
         {240, false, true},
         "Best run: 240 seconds; a continued run is no record",
         zv::Colour::White},
        {"a continued run, faster, with nothing kept",
         {WIN_NO_BEST, true, true},
         "Best run: none yet; a continued run is no record",
         zv::Colour::White},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WinScreen* screen = new WinScreen(125, c.best);
        EXPECT_EQ(screen->getBestLine().text, c.text);
        // The seconds line keeps its cell whatever the best line says; only what comes below it
        // moves.
        EXPECT_EQ(screen->getLineStart(2), zv::Vector(31.0f, 19.0f));
        // Without a best line there is no start cell to compare, and the prompt stays on row 20.
        if (c.text.empty())
        {
            EXPECT_EQ(screen->getLineStart(3), zv::Vector(26.0f, 20.0f));
            continue;
        }
        EXPECT_EQ(screen->getBestLine().colour, c.colour);
        // The division is done on whole numbers before the cast. "Best run: 240 seconds" has 21
        // characters, so half is 10 and the line starts at column 30, not 29.5.
        const float half = static_cast<float>(c.text.size() / 2);
        EXPECT_EQ(screen->getBestLineStart(), zv::Vector(40.0f - half, 20.0f));
        EXPECT_EQ(screen->getLineStart(3), zv::Vector(26.0f, 21.0f));
    }
}

// "Under par: 1 of 8 levels" (24 characters, from column 28) comes under the best line when
// there is one, else in its place, and the last line goes below both.
TEST_F(WinScreenFlow, TheLevelsUnderParAreToldUnderTheBestRun)
{
    RunBest best;
    best.parShown = true;
    best.underPar = 1;
    best.parLevels = 8;
    WinScreen* alone = new WinScreen(125, best);
    EXPECT_EQ(alone->getParLine().text, "Under par: 1 of 8 levels");
    EXPECT_EQ(alone->getParLineStart(), zv::Vector(28.0f, 20.0f));
    EXPECT_EQ(alone->getLineStart(3), zv::Vector(26.0f, 21.0f));
    // Setting a former best is enough to bring in the best line on row 20, which pushes the par
    // line to row 21 and the prompt to row 22.
    best.before = 240;
    WinScreen* both = new WinScreen(125, best);
    EXPECT_EQ(both->getBestLineStart(), zv::Vector(30.0f, 20.0f));
    EXPECT_EQ(both->getParLineStart(), zv::Vector(28.0f, 21.0f));
    EXPECT_EQ(both->getLineStart(3), zv::Vector(26.0f, 22.0f));
}

TEST_F(WinScreenFlow, SpaceMakesOneTitleScreenEvenWhenPressedTwiceInAPass)
{
    WinScreen* screen = new WinScreen(3);
    key(sf::Keyboard::Space);
    // Both presses arrive before the step that swaps the screens, so the second still reaches the
    // win screen. If it acted again, two title screens would be counted below.
    key(sf::Keyboard::Space);
    EXPECT_TRUE(screen->hasActed());
    step();
    EXPECT_EQ(countOf(WIN_SCREEN_TYPE), 0);
    EXPECT_EQ(countOf(TITLE_SCREEN_TYPE), 1);
}

TEST_F(WinScreenFlow, OtherKeysReleasesAndTheMouseChangeNothing)
{
    WinScreen* screen = new WinScreen(3);
    // A keyboard event returns 1 even when it changes nothing, while the mouse event below returns
    // 0.
    const zv::EventKeyboard presses[] = {
        {zv::KeyboardAction::Released, sf::Keyboard::Space},
        {zv::KeyboardAction::Pressed, sf::Keyboard::Q},
        {zv::KeyboardAction::Pressed, sf::Keyboard::Enter},
    };
    for (const zv::EventKeyboard& press : presses)
    {
        EXPECT_EQ(screen->handleEvent(press), 1);
    }
    EXPECT_EQ(screen->handleEvent(zv::EventMouse(zv::MouseAction::ButtonPressed, 0, zv::Vector(1.0f, 1.0f))), 0);
    // The change of screens shows only after a step, so one is run before checking that nothing
    // happened.
    step();
    EXPECT_FALSE(screen->hasActed());
    EXPECT_EQ(flowtest::only(WIN_SCREEN_TYPE), screen);
    EXPECT_EQ(countOf(TITLE_SCREEN_TYPE), 0);
}

TEST_F(WinScreenFlow, TitleMusicPlaysAndStartsAgainForTheTitle)
{
    // A fatal failure inside a helper ends only the helper. This macro ends the test too, before
    // the track is looked up and its pointer used.
    ASSERT_NO_FATAL_FAILURE(loadAudio());
    sf::Music* title = zv::ResourceManager::instance().findMusic("title");
    zv::WorldManager& world = zv::WorldManager::instance();
    world.setBoundary(zv::Box(zv::Vector(0.0f, 0.0f), 200.0f, 100.0f));
    // The view is moved off the origin first, so finding its corner at (0, 0) afterwards shows
    // that the constructor put it back.
    world.setViewPosition(zv::Vector(150.0f, 70.0f));

    const WinScreen* screen = new WinScreen(0);
    EXPECT_EQ(world.getView().corner, zv::Vector(0.0f, 0.0f));
    EXPECT_EQ(screen->getPosition(), zv::Vector(40.0f, 12.0f));
    EXPECT_EQ(title->getStatus(), sf::SoundSource::Playing);
    EXPECT_TRUE(title->getLoop());

    key(sf::Keyboard::Space);
    step();
    EXPECT_EQ(title->getStatus(), sf::SoundSource::Playing);
    EXPECT_TRUE(title->getLoop());
}

class WinScreenDrawing : public flowtest::WindowTest
{
};

TEST_F(WinScreenDrawing, LinesAreDrawnWhereTheyBelong)
{
    // The picture must be loaded under this name before drawing, or the green check at the end has
    // nothing to find.
    ASSERT_EQ(zv::ResourceManager::instance().loadSprite(ZV_RUN_DIR "/sprites/winner-splash-spr.txt", "winSplash"),
              zv::SPRITE_LOADED);
    struct Case
    {
        int32_t seconds;
        int32_t first; // column of the seconds line's first character
        int32_t last;
    };
    // 17 characters from column 32, 19 from column 31; lines 1 and 2 have 64, line 4 has 29.
    const Case cases[] = {{0, 32, 48}, {125, 31, 49}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.seconds);
        WinScreen* screen = new WinScreen(c.seconds);
        const sf::Image image = capture([&] { screen->draw(); });
        struct Span
        {
            int32_t first;
            int32_t last;
            float row;
            sf::Color colour;
        };
        // First and last columns are inclusive: 8 to 71 is 64 characters, 26 to 54 is 29.
        const Span spans[] = {
            {8, 71, 17.0f, sf::Color::White},
            {8, 71, 18.0f, sf::Color::White},
            {c.first, c.last, 19.0f, sf::Color::Cyan},
            {26, 54, 20.0f, sf::Color::Yellow},
        };
        for (const Span& span : spans)
        {
            SCOPED_TRACE(span.row);
            EXPECT_GT(colourInCell(image, static_cast<float>(span.first), span.row, span.colour), 0);
            EXPECT_GT(colourInCell(image, static_cast<float>(span.last), span.row, span.colour), 0);
            // The cells on either side must hold none of the colour, so a line that is shifted or
            // one character too long fails.
            EXPECT_EQ(colourInCell(image, static_cast<float>(span.first - 1), span.row, span.colour), 0);
            EXPECT_EQ(colourInCell(image, static_cast<float>(span.last + 1), span.row, span.colour), 0);
        }
        // The picture's top row, in its own colour, above the text.
        EXPECT_GT(colourInCell(image, 4.0f, 7.5f, sf::Color::Green), 0);
        // Removal is only scheduled here and carried out by the step, so the next case starts
        // without this screen.
        zv::WorldManager::instance().scheduleRemoval(screen);
        step();
    }
}

} // namespace
