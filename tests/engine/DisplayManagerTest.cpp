// SPDX-License-Identifier: MIT
#include "DisplayManager.h"

#include "TestSupport.h"
#include "WindowTestSupport.h"
#include "WorldManager.h"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Text.hpp>
#include <SFML/Window/Event.hpp>
#include <SFML/Window/VideoMode.hpp>

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <array>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

using zv::Colour;
using zv::DisplayManager;
using zv::Vector;

constexpr float CELL_WIDTH = 12.8f;  // px
constexpr float CELL_HEIGHT = 32.0f; // px

DisplayManager& display()
{
    return DisplayManager::instance();
}

void setViewCorner(const Vector& corner)
{
    zv::WorldManager::instance().setView(zv::Box(corner, 80.0f, 24.0f));
}

sf::Color expectedColour(int32_t colour)
{
    switch (colour)
    {
    case 0:
        return sf::Color::Black;
    case 1:
        return sf::Color::Red;
    case 2:
        return sf::Color::Green;
    case 3:
        return sf::Color::Yellow;
    case 4:
        return sf::Color::Blue;
    case 5:
        return sf::Color::Magenta;
    case 6:
        return sf::Color::Cyan;
    default:
        return sf::Color::White;
    }
}

struct Placed
{
    Vector position; // world cells
    char character;
    int32_t colour;
};

// One character the plain way: a black rectangle and a bold text, each drawn on its own.
void drawPlain(sf::RenderWindow& window, const Vector& view, const Placed& placed)
{
    static sf::RectangleShape rectangle;
    static sf::Text text;
    const float px = (placed.position.x - view.x) * CELL_WIDTH;
    const float py = (placed.position.y - view.y) * CELL_HEIGHT;
    rectangle.setSize(sf::Vector2f(CELL_WIDTH, CELL_HEIGHT));
    rectangle.setFillColor(sf::Color::Black);
    rectangle.setPosition(px - CELL_WIDTH / 10.0f, py + CELL_HEIGHT / 5.0f);
    window.draw(rectangle);
    text.setFont(display().getFont());
    text.setString(sf::String(placed.character));
    text.setStyle(sf::Text::Bold);
    text.setCharacterSize(25);
    text.setFillColor(expectedColour(placed.colour));
    text.setPosition(px, py);
    window.draw(text);
}

bool allBlack(const sf::Image& image)
{
    return zvtest::countDifferences(image,
                                    [&]
                                    {
                                        sf::Image black;
                                        black.create(image.getSize().x, image.getSize().y, sf::Color::Black);
                                        return black;
                                    }()) == 0;
}

// A started display around each test, its frame begun black by the display's own clear, as the
// game begins each frame: drawing then leaves out or cuts down what cannot change a pixel.
class DisplayTest : public zvtest::WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        const std::string problem = zvtest::displayProblem();
        ASSERT_TRUE(problem.empty()) << problem;
        ASSERT_EQ(display().start(), 0) << "the window or zv-font.ttf in the working directory is missing";
        display().clear();
    }

    void TearDown() override
    {
        display().stop();
        WorldTest::TearDown();
    }

    sf::RenderWindow& window() { return *display().getWindow(); }
    sf::Image capture() { return zvtest::captureWindow(window()); }
};

// The window before start() or after stop(); DisplayManager::start() would abort without X.
class DisplayLifecycleTest : public zvtest::WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        const std::string problem = zvtest::displayProblem();
        ASSERT_TRUE(problem.empty()) << problem;
    }

    void TearDown() override
    {
        display().stop();
        if (!m_oldFolder.empty())
        {
            EXPECT_EQ(chdir(m_oldFolder.c_str()), 0);
        }
        WorldTest::TearDown();
    }

    // Makes the working directory one without a font file.
    void enterFolderWithoutFont()
    {
        char buffer[4096];
        ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
        m_oldFolder = buffer;
        ASSERT_EQ(chdir("/"), 0);
    }

    void leaveFolderWithoutFont()
    {
        ASSERT_EQ(chdir(m_oldFolder.c_str()), 0);
        m_oldFolder.clear();
    }

private:
    std::string m_oldFolder;
};

// Batched drawing must give exactly the picture of a rectangle and a text per character.
struct Scene
{
    std::string name;
    Vector view; // corner, cells
    std::vector<Placed> characters;
};

