// SPDX-License-Identifier: MIT
// The game's screens drawn with and without the display leaving out what cannot change a pixel:
// the pictures must be the same to the pixel. And a frame that is the one on screen is kept
// there, until the window system asks for the window to be drawn again.
#include "Course.h"
#include "DisplayManager.h"
#include "EventKeyboard.h"
#include "GameAssets.h"
#include "GameManager.h"
#include "GlobalKeys.h"
#include "Level.h"
#include "TestSupport.h"
#include "TitleScreen.h"
#include "VisionSource.h"
#include "WinScreen.h"
#include "WindowTestSupport.h"
#include "WorldManager.h"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Window/Keyboard.hpp>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>
#include <vector>

namespace
{

using zv::DisplayManager;
using zv::Vector;

DisplayManager& display()
{
    return DisplayManager::instance();
}

int32_t litPixels(const sf::Image& image)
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

// The real window and the game's assets, in the run folder.
class ScreenDrawingTest : public zvtest::WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        startOwnServer();
        const std::string problem = zvtest::displayProblem();
        ASSERT_TRUE(problem.empty()) << problem;
        ASSERT_EQ(display().start(), 0) << "the window or zv-font.ttf in the working directory is missing";
        loadGameAssets();
    }

    void TearDown() override
    {
        display().setSkipping(true);
        zv::WorldManager::instance().stop();
        display().stop();
        WorldTest::TearDown();
    }

    // Tests that watch what the X server shows use a server of their own.
    virtual void startOwnServer() {}

    static void startXvfb()
    {
        const std::string problem = zvtest::startOwnXServer();
        ASSERT_TRUE(problem.empty()) << problem;
    }

    // One pass's picture as the main loop draws it, read back before it is shown.
    static sf::Image render(bool skipping)
    {
        display().setSkipping(skipping);
        display().clear();
        zv::GameManager::instance().drawPass();
        return zvtest::captureWindow(*display().getWindow());
    }

    // The picture with and without skipping: the same pixels, something drawn, and quads left out
    // (a blank background at least), so the comparison is not between two unskipped pictures.
    static void expectSamePicture(const std::string& what)
    {
        SCOPED_TRACE(what);
        const sf::Image plain = render(false);
        const int64_t leftOutBefore = display().getQuadsLeftOut();
        const sf::Image skipped = render(true);
        EXPECT_EQ(zvtest::countDifferences(plain, skipped), 0) << zvtest::keepPictures(plain, skipped, what);
        EXPECT_GT(litPixels(skipped), 0) << "nothing was drawn";
        EXPECT_GT(display().getQuadsLeftOut(), leftOutBefore) << "nothing was left out";
    }
};

TEST_F(ScreenDrawingTest, TitleNameAndWinScreensAreTheSameWithSkipping)
{
    auto* title = new TitleScreen();
    for (int32_t moment : {0, 7, 40})
    {
        zvtest::step(moment);
        expectSamePicture("title after " + std::to_string(moment) + " more steps");
    }
    zv::WorldManager::instance().scheduleRemoval(title);
    zvtest::step();

    // Each level's name on its transition screen.
    auto* level = new Level();
    for (int32_t n = 0; n < level->getLevelCount(); ++n)
    {
        level->startLevel(n);
        zvtest::step();
        expectSamePicture("name of level " + std::to_string(n));
    }
    zv::WorldManager::instance().stop();

    new WinScreen(754);
    zvtest::step();
    expectSamePicture("win screen");
}

TEST_F(ScreenDrawingTest, EveryLevelIsTheSameWithSkippingAsGuardsWalkAndTheViewScrolls)
{
    auto* level = new Level();
    ASSERT_EQ(level->getLevelCount(), 8) << "the shipped campaign";
    zv::WorldManager& world = zv::WorldManager::instance();
    for (int32_t n = 0; n < level->getLevelCount(); ++n)
    {
        level->loadLevel(Level::filePrefix(n));
        ASSERT_NE(level->getPlayer(), nullptr) << "level " << n;
        // Far enough apart that guards have moved and cones have turned; short of a capture.
        for (int32_t moment : {0, 23, 61})
        {
            zvtest::step(moment);
            expectSamePicture("level " + std::to_string(n) + " after " + std::to_string(moment) + " more steps");
        }
        // The larger levels scroll: whole and fractional corners, and the far corner.
        const zv::Box& boundary = world.getBoundary();
        if (boundary.width > 80.0f || boundary.height > 24.0f)
        {
            const Vector farCorner(boundary.width - 80.0f, boundary.height - 24.0f);
            for (const Vector& corner :
                 {Vector(0.0f, 0.0f), farCorner, Vector(farCorner.x * 0.5f, farCorner.y * 0.5f),
                  Vector(farCorner.x * 0.37f + 0.3f, farCorner.y * 0.61f + 0.45f), Vector(-0.5f, -0.25f)})
            {
                world.setView(zv::Box(corner, 80.0f, 24.0f));
                expectSamePicture("level " + std::to_string(n) + " seen from " + std::to_string(corner.x) + ", " +
                                  std::to_string(corner.y));
            }
        }
    }
}

