// SPDX-License-Identifier: MIT
#include "InputManager.h"

#include "DisplayManager.h"
#include "EventKeyboard.h"
#include "EventMouse.h"
#include "EventStep.h"
#include "EventText.h"
#include "GameManager.h"
#include "ResourceManager.h"
#include "TestSupport.h"
#include "WindowTestSupport.h"
#include "WorldManager.h"

#include <SFML/Audio/Music.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Window/Keyboard.hpp>
#include <SFML/Window/Mouse.hpp>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using zv::DisplayManager;
using zv::InputManager;

// What reached the objects, in order, written so a failed comparison reads well.
std::vector<std::string>& seen()
{
    static std::vector<std::string> all;
    return all;
}

// The characters of the text events, which come beside the key events.
std::string& typed()
{
    static std::string all;
    return all;
}

void record(const zv::Event& event)
{
    std::ostringstream line;
    const std::string& type = event.getTypeName();
    if (type == zv::TEXT_EVENT)
    {
        typed() += static_cast<char>(static_cast<const zv::EventText&>(event).getCharacter());
        return;
    }
    if (type == zv::KEYBOARD_EVENT)
    {
        const auto& key = static_cast<const zv::EventKeyboard&>(event);
        line << (key.getAction() == zv::KeyboardAction::Pressed ? "pressed " : "released ") << key.getKey();
    }
    else if (type == zv::MOUSE_EVENT)
    {
        const auto& mouse = static_cast<const zv::EventMouse&>(event);
        line << (mouse.getAction() == zv::MouseAction::Moved ? "moved " : "button ") << mouse.getButton() << " at "
             << mouse.getPosition().x << "," << mouse.getPosition().y;
    }
    else
    {
        line << type;
    }
    seen().push_back(line.str());
}

std::string keyLine(const char* action, sf::Keyboard::Key key)
{
    return std::string(action) + " " + std::to_string(static_cast<int>(key));
}