Scene fullScreen()
{
    Scene scene{"FullScreen", Vector(0.0f, 0.0f), {}};
    for (int32_t i = 0; i < 80 * 24; ++i)
    {
        const char character = static_cast<char>(' ' + i % 95);
        scene.characters.push_back(
            {Vector(static_cast<float>(i % 80), static_cast<float>(i / 80)), character, i % 10 - 1});
    }
    return scene;
}

Scene scatteredOverScrolledView()
{
    Scene scene{"ScatteredOverScrolledView", Vector(3.5f, 1.25f), {}};
    std::mt19937 random(7);
    std::uniform_real_distribution<float> across(-2.0f, 82.0f);
    std::uniform_real_distribution<float> down(-2.0f, 26.0f);
    for (int32_t i = 0; i < 3000; ++i)
    {
        Vector cell(across(random), down(random));
        if (i % 3 == 0)
        {
            cell = Vector(static_cast<float>(static_cast<int32_t>(cell.x)),
                          static_cast<float>(static_cast<int32_t>(cell.y)));
        }
        scene.characters.push_back(
            {cell + scene.view, static_cast<char>(' ' + random() % 95), static_cast<int32_t>(random() % 10) - 1});
    }
    return scene;
}

Scene overlapsAndSpaces()
{
    Scene scene{"OverlapsAndSpaces", Vector(0.0f, 0.0f), {}};
    const std::string letters = "MWN#@&%QmwG";
    for (int32_t i = 0; i < 300; ++i)
    {
        const Vector cell(static_cast<float>(i % 30) * 2.5f, static_cast<float>(i / 30) * 2.2f);
        const char letter = letters[static_cast<size_t>(i) % letters.size()];
        scene.characters.push_back({cell, letter, i % 8});
        scene.characters.push_back(
            {cell + Vector(0.5f, 0.25f), letters[(static_cast<size_t>(i) + 3) % letters.size()], (i + 3) % 8});
        scene.characters.push_back({cell + Vector(1.0f, 0.0f), i % 2 == 0 ? ' ' : '.', 7});
        scene.characters.push_back({cell + Vector(0.5f, 1.0f), letter, 3});
        scene.characters.push_back({cell + Vector(0.5f, 1.0f), ' ', 3});
    }
    return scene;
}

Scene edgesAndOutside()
{
    Scene scene{"EdgesAndOutside", Vector(-0.37f, 0.61f), {}};
    const Vector v = scene.view;
    const Vector cells[] = {v,
                            v + Vector(1.0f, 1.0f),
                            v + Vector(79.0f, 0.0f),
                            v + Vector(0.0f, 23.0f),
                            v + Vector(79.0f, 23.0f),
                            v + Vector(79.6f, 23.4f),
                            v + Vector(-0.5f, -0.7f),
                            v + Vector(-1.0f, 5.0f),
                            v + Vector(80.0f, 5.0f),
                            v + Vector(40.0f, 24.0f),
                            v + Vector(40.0f, -1.0f),
                            v + Vector(500.0f, -300.0f),
                            v + Vector(-0.999f, 12.5f)};
    int32_t colour = -1;
    for (const Vector& cell : cells)
    {
        for (const char character : std::string("MW#g"))
        {
            scene.characters.push_back({cell, character, colour});
            colour = colour == 8 ? -1 : colour + 1;
        }
    }
    return scene;
}

void PrintTo(const Scene& scene, std::ostream* out)
{
    *out << scene.name;
}

class DisplayBatchTest : public DisplayTest, public ::testing::WithParamInterface<Scene>
{
};

TEST_P(DisplayBatchTest, MatchesTwoDrawCallsPerCharacterPixelForPixel)
{
    const Scene& scene = GetParam();
    setViewCorner(scene.view);
    for (const Placed& placed : scene.characters)
    {
        ASSERT_EQ(display().drawCharacter(placed.position, placed.character, static_cast<Colour>(placed.colour)), 0);
    }
    const sf::Image batched = capture();
    EXPECT_GT(display().getQuadsLeftOut(), 0) << "the frame begun black left nothing out";

    // The frame is over, so the window may be drawn into past the display.
    display().present();
    window().clear(sf::Color::Black);
    for (const Placed& placed : scene.characters)
    {
        drawPlain(window(), scene.view, placed);
    }
    const sf::Image plain = capture();

    EXPECT_EQ(zvtest::countDifferences(plain, batched), 0) << zvtest::keepPictures(plain, batched, "batched");
    EXPECT_FALSE(allBlack(batched)) << "nothing was drawn";
}