// A window scaled for a screen of many pixels per inch shows the picture through a view: the
// pixels left out are worked out in the window's pixels, so they must still match.
TEST_F(ScreenDrawingTest, AScaledWindowIsTheSameWithSkipping)
{
    ASSERT_EQ(display().setWindowScale(1.5f), 0);
    ASSERT_EQ(display().getWindow()->getSize().x, 1536u);
    auto* title = new TitleScreen();
    zvtest::step(7);
    expectSamePicture("title in a window of 1.5 times the size");
    zv::WorldManager::instance().scheduleRemoval(title);
    zvtest::step();

    auto* level = new Level();
    level->loadLevel(Level::filePrefix(7));
    zvtest::step(23);
    expectSamePicture("the last level in a window of 1.5 times the size");
    display().setWindowScale(1.0f);
}

// A white window over the game's, mapped and taken away again: what it covered is gone.
void coverAndUncover(Display* x)
{
    const int screen = DefaultScreen(x);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = WhitePixel(x, screen);
    const ::Window cover = XCreateWindow(x, RootWindow(x, screen), 0, 0, 1024, 768, 0, CopyFromParent, InputOutput,
                                         CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(x, cover);
    XSync(x, False);
    XDestroyWindow(x, cover);
    XSync(x, False);
}

class FrameKeepingTest : public ScreenDrawingTest
{
protected:
    void startOwnServer() override { startXvfb(); }
};

TEST_F(FrameKeepingTest, AnUnchangedFrameIsKeptUntilTheWindowIsExposed)
{
    Display* x = zvtest::openXDisplay();
    ASSERT_NE(x, nullptr);
    new TitleScreen();
    zvtest::step();
    const auto pass = []
    {
        display().clear();
        zv::GameManager::instance().drawPass();
        display().present();
    };
    // The window's first appearance asks for a drawing too; let it pass.
    pass();
    XSync(x, False);
    pass();
    const int64_t shown = display().getFramesShown();
    const int64_t kept = display().getFramesKept();
    const sf::Image picture = zvtest::shownOnScreen(*display().getWindow());
    pass();
    pass();
    EXPECT_EQ(display().getFramesShown(), shown) << "an unchanged frame was drawn again";
    EXPECT_EQ(display().getFramesKept(), kept + 2);
    EXPECT_EQ(zvtest::countDifferences(zvtest::shownOnScreen(*display().getWindow()), picture), 0)
        << "the kept frame is not on screen";

    coverAndUncover(x);
    pass();
    EXPECT_EQ(display().getFramesShown(), shown + 1) << "the exposed window was not drawn again";
    EXPECT_EQ(zvtest::countDifferences(zvtest::shownOnScreen(*display().getWindow()), picture), 0)
        << "the exposed window shows something else";

    // A changed frame is always drawn; with skipping off, every frame is.
    auto* mark = new zv::Object;
    mark->setSprite("titleSplash");
    mark->setPosition(Vector(3.0f, 3.0f));
    pass();
    EXPECT_EQ(display().getFramesShown(), shown + 2);
    display().setSkipping(false);
    pass();
    pass();
    EXPECT_EQ(display().getFramesShown(), shown + 4);
    XCloseDisplay(x);
}

// A frame that begins as the one on screen and then differs (a character more, fewer, moved, or
// the view scrolled) is drawn whole and looks as it does with nothing left out; its picture is
// read from the X server, as shown.
TEST_F(FrameKeepingTest, AFrameThatDiffersFromTheKeptOneLooksAsIfDrawnWhole)
{
    Display* x = zvtest::openXDisplay();
    ASSERT_NE(x, nullptr);
    auto* level = new Level();
    level->loadLevel(Level::filePrefix(7));
    zvtest::step();
    zv::WorldManager& world = zv::WorldManager::instance();
    const auto pass = []
    {
        display().clear();
        zv::GameManager::instance().drawPass();
        display().present();
    };
    // Placed in the view, which follows the agent.
    const Vector corner = world.getView().getCorner();
    auto* mark = new zv::Object;
    mark->setSprite("titleSplash");
    mark->setPosition(Vector(corner.x + 30.0f, corner.y + 5.0f));
    mark->setAltitude(2);
    zv::Object* late = nullptr;
    struct Change
    {
        const char* what;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"characters more at the end",
         [&]
         {
             late = new zv::Object;
             late->setSprite("titleSplash");
             late->setAltitude(zv::MAX_ALTITUDE);
             late->setPosition(Vector(corner.x + 2.0f, corner.y + 12.0f));
         }},
        {"the last characters gone",
         [&]
         {
             world.scheduleRemoval(late);
             world.update();
         }},
        {"a sprite moved", [&] { mark->setPosition(Vector(corner.x + 31.0f, corner.y + 6.0f)); }},
        {"a sprite gone from the middle",
         [&]
         {
             world.scheduleRemoval(mark);
             world.update();
         }},
        {"the view scrolled", [&] { world.setView(zv::Box(Vector(corner.x - 2.5f, corner.y - 1.25f), 80.0f, 24.0f)); }},
        {"nothing", [] {}},
    };
    pass();
    XSync(x, False);
    for (const Change& change : changes)
    {
        SCOPED_TRACE(change.what);
        pass();
        const int64_t kept = display().getFramesKept();
        pass();
        ASSERT_EQ(display().getFramesKept(), kept + 1) << "the unchanged frame before the change was drawn again";
        change.make();
        const int64_t shown = display().getFramesShown();
        pass();
        EXPECT_EQ(display().getFramesShown(), shown + (std::string(change.what) == "nothing" ? 0 : 1));
        const sf::Image picture = zvtest::shownOnScreen(*display().getWindow());
        display().setSkipping(false);
        pass();
        EXPECT_EQ(zvtest::countDifferences(zvtest::shownOnScreen(*display().getWindow()), picture), 0)
            << "not the picture drawn whole";
        display().setSkipping(true);
    }
    XCloseDisplay(x);
}