// A started display and input manager, and a connection of our own to the X server that sends
// key and pointer events to the window, as the server sends a keyboard's and a mouse's. They go
// to the window itself: every new window takes the keyboard focus, so another test opening one
// cannot take them.
class InputTest : public zvtest::WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        seen().clear();
        typed().clear();
        const std::string problem = zvtest::displayProblem();
        ASSERT_TRUE(problem.empty()) << problem;
        m_x = zvtest::openXDisplay();
        ASSERT_NE(m_x, nullptr);
        ASSERT_EQ(DisplayManager::instance().start(), 0) << "zv-font.ttf must be in the working directory";
        ASSERT_EQ(InputManager::instance().start(), 0);
        m_handle = window().getSystemHandle();
        deliver();
        InputManager::instance().pollInput(); // the window's own focus and map events
        auto* recorder = new zvtest::RecordingObject();
        recorder->onEvent = record;
    }

    void TearDown() override
    {
        if (m_x != nullptr)
        {
            XCloseDisplay(m_x);
        }
        InputManager::instance().stop();
        DisplayManager::instance().stop();
        WorldTest::TearDown();
        seen().clear();
    }

    sf::RenderWindow& window() { return *DisplayManager::instance().getWindow(); }

    KeyCode keyCode(KeySym symbol) { return XKeysymToKeycode(m_x, symbol); }

    // Each a few milliseconds after the one before.
    void press(KeySym symbol) { sendKey(KeyPress, symbol, m_time += 10); }
    void release(KeySym symbol) { sendKey(KeyRelease, symbol, m_time += 10); }

    // Key events exactly as the server sends them, with times of our choosing.
    void sendKey(int type, KeySym symbol, Time time)
    {
        XEvent event;
        std::memset(&event, 0, sizeof event);
        event.xkey.type = type;
        event.xkey.display = m_x;
        event.xkey.window = m_handle;
        event.xkey.root = DefaultRootWindow(m_x);
        event.xkey.time = time;
        event.xkey.same_screen = True;
        event.xkey.keycode = keyCode(symbol);
        XSendEvent(m_x, m_handle, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
    }

    void sendPointer(int type, int x, int y, unsigned int button)
    {
        XEvent event;
        std::memset(&event, 0, sizeof event);
        event.type = type;
        if (type == MotionNotify)
        {
            event.xmotion.display = m_x;
            event.xmotion.window = m_handle;
            event.xmotion.root = DefaultRootWindow(m_x);
            event.xmotion.x = x;
            event.xmotion.y = y;
            event.xmotion.same_screen = True;
            XSendEvent(m_x, m_handle, True, PointerMotionMask, &event);
            return;
        }
        event.xbutton.display = m_x;
        event.xbutton.window = m_handle;
        event.xbutton.root = DefaultRootWindow(m_x);
        event.xbutton.x = x;
        event.xbutton.y = y;
        event.xbutton.button = button;
        event.xbutton.same_screen = True;
        XSendEvent(m_x, m_handle, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
    }

    // Once this returns, everything sent so far waits in the window's queue: the server has
    // handled our requests, and a round trip on the window's connection reads what it sent there.
    void deliver()
    {
        XSync(m_x, False);
        window().getPosition();
    }

    Display* m_x = nullptr;
    ::Window m_handle = 0;
    Time m_time = 100000; // ms, the server's clock as the window sees it
};

TEST_F(InputTest, KeyPressesArriveInOrderInOnePoll)
{
    press(XK_a);
    press(XK_d);
    press(XK_w);
    deliver();
    InputManager::instance().pollInput();
    EXPECT_EQ(seen(),
              (std::vector<std::string>{keyLine("pressed", sf::Keyboard::A), keyLine("pressed", sf::Keyboard::D),
                                        keyLine("pressed", sf::Keyboard::W)}));
}

TEST_F(InputTest, ThreeKeyPressesReachObjectsBeforeTheFirstStep)
{
    zvtest::FakePlatform platform;
    auto* stopper = new zvtest::RecordingObject();
    stopper->onEvent = [](const zv::Event& event)
    {
        if (event.getTypeName() == zv::STEP_EVENT)
        {
            zv::GameManager::instance().setGameOver(true);
        }
    };
    press(XK_space);
    press(XK_q);
    press(XK_s);
    deliver();
    zv::GameManager::instance().run();
    EXPECT_EQ(seen(),
              (std::vector<std::string>{keyLine("pressed", sf::Keyboard::Space), keyLine("pressed", sf::Keyboard::Q),
                                        keyLine("pressed", sf::Keyboard::S), zv::STEP_EVENT}));
}

// A text field types what the keys make, shift and all; the keys themselves still arrive as keys.
TEST_F(InputTest, TypedKeysAlsoArriveAsTheirCharacters)
{
    press(XK_e);
    release(XK_e);
    press(XK_equal);
    release(XK_equal);
    press(XK_BackSpace);
    release(XK_BackSpace);
    deliver();
    InputManager::instance().pollInput();
    EXPECT_EQ(typed(), "e=\b");
    EXPECT_EQ(seen().size(), 6u);
}

// A drag is a press, moves while the button is held, and a release that only clears the hold.
TEST_F(InputTest, AMouseButtonIsHeldFromItsPressToItsRelease)
{
    EXPECT_FALSE(InputManager::instance().isButtonHeld(sf::Mouse::Left));
    sendPointer(ButtonPress, 40, 50, Button1);
    deliver();
    InputManager::instance().pollInput();
    EXPECT_TRUE(InputManager::instance().isButtonHeld(sf::Mouse::Left));
    EXPECT_FALSE(InputManager::instance().isButtonHeld(sf::Mouse::Right));
    sendPointer(ButtonRelease, 40, 50, Button1);
    deliver();
    InputManager::instance().pollInput();
    EXPECT_FALSE(InputManager::instance().isButtonHeld(sf::Mouse::Left));
    EXPECT_FALSE(InputManager::instance().isButtonHeld(-1));
    EXPECT_FALSE(InputManager::instance().isButtonHeld(zv::MAX_MOUSE_BUTTONS));
}

TEST_F(InputTest, ReleaseReportsTheSameKey)
{
    press(XK_q);
    release(XK_q);
    deliver();
    InputManager::instance().pollInput();
    EXPECT_EQ(seen(),
              (std::vector<std::string>{keyLine("pressed", sf::Keyboard::Q), keyLine("released", sf::Keyboard::Q)}));
}

// A held key reaches the window as a press, then release and press pairs sharing one time
// stamp, then the final release.
TEST_F(InputTest, HeldKeyPressesOnceWithKeyRepeatOff)
{
    const auto holdW = [this]
    {
        sendKey(KeyPress, XK_w, 1000);
        for (Time time = 1500; time <= 3000; time += 500)
        {
            sendKey(KeyRelease, XK_w, time);
            sendKey(KeyPress, XK_w, time);
        }
        sendKey(KeyRelease, XK_w, 4000);
        deliver();
        InputManager::instance().pollInput();
    };
    holdW();
    EXPECT_EQ(seen(),
              (std::vector<std::string>{keyLine("pressed", sf::Keyboard::W), keyLine("released", sf::Keyboard::W)}));

    // With repeat on, as before start(), the same events repeat the press: they are what a held
    // key sends.
    seen().clear();
    window().setKeyRepeatEnabled(true);
    holdW();
    EXPECT_EQ(std::count(seen().begin(), seen().end(), keyLine("pressed", sf::Keyboard::W)), 5);
}

TEST_F(InputTest, PointerEventsReportWindowPixels)
{
    sendPointer(MotionNotify, 100, 50, 0);
    sendPointer(ButtonPress, 30, 40, Button1);
    sendPointer(ButtonRelease, 30, 40, Button1);
    sendPointer(ButtonPress, 1023, 767, Button3);
    sendPointer(ButtonRelease, 1023, 767, Button3);
    sendPointer(MotionNotify, 0, 767, 0);
    deliver();
    InputManager::instance().pollInput();
    const std::string left = std::to_string(static_cast<int>(sf::Mouse::Left));
    const std::string right = std::to_string(static_cast<int>(sf::Mouse::Right));
    EXPECT_EQ(seen(), (std::vector<std::string>{"moved -1 at 100,50", "button " + left + " at 30,40",
                                                "button " + right + " at 1023,767", "moved -1 at 0,767"}));
}

TEST_F(InputTest, OtherWindowEventsAreDropped)
{
    // Focus going and coming back with no key held, and a button release: nothing reaches an
    // object.
    XSetInputFocus(m_x, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSetInputFocus(m_x, m_handle, RevertToPointerRoot, CurrentTime);
    sendPointer(ButtonRelease, 30, 40, Button1);
    deliver();
    InputManager::instance().pollInput();
    EXPECT_TRUE(seen().empty()) << seen().front();
    EXPECT_TRUE(window().isOpen());
}

// A window manager's close request (Alt+F4, a taskbar's Close) as it sends one: the game ends
// as Q on the title ends it, after the pass, with the music stopped and status 0.
TEST_F(InputTest, ACloseRequestEndsTheGameAfterThePass)
{
    zvtest::FakePlatform platform;
    const std::string tune = zvtest::temporaryPath("close-tune.wav");
    zvtest::writeToneWav(tune, 440.0, 44100);
    ASSERT_EQ(zv::ResourceManager::instance().loadMusic(tune, "tune"), 0);
    sf::Music* music = zv::ResourceManager::instance().findMusic("tune");
    music->setLoop(true);
    music->play();

    XEvent close;
    std::memset(&close, 0, sizeof close);
    close.xclient.type = ClientMessage;
    close.xclient.window = m_handle;
    close.xclient.message_type = XInternAtom(m_x, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(m_x, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(m_x, m_handle, False, NoEventMask, &close);
    deliver();
    zv::GameManager& game = zv::GameManager::instance();
    game.run();
    std::remove(tune.c_str());
    EXPECT_EQ(platform.getSleeps().size(), 1u) << "one pass, then the loop ends";
    EXPECT_EQ(std::count(seen().begin(), seen().end(), std::string(zv::STEP_EVENT)), 1);
    EXPECT_TRUE(game.isQuitRequested());
    EXPECT_EQ(game.getExitStatus(), 0);
    EXPECT_EQ(music->getStatus(), sf::Music::Stopped);
}

// Another client takes the focus while keys are held: the window never sees their releases,
// so the input manager releases them itself. The late release and the focus coming back start
// nothing; a new press does. A window another test opens meanwhile takes the focus too, so a
// run it disturbed is tried again.
TEST_F(InputTest, LosingTheFocusReleasesEveryHeldKey)
{
    const ::Window other = XCreateSimpleWindow(m_x, DefaultRootWindow(m_x), 0, 0, 100, 100, 0, 0, 0);
    XSelectInput(m_x, other, StructureNotifyMask);
    XMapWindow(m_x, other);
    XEvent mapped;
    do
    {
        XWindowEvent(m_x, other, StructureNotifyMask, &mapped);
    } while (mapped.type != MapNotify);

    const auto poll = [this]
    {
        deliver();
        seen().clear();
        InputManager::instance().pollInput();
        return seen();
    };
    const std::vector<std::string> heldReleased = {keyLine("released", sf::Keyboard::D),
                                                   keyLine("released", sf::Keyboard::W)};
    const std::vector<std::string> pressedAgain = {keyLine("pressed", sf::Keyboard::D)};
    std::vector<std::string> onFocusLost;
    std::vector<std::string> onReturn;
    std::vector<std::string> onPress;
    bool stillHeld = true;
    bool focusedWhileAway = true;
    bool focusedOnReturn = false;
    bool heldOnReturn = true;
    for (int32_t attempt = 0; attempt < 5; ++attempt)
    {
        XSetInputFocus(m_x, m_handle, RevertToPointerRoot, CurrentTime);
        release(XK_d);
        poll();
        press(XK_w);
        press(XK_d);
        press(XK_q);
        release(XK_q);
        poll();

        XSetInputFocus(m_x, other, RevertToPointerRoot, CurrentTime);
        onFocusLost = poll();
        stillHeld = InputManager::instance().isKeyHeld(sf::Keyboard::W);
        focusedWhileAway = InputManager::instance().hasFocus();

        release(XK_w); // let go while the other window had the focus, reported late
        XSetInputFocus(m_x, m_handle, RevertToPointerRoot, CurrentTime);
        onReturn = poll();
        focusedOnReturn = InputManager::instance().hasFocus();
        heldOnReturn = InputManager::instance().isKeyHeld(sf::Keyboard::D); // down all along

        press(XK_d);
        onPress = poll();
        if (onFocusLost == heldReleased && onReturn.empty() && onPress == pressedAgain)
        {
            break;
        }
    }
    EXPECT_EQ(onFocusLost, heldReleased);
    EXPECT_FALSE(stillHeld);
    EXPECT_FALSE(focusedWhileAway);
    EXPECT_TRUE(focusedOnReturn);
    EXPECT_FALSE(heldOnReturn) << "a key held while the focus came back waits for a new press";
    EXPECT_TRUE(onReturn.empty()) << onReturn.front();
    EXPECT_EQ(onPress, pressedAgain);
    EXPECT_TRUE(InputManager::instance().isKeyHeld(sf::Keyboard::D));
    XDestroyWindow(m_x, other);
}

TEST(InputManagerWithoutWindow, PollReturnsAtOnceAndStartFails)
{
    DisplayManager::instance().stop();
    auto* recorder = new zvtest::RecordingObject();
    InputManager::instance().pollInput();
    EXPECT_EQ(recorder->eventCount(zv::KEYBOARD_EVENT) + recorder->eventCount(zv::MOUSE_EVENT), 0);
    EXPECT_EQ(InputManager::instance().start(), -1);
    EXPECT_FALSE(InputManager::instance().isStarted());
    zv::WorldManager::instance().stop();
}

} // namespace