INSTANTIATE_TEST_SUITE_P(Scenes, DisplayBatchTest,
                         ::testing::Values(fullScreen(), scatteredOverScrolledView(), overlapsAndSpaces(),
                                           edgesAndOutside()),
                         [](const ::testing::TestParamInfo<Scene>& scene) { return scene.param.name; });

// The scene with a few of its characters changed, in all the ways a frame changes from the last:
// recoloured, moved by part of a cell, taken away, changed to another, and new ones at the end.
Scene changedAFew(const Scene& scene, uint32_t seed)
{
    Scene changed{scene.name + "Changed", scene.view, {}};
    std::mt19937 random(seed);
    const size_t every = std::max<size_t>(scene.characters.size() / 12, 1);
    for (size_t i = 0; i < scene.characters.size(); ++i)
    {
        Placed placed = scene.characters[i];
        if (i % every == 0)
        {
            switch (random() % 4)
            {
            case 0:
                placed.colour = (placed.colour + 2) % 8;
                break;
            case 1:
                placed.position = placed.position + Vector(0.5f, 0.25f);
                break;
            case 2:
                continue;
            default:
                placed.character = placed.character == '#' ? 'x' : '#';
            }
        }
        changed.characters.push_back(placed);
    }
    for (int32_t i = 0; i < 5; ++i)
    {
        changed.characters.push_back(
            {scene.view + Vector(static_cast<float>(random() % 80) + 0.3f, static_cast<float>(random() % 24)), 'W',
             static_cast<int32_t>(random() % 8)});
    }
    return changed;
}

// Waits until the X server shows the window: its first appearance asks for a drawing, and only
// the frames after that can be kept or drawn in parts.
void waitUntilViewable(sf::RenderWindow& window)
{
    Display* connection = zvtest::openXDisplay();
    ASSERT_NE(connection, nullptr);
    XWindowAttributes attributes{};
    for (int32_t tries = 0; tries < 500; ++tries)
    {
        if (XGetWindowAttributes(connection, window.getSystemHandle(), &attributes) != 0 &&
            attributes.map_state == IsViewable)
        {
            break;
        }
        usleep(10000);
    }
    XSync(connection, False);
    XCloseDisplay(connection);
    ASSERT_EQ(attributes.map_state, IsViewable) << "the window never appeared";
}

// The display on an X server of the test's own, where no other test's window covers its own.
class OwnServerDisplayTest : public DisplayTest
{
protected:
    void SetUp() override
    {
        const std::string problem = zvtest::startOwnXServer();
        ASSERT_TRUE(problem.empty()) << problem;
        DisplayTest::SetUp();
    }

    void drawFrame(const Scene& scene)
    {
        display().clear();
        for (const Placed& placed : scene.characters)
        {
            ASSERT_EQ(display().drawCharacter(placed.position, placed.character, static_cast<Colour>(placed.colour)),
                      0);
        }
        display().present();
    }
};

class DisplayPartsTest : public OwnServerDisplayTest, public ::testing::WithParamInterface<Scene>
{
};

// Counts the copies of the back buffer to the window, each made as the real display makes it.
class CopyCountingPlatform : public zvtest::FakePlatform
{
public:
    void showPart(int32_t left, int32_t bottom, int32_t width, int32_t height) override
    {
        ++copies;
        Platform::showPart(left, bottom, width, height);
    }

    int32_t copies = 0;
};