// The game's objects report every change to what they draw: after each frame kept without a
// draw pass, through the title's animation, every level's guards, a turning cone, a notice and
// a pause, a whole pass draws exactly the frame on screen (call for call, so the display keeps
// it: the pixel tests above hold that rule to the picture).
TEST_F(FrameKeepingTest, AFrameKeptWithoutADrawPassIsWhatAPassWouldDraw)
{
    Display* x = zvtest::openXDisplay();
    ASSERT_NE(x, nullptr);
    zv::GameManager& game = zv::GameManager::instance();
    // The window's first appearance asks for a drawing; let it pass.
    game.drawFrame();
    XSync(x, False);
    // Each pass after a step (none while paused) as the main loop draws it. Where guards walk
    // all the time every frame differs, and none is kept.
    const auto passes = [&](
                            const std::string& what, int32_t count, bool stepping, bool somePassedOver = true,
                            const std::function<void()>& beforeStep = [] {})
    {
        SCOPED_TRACE(what);
        const int64_t passedOverBefore = game.getFramesPassedOver();
        for (int32_t i = 0; i < count; ++i)
        {
            beforeStep();
            if (stepping)
            {
                zvtest::step();
            }
            const int64_t passedOver = game.getFramesPassedOver();
            game.drawFrame();
            if (game.getFramesPassedOver() == passedOver)
            {
                continue;
            }
            const int64_t shown = display().getFramesShown();
            display().clear();
            game.drawPass();
            display().present();
            ASSERT_EQ(display().getFramesShown(), shown) << "pass " << i << " kept a frame that had changed";
        }
        if (somePassedOver)
        {
            EXPECT_GT(game.getFramesPassedOver(), passedOverBefore) << "no frame was kept without a draw pass";
        }
    };
    auto* title = new TitleScreen();
    passes("the title", 90, true);
    zv::WorldManager::instance().scheduleRemoval(title);
    zvtest::step();

    auto* level = new Level();
    for (int32_t n = 0; n < level->getLevelCount(); ++n)
    {
        level->loadLevel(Level::filePrefix(n));
        passes("level " + std::to_string(n), 70, true, n <= 1);
    }
    // No guard walks here: only what the test changes moves.
    level->loadLevel(Level::filePrefix(1));
    auto* cone = new VisionSource(level);
    cone->setRange(VISION_RANGE);
    cone->setPosition(level->getPlayer()->getPosition() + Vector(12.0f, 0.0f));
    int32_t turns = 0;
    passes("a cone turning where it stands", 30, true, true,
           [&]
           {
               if (++turns % 4 == 0)
               {
                   cone->setFacing(cone->getFacing() + 0.4f);
               }
           });
    new GlobalKeys(false);
    const auto pressGhostsKey = []
    { zv::WorldManager::instance().broadcast(zv::EventKeyboard(zv::KeyboardAction::Pressed, sf::Keyboard::G)); };
    pressGhostsKey();
    passes("a notice, and its end", NOTICE_STEPS + 20, true);
    pressGhostsKey();
    passes("the notice again", 5, true);
    level->getCourse()->setPaused(true);
    passes("the pause", 4, false);
    level->getCourse()->setPaused(false);
    passes("after the pause", 20, true);
    XCloseDisplay(x);
}

} // namespace