// A frame that changed in a few places, drawn and shown only there, is pixel for pixel the same
// frame drawn whole, in the back buffer and on screen; it reaches the window in one copy, so no
// reader of the window sees it half shown.
TEST_P(DisplayPartsTest, AFrameShownWhereItChangedIsTheWholeFrame)
{
    if (!display().isShowingParts())
    {
        GTEST_SKIP() << "this rasteriser draws every frame whole";
    }
    const Scene& scene = GetParam();
    setViewCorner(scene.view);
    const Scene changed = changedAFew(scene, 11);
    waitUntilViewable(window());
    drawFrame(scene);
    const int64_t inPartsBefore = display().getFramesShownInParts();
    CopyCountingPlatform platform;
    drawFrame(changed);
    ASSERT_EQ(display().getFramesShownInParts(), inPartsBefore + 1) << "the changed frame was drawn whole";
    EXPECT_EQ(platform.copies, 1);
    const sf::Image inParts = capture();
    const sf::Image inPartsOnScreen = zvtest::shownOnScreen(window());

    display().setShowingParts(false);
    drawFrame(changed);
    const sf::Image whole = capture();
    display().setShowingParts(true);

    EXPECT_EQ(zvtest::countDifferences(whole, inParts), 0) << zvtest::keepPictures(whole, inParts, "in-parts");
    EXPECT_EQ(zvtest::countDifferences(whole, inPartsOnScreen), 0)
        << zvtest::keepPictures(whole, inPartsOnScreen, "in-parts-on-screen");
    EXPECT_FALSE(allBlack(whole)) << "nothing was drawn";
}

INSTANTIATE_TEST_SUITE_P(Scenes, DisplayPartsTest,
                         ::testing::Values(scatteredOverScrolledView(), overlapsAndSpaces(), edgesAndOutside()),
                         [](const ::testing::TestParamInfo<Scene>& scene) { return scene.param.name; });

// A frame drawn whole from the window's own back buffer, unchanged or changed all over, is never
// drawn in parts; an unchanged one is kept.
TEST_F(OwnServerDisplayTest, FramesChangedAllOverOrNotAtAllAreNotDrawnInParts)
{
    const Scene scene = fullScreen();
    const auto draw = [&](const Vector& view)
    {
        setViewCorner(view);
        drawFrame(scene);
    };
    waitUntilViewable(window());
    draw(Vector(0.0f, 0.0f));
    const int64_t shown = display().getFramesShown();
    const int64_t inParts = display().getFramesShownInParts();
    draw(Vector(0.0f, 0.0f));
    EXPECT_EQ(display().getFramesShown(), shown) << "an unchanged frame was drawn";
    draw(Vector(0.5f, 0.0f));
    EXPECT_EQ(display().getFramesShown(), shown + 1);
    EXPECT_EQ(display().getFramesShownInParts(), inParts) << "a scrolled frame was drawn in parts";
}

// The background rectangle's pixels: those whose centres lie inside it.
TEST_F(DisplayTest, BackgroundCoversTheCellBelowAndLeftOfTheGlyphOrigin)
{
    struct Case
    {
        Vector view;
        Vector cell;
        int32_t firstColumn, lastColumn, firstRow, lastRow; // px, inclusive
    };
    const Case cases[] = {
        // At the view's corner: (-1.28, 6.4) to (11.52, 38.4).
        {Vector(0.0f, 0.0f), Vector(0.0f, 0.0f), 0, 11, 6, 37},
        // One cell right and down, glyph origin (12.8, 32): (11.52, 38.4) to (24.32, 70.4).
        {Vector(0.0f, 0.0f), Vector(1.0f, 1.0f), 12, 23, 38, 69},
        // A scrolled view moves the picture, not the cell.
        {Vector(10.0f, 5.0f), Vector(10.0f, 5.0f), 0, 11, 6, 37},
        // Fractional cells give fractional pixels: origin (6.4, 8), (5.12, 14.4) to (17.92, 46.4).
        {Vector(0.0f, 0.0f), Vector(0.5f, 0.25f), 5, 17, 14, 45},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "cell " << c.cell.x << "," << c.cell.y << " view " << c.view.x << ","
                                        << c.view.y);
        setViewCorner(c.view);
        // White drawn past the display is no frame begun black: the background is drawn whole.
        display().present();
        sf::RectangleShape white(sf::Vector2f(1024.0f, 768.0f));
        white.setFillColor(sf::Color::White);
        window().draw(white);
        ASSERT_EQ(display().drawCharacter(c.cell, ' ', Colour::White), 0);
        const sf::Image image = capture();
        int32_t wrong = 0;
        for (unsigned int y = 0; y < 80; ++y)
        {
            for (unsigned int x = 0; x < 40; ++x)
            {
                const bool inside = static_cast<int32_t>(x) >= c.firstColumn &&
                                    static_cast<int32_t>(x) <= c.lastColumn && static_cast<int32_t>(y) >= c.firstRow &&
                                    static_cast<int32_t>(y) <= c.lastRow;
                wrong += image.getPixel(x, y) != (inside ? sf::Color::Black : sf::Color::White) ? 1 : 0;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(DisplayTest, ColoursFollowTheTableAndOthersDrawWhite)
{
    for (int32_t colour = -1; colour <= 8; ++colour)
    {
        SCOPED_TRACE(testing::Message() << "colour " << colour);
        display().clear();
        ASSERT_EQ(display().drawCharacter(Vector(2.0f, 2.0f), '#', static_cast<Colour>(colour)), 0);
        const sf::Image image = capture();
        const sf::Color want = expectedColour(colour);
        bool fullColour = false;
        bool foreign = false;
        for (unsigned int y = 0; y < 160; ++y)
        {
            for (unsigned int x = 0; x < 80; ++x)
            {
                const sf::Color pixel = image.getPixel(x, y);
                fullColour = fullColour || pixel == want;
                // Antialiased edges blend the colour into black, never into another hue.
                foreign = foreign || pixel.r > want.r || pixel.g > want.g || pixel.b > want.b;
            }
        }
        EXPECT_TRUE(fullColour);
        EXPECT_FALSE(foreign);
        if (colour == 0)
        {
            EXPECT_TRUE(allBlack(image)) << "a black glyph on the black cell is invisible";
        }
    }
}

TEST_F(DisplayTest, ColoursTakeThePalettesValuesAndOthersItsWhite)
{
    // Channels apart from one another and from the named colours, glyph colour 0 included.
    const zv::Palette palette = {{{40, 30, 20},
                                  {250, 90, 10},
                                  {10, 200, 140},
                                  {250, 250, 100},
                                  {10, 110, 180},
                                  {170, 60, 250},
                                  {60, 200, 250},
                                  {230, 220, 210}}};
    display().setPalette(palette);
    for (int32_t colour = -1; colour <= 8; ++colour)
    {
        SCOPED_TRACE(testing::Message() << "colour " << colour);
        display().clear();
        ASSERT_EQ(display().drawCharacter(Vector(2.0f, 2.0f), '#', static_cast<Colour>(colour)), 0);
        const sf::Image image = capture();
        const zv::ColourValue value = palette[colour >= 0 && colour <= 6 ? static_cast<size_t>(colour) : 7u];
        const sf::Color want(value.red, value.green, value.blue);
        bool fullColour = false;
        for (unsigned int y = 0; y < 160; ++y)
        {
            for (unsigned int x = 0; x < 80; ++x)
            {
                fullColour = fullColour || image.getPixel(x, y) == want;
            }
        }
        EXPECT_TRUE(fullColour);
    }
    display().setPalette(zv::DEFAULT_PALETTE);
}

// The smallest box holding every pixel that is not black: left, top, right, bottom (inclusive).
std::array<int32_t, 4> litBox(const sf::Image& image)
{
    std::array<int32_t, 4> box = {1 << 20, 1 << 20, -1, -1};
    for (unsigned int y = 0; y < image.getSize().y; ++y)
    {
        for (unsigned int x = 0; x < image.getSize().x; ++x)
        {
            if (image.getPixel(x, y) != sf::Color::Black)
            {
                box = {std::min(box[0], static_cast<int32_t>(x)), std::min(box[1], static_cast<int32_t>(y)),
                       std::max(box[2], static_cast<int32_t>(x)), std::max(box[3], static_cast<int32_t>(y))};
            }
        }
    }
    return box;
}

// Full blocks in the picture's four corner cells, so what is lit spans the whole picture.
void drawCorners(zv::DisplayManager& display)
{
    display.clear();
    for (const Vector& corner : {Vector(0.0f, 0.0f), Vector(79.0f, 0.0f), Vector(0.0f, 23.0f), Vector(79.0f, 23.0f)})
    {
        display.drawCharacter(corner, '#', Colour::White);
    }
}

TEST_F(DisplayTest, FullscreenCentresThePictureAtItsProportionsBetweenBlackBars)
{
    drawCorners(display());
    const std::array<int32_t, 4> windowed = litBox(capture());

    ASSERT_EQ(display().setFullscreen(true), 0);
    EXPECT_TRUE(display().isFullscreen());
    const sf::VideoMode desktop = sf::VideoMode::getDesktopMode();
    ASSERT_EQ(window().getSize(), sf::Vector2u(desktop.width, desktop.height));
    drawCorners(display());
    const std::array<int32_t, 4> full = litBox(capture());
    // The picture as large as fits: a 4:3 picture on the screen, bars on the two other sides.
    const double fit = std::min(desktop.width / 1024.0, desktop.height / 768.0);
    const double left = (desktop.width - 1024.0 * fit) / 2.0;
    const double top = (desktop.height - 768.0 * fit) / 2.0;
    for (size_t side = 0; side < 4; ++side)
    {
        SCOPED_TRACE(side);
        const double offset = side % 2 == 0 ? left : top;
        EXPECT_NEAR(full[side], offset + windowed[side] * fit, fit + 1.0);
    }
    // The pointer over the picture is read in the picture's own pixels.
    const Vector corner = display().toPicture(static_cast<int32_t>(left), static_cast<int32_t>(top));
    EXPECT_NEAR(corner.x, 0.0f, 1.0f);
    EXPECT_NEAR(corner.y, 0.0f, 1.0f);
    const Vector middle =
        display().toPicture(static_cast<int32_t>(desktop.width / 2), static_cast<int32_t>(desktop.height / 2));
    EXPECT_NEAR(middle.x, 512.0f, 1.0f);
    EXPECT_NEAR(middle.y, 384.0f, 1.0f);

    ASSERT_EQ(display().setFullscreen(false), 0);
    EXPECT_EQ(window().getSize(), sf::Vector2u(1024, 768));
    EXPECT_EQ(display().toPicture(30, 40), Vector(30.0f, 40.0f));
    drawCorners(display());
    EXPECT_EQ(litBox(capture()), windowed);
}

TEST_F(DisplayLifecycleTest, AScaledWindowShowsTheWholePictureScaled)
{
    ASSERT_EQ(display().start(), 0);
    drawCorners(display());
    const std::array<int32_t, 4> plain = litBox(zvtest::captureWindow(*display().getWindow()));
    display().stop();

    EXPECT_EQ(display().setWindowScale(0.0f), -1);
    EXPECT_EQ(display().setWindowScale(1.5f), 0);
    ASSERT_EQ(display().start(), 0);
    EXPECT_EQ(display().getWindow()->getSize(), sf::Vector2u(1536, 1152));
    drawCorners(display());
    const std::array<int32_t, 4> scaled = litBox(zvtest::captureWindow(*display().getWindow()));
    for (size_t side = 0; side < 4; ++side)
    {
        SCOPED_TRACE(side);
        EXPECT_NEAR(scaled[side], plain[side] * 1.5, 2.5);
    }
    // An open window takes a new scale at once.
    EXPECT_EQ(display().setWindowScale(1.0f), 0);
    EXPECT_EQ(display().getWindow()->getSize(), sf::Vector2u(1024, 768));
    drawCorners(display());
    EXPECT_EQ(litBox(zvtest::captureWindow(*display().getWindow())), plain);
}

TEST_F(DisplayTest, SpaceHidesWhatWasDrawnInItsCellThisFrame)
{
    ASSERT_EQ(display().drawCharacter(Vector(5.0f, 5.0f), '#', Colour::White), 0);
    ASSERT_EQ(display().drawCharacter(Vector(5.0f, 5.0f), 'W', Colour::Red), 0);
    ASSERT_EQ(display().drawCharacter(Vector(5.0f, 5.0f), ' ', Colour::Green), 0);
    const sf::Image image = capture();
    // The cell's background: (62.72, 166.4) to (75.52, 198.4). Ink reaching past it may stay.
    int32_t lit = 0;
    for (unsigned int y = 166; y <= 197; ++y)
    {
        for (unsigned int x = 63; x <= 75; ++x)
        {
            lit += image.getPixel(x, y) != sf::Color::Black ? 1 : 0;
        }
    }
    EXPECT_EQ(lit, 0);
}

TEST_F(DisplayTest, WindowIsFixedSizeWithTitleBarOnly)
{
    sf::RenderWindow& w = window();
    EXPECT_EQ(w.getSize(), sf::Vector2u(1024, 768));
    EXPECT_EQ(display().getColumns(), 80);
    EXPECT_EQ(display().getRows(), 24);

    Display* x = zvtest::openXDisplay();
    ASSERT_NE(x, nullptr);
    const ::Window handle = w.getSystemHandle();
    char* title = nullptr;
    ASSERT_NE(XFetchName(x, handle, &title), 0);
    EXPECT_STREQ(title, "Zorvane");
    XFree(title);

    // Not resizable: the smallest and largest sizes asked of the window manager are its size.
    XSizeHints* hints = XAllocSizeHints();
    long supplied = 0;
    ASSERT_NE(XGetWMNormalHints(x, handle, hints, &supplied), 0);
    EXPECT_TRUE((hints->flags & PMinSize) != 0 && (hints->flags & PMaxSize) != 0);
    EXPECT_EQ(hints->min_width, 1024);
    EXPECT_EQ(hints->max_width, 1024);
    EXPECT_EQ(hints->min_height, 768);
    EXPECT_EQ(hints->max_height, 768);
    XFree(hints);

    // Decorations and functions offered to the window manager: a title, no resize, no close.
    const Atom motif = XInternAtom(x, "_MOTIF_WM_HINTS", True);
    ASSERT_NE(motif, static_cast<Atom>(None));
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(x, handle, motif, 0, 5, False, AnyPropertyType, &type, &format, &count, &after, &data),
              Success);
    ASSERT_EQ(count, 5u);
    const unsigned long* fields = reinterpret_cast<const unsigned long*>(data);
    const unsigned long functions = fields[1];
    const unsigned long decorations = fields[2];
    EXPECT_NE(decorations & (1ul << 3), 0u) << "title";
    EXPECT_EQ(decorations & (1ul << 2), 0u) << "resize handles";
    EXPECT_EQ(functions & (1ul << 1), 0u) << "resize";
    EXPECT_EQ(functions & (1ul << 5), 0u) << "close";
    XFree(data);
    XCloseDisplay(x);
}

// The title the window manager shows for the window; empty when it has none.
std::string windowTitle(sf::RenderWindow& window)
{
    // Polling sends the window library's queued requests, a new title among them.
    sf::Event event;
    while (window.pollEvent(event))
    {
    }
    std::string title;
    Display* x = zvtest::openXDisplay();
    if (x == nullptr)
    {
        ADD_FAILURE() << "no X connection of the test's own";
        return title;
    }
    char* name = nullptr;
    if (XFetchName(x, window.getSystemHandle(), &name) != 0 && name != nullptr)
    {
        title = name;
        XFree(name);
    }
    XCloseDisplay(x);
    return title;
}

// A new scale or fullscreen remakes the window: it keeps the title it was given, and a new
// start after stop() has the game's own again.
TEST_F(DisplayLifecycleTest, ATitleGivenOutlivesARemadeWindowUntilStop)
{
    ASSERT_EQ(display().start(), 0);
    display().setWindowTitle("Title of its own");
    EXPECT_EQ(windowTitle(*display().getWindow()), "Title of its own");
    EXPECT_EQ(display().setWindowScale(1.5f), 0);
    EXPECT_EQ(windowTitle(*display().getWindow()), "Title of its own") << "after a new scale";
    EXPECT_EQ(display().setFullscreen(true), 0);
    EXPECT_EQ(windowTitle(*display().getWindow()), "Title of its own") << "fullscreen";
    EXPECT_EQ(display().setFullscreen(false), 0);
    EXPECT_EQ(display().setWindowScale(1.0f), 0);
    EXPECT_EQ(windowTitle(*display().getWindow()), "Title of its own") << "windowed again";

    display().stop();
    EXPECT_FALSE(display().hasWindow());
    ASSERT_EQ(display().start(), 0);
    EXPECT_TRUE(display().hasWindow());
    EXPECT_EQ(windowTitle(*display().getWindow()), zv::WINDOW_TITLE);
}

TEST_F(DisplayLifecycleTest, StartTwiceOpensOneWindowAndKeepsTheFont)
{
    ASSERT_EQ(display().start(), 0);
    sf::RenderWindow* first = display().getWindow();
    ASSERT_NE(first, nullptr);
    // Without a font file here, a second load would fail: 0 shows nothing was reloaded.
    enterFolderWithoutFont();
    EXPECT_EQ(display().start(), 0);
    EXPECT_EQ(display().getWindow(), first);
    EXPECT_TRUE(display().isStarted());
}

TEST_F(DisplayLifecycleTest, MissingFontFailsButKeepsTheWindowUntilTheFontIsThere)
{
    enterFolderWithoutFont();
    EXPECT_EQ(display().start(), -1);
    EXPECT_FALSE(display().isStarted());
    sf::RenderWindow* window = display().getWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(display().drawCharacter(Vector(1.0f, 1.0f), 'A', Colour::White), 0);

    leaveFolderWithoutFont();
    EXPECT_EQ(display().start(), 0);
    EXPECT_TRUE(display().isStarted());
    EXPECT_EQ(display().getWindow(), window);
}

// The icon the window hands the window manager for its taskbar and switcher: width, height, then
// ARGB pixels; empty when the window has none.
std::vector<unsigned long> windowIcon(sf::RenderWindow& window)
{
    std::vector<unsigned long> icon;
    Display* x = zvtest::openXDisplay();
    if (x == nullptr)
    {
        ADD_FAILURE() << "no X connection of the test's own";
        return icon;
    }
    const Atom property = XInternAtom(x, "_NET_WM_ICON", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x, window.getSystemHandle(), property, 0, 1 << 20, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        data != nullptr)
    {
        const unsigned long* values = reinterpret_cast<const unsigned long*>(data);
        icon.assign(values, values + count);
        XFree(data);
    }
    XCloseDisplay(x);
    return icon;
}

TEST_F(DisplayLifecycleTest, WindowShowsTheIconOfTheDataAndDoesWithoutOne)
{
    sf::Image expected;
    ASSERT_TRUE(expected.loadFromFile(zv::ICON_FILE));
    ASSERT_EQ(display().start(), 0);
    const std::vector<unsigned long> icon = windowIcon(*display().getWindow());
    ASSERT_GE(icon.size(), 2u);
    ASSERT_EQ(icon[0], expected.getSize().x);
    ASSERT_EQ(icon[1], expected.getSize().y);
    ASSERT_EQ(icon.size(), 2u + icon[0] * icon[1]);
    int32_t wrong = 0;
    for (unsigned int y = 0; y < expected.getSize().y; ++y)
    {
        for (unsigned int x = 0; x < expected.getSize().x; ++x)
        {
            const sf::Color c = expected.getPixel(x, y);
            const unsigned long argb = (static_cast<unsigned long>(c.a) << 24) | (c.r << 16) | (c.g << 8) | c.b;
            // Format-32 properties come back in longs; only their low 32 bits count.
            wrong += (icon[2 + y * icon[0] + x] & 0xFFFFFFFFul) != argb ? 1 : 0;
        }
    }
    EXPECT_EQ(wrong, 0);
    display().stop();

    // Neither icon nor font here: the window still opens, without an icon.
    enterFolderWithoutFont();
    EXPECT_EQ(display().start(), -1);
    ASSERT_NE(display().getWindow(), nullptr);
    EXPECT_TRUE(windowIcon(*display().getWindow()).empty());
    leaveFolderWithoutFont();
}

TEST_F(DisplayLifecycleTest, StopWithoutStartLeavesNoWindow)
{
    display().stop();
    EXPECT_FALSE(display().isStarted());
    EXPECT_EQ(display().getWindow(), nullptr);
}

TEST_F(DisplayLifecycleTest, DrawingWithoutWindowIsRefusedAndLeavesNothingBehind)
{
    EXPECT_EQ(display().drawCharacter(Vector(0.0f, 0.0f), '#', Colour::White), -1);
    ASSERT_EQ(display().start(), 0);
    display().clear();
    EXPECT_TRUE(allBlack(zvtest::captureWindow(*display().getWindow()))) << "a refused character was drawn later";

    display().stop();
    EXPECT_EQ(display().drawCharacter(Vector(0.0f, 0.0f), '#', Colour::White), -1);
    display().flush();
    EXPECT_EQ(display().getWindow(), nullptr);
}

} // namespace
