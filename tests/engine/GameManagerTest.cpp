// SPDX-License-Identifier: MIT
#include "GameManager.h"

#include "EventStep.h"
#include "Platform.h"
#include "PlayClock.h"
#include "ResourceManager.h"
#include "TestSupport.h"
#include "ViewObject.h"
#include "WorldManager.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <signal.h>
#include <vector>

namespace
{

using zvtest::RecordingObject;

// Runs the loop with no window; stepWork(step) says how many ms each step's work takes and may
// end the game. Returns the steps run in each pass.
class GameLoopTest : public zvtest::WorldTest
{
protected:
    std::vector<int32_t> runLoop(const std::function<int64_t(int32_t)>& stepWork, int32_t lastStep)
    {
        auto* stepper = new RecordingObject;
        stepper->setAltitude(5); // never drawn: draw-pass tests see only their own objects
        stepper->onEvent = [&](const zv::Event& event)
        {
            if (event.getTypeName() != zv::STEP_EVENT)
            {
                return;
            }
            const int32_t step = static_cast<const zv::EventStep&>(event).getStepCount();
            m_stepCounts.push_back(step);
            m_stepPass.push_back(static_cast<int32_t>(m_platform.getSleeps().size()));
            m_platform.advance(stepWork(step));
            if (step == lastStep)
            {
                zv::GameManager::instance().setGameOver(true);
            }
        };
        zv::GameManager::instance().run();
        std::vector<int32_t> perPass(m_platform.getSleeps().size(), 0);
        for (int32_t pass : m_stepPass)
        {
            ++perPass[static_cast<size_t>(pass)];
        }
        return perPass;
    }

    zvtest::FakePlatform m_platform;
    std::vector<int32_t> m_stepCounts;
    std::vector<int32_t> m_stepPass;
};

TEST_F(GameLoopTest, SteadyPassesRunOneStepAndSleepTheRest)
{
    const std::vector<int32_t> perPass = runLoop([](int32_t) { return 5; }, 3);
    EXPECT_EQ(perPass, (std::vector<int32_t>{1, 1, 1, 1}));
    EXPECT_EQ(m_platform.getSleeps(), (std::vector<int32_t>{15, 15, 15, 15}));
    EXPECT_EQ(m_stepCounts, (std::vector<int32_t>{0, 1, 2, 3})) << "the first step carries count 0";
    EXPECT_EQ(zv::GameManager::instance().getStepCount(), 4);
}

TEST_F(GameLoopTest, AnOverrunSleepsZeroAndIsCaughtUp)
{
    // Step 0 takes 30 ms: no sleep, and the 10 ms owed make the next pass... still one step
    // (-10 + 20 > 0); then steps are quick and the debt is gone.
    const std::vector<int32_t> perPass = runLoop([](int32_t step) { return step == 0 ? 30 : 0; }, 3);
    EXPECT_EQ(m_platform.getSleeps().front(), 0);
    EXPECT_EQ(perPass, (std::vector<int32_t>{1, 1, 1, 1}));
    EXPECT_EQ(m_platform.getSleeps(), (std::vector<int32_t>{0, 20, 20, 20}));
}

TEST_F(GameLoopTest, AStallIsCaughtUpWithAtMost26Steps)
{
    // A 2 s stall drives the balance far below -500; the clamp leaves 26 steps to run.
    const std::vector<int32_t> perPass = runLoop([](int32_t step) { return step == 0 ? 2000 : 0; }, 28);
    EXPECT_EQ(perPass, (std::vector<int32_t>{1, 26, 1, 1}));
    EXPECT_EQ(m_platform.getSleeps(), (std::vector<int32_t>{0, 20, 20, 20}));
}

TEST_F(GameLoopTest, APassThatRanAheadRunsNoStep)
{
    // The second sleep comes back 12 ms early: the balance is positive and the next pass only
    // polls, draws and sleeps.
    const std::vector<int32_t> perPass = runLoop(
        [&](int32_t step)
        {
            if (step == 1)
            {
                m_platform.shortenNextSleep(12);
            }
            return int64_t{0};
        },
        3);
    EXPECT_EQ(perPass, (std::vector<int32_t>{1, 1, 0, 1, 1}));
}

TEST_F(GameLoopTest, AMonthChangeCountsAsAStall)
{
    m_platform.setNow(30LL * 86400000LL + 86399900LL); // the 31st, 23:59:59.900
    const std::vector<int32_t> perPass = runLoop(
        [&](int32_t step)
        {
            if (step == 1)
            {
                m_platform.setNow(5); // 00:00:00.005 on the 1st of the next month
            }
            return int64_t{0};
        },
        28);
    ASSERT_GE(perPass.size(), 3u);
    EXPECT_EQ(perPass[1], 1);
    EXPECT_EQ(m_platform.getSleeps()[1], 0);
    EXPECT_EQ(perPass[2], 26);
}

TEST_F(GameLoopTest, AClockSetBackNeitherSleepsLongNorStallsTheSteps)
{
    // An hour back during step 1: that pass counts as taking no time, so at most one pass
    // runs ahead without a step, and no sleep is longer than a frame.
    const std::vector<int32_t> perPass =
        runLoop([](int32_t step) { return step == 1 ? int64_t{-3600000} : int64_t{0}; }, 3);
    EXPECT_EQ(perPass, (std::vector<int32_t>{1, 1, 0, 1, 1}));
    for (int32_t sleep : m_platform.getSleeps())
    {
        EXPECT_LE(sleep, 20);
    }
}

TEST_F(GameLoopTest, GameOverDuringAStepStillFinishesThePass)
{
    auto* watcher = new RecordingObject(zv::Vector(10.0f, 10.0f));
    runLoop([](int32_t) { return 0; }, 0);
    ASSERT_EQ(m_platform.getSleeps().size(), 1u);
    EXPECT_EQ(watcher->eventCount(zv::STEP_EVENT), 1);
    const auto& records = zvtest::records();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().what, "draw") << "the pass that saw game over still drew";
}

struct SpeedCase
{
    int32_t speed;
    int32_t shortest; // ms
    int32_t longest;  // ms
};

class GameSpeedTest : public GameLoopTest, public ::testing::WithParamInterface<SpeedCase>
{
protected:
    void TearDown() override
    {
        EXPECT_EQ(zv::GameManager::instance().setSpeed(zv::FULL_SPEED_PERCENT), 0);
        GameLoopTest::TearDown();
    }
};

// A slower game runs the same steps with longer passes between them: one step a pass, the
// passes' sleeps adding up to exactly 2000 / speed ms a step, no pass more than a ms off.
TEST_P(GameSpeedTest, StretchesThePassesExactly)
{
    const SpeedCase& c = GetParam();
    constexpr int32_t STEPS = 63; // 63 x 2000 is a multiple of every speed's
    ASSERT_EQ(zv::GameManager::instance().setSpeed(c.speed), 0);
    const std::vector<int32_t> perPass = runLoop([](int32_t) { return 0; }, STEPS - 1);
    EXPECT_EQ(perPass, std::vector<int32_t>(STEPS, 1));
    int64_t slept = 0;
    for (const int32_t sleep : m_platform.getSleeps())
    {
        EXPECT_GE(sleep, c.shortest);
        EXPECT_LE(sleep, c.longest);
        slept += sleep;
    }
    EXPECT_EQ(slept, int64_t{STEPS} * zv::FRAME_TIME_MS * zv::FULL_SPEED_PERCENT / c.speed);
}

INSTANTIATE_TEST_SUITE_P(Speeds, GameSpeedTest,
                         ::testing::Values(SpeedCase{100, 20, 20}, SpeedCase{90, 22, 23}, SpeedCase{80, 25, 25},
                                           SpeedCase{70, 28, 29}, SpeedCase{60, 33, 34}),
                         [](const ::testing::TestParamInfo<SpeedCase>& param)
                         { return "Percent" + std::to_string(param.param.speed); });

// The clamp counts game time at any speed: a stall still leaves 26 steps to catch up, and a speed
// out of range changes nothing.
TEST_F(GameSpeedTest, CatchesUpAStallWithAtMost26Steps)
{
    zv::GameManager& game = zv::GameManager::instance();
    for (const int32_t refused : {0, 9, 101, -60})
    {
        EXPECT_EQ(game.setSpeed(refused), -1) << refused;
    }
    EXPECT_EQ(game.getSpeed(), zv::FULL_SPEED_PERCENT);
    ASSERT_EQ(game.setSpeed(60), 0);
    const std::vector<int32_t> perPass = runLoop([](int32_t step) { return step == 0 ? 5000 : 0; }, 28);
    EXPECT_EQ(perPass, (std::vector<int32_t>{1, 26, 1, 1}));
}

// An object whose drawing runs a hook: the one thing that happens in every pass, paused or not.
struct PassHook : zv::Object
{
    std::function<void()> onPass;
    int draw() override
    {
        onPass();
        return 0;
    }
};

// Passes 0 to 2 run, pass 2 pauses; passes 3 to 7 are paused, each stalled for a second; pass 7
// resumes. Nothing may step, move or animate while paused, and the resume must not catch up
// the five seconds with a burst of 26 steps.
TEST_F(GameLoopTest, APauseStopsTheWorldAndResumesWithoutABurst)
{
    ASSERT_TRUE(zvtest::loadActorSprites());
    zv::GameManager& game = zv::GameManager::instance();
    auto* walker = new RecordingObject(zv::Vector(10.0f, 10.0f));
    walker->setSprite("walk");
    walker->setVelocity(zv::Vector(0.1f, 0.0f));
    auto* hook = new PassHook;
    hook->setPosition(zv::Vector(5.0f, 5.0f));
    int32_t pass = 0;
    zv::Vector pausedAt;
    int32_t pausedFrame = -1;
    int32_t pausedCounter = -1;
    hook->onPass = [&]
    {
        if (pass == 2)
        {
            game.setPaused(true);
            pausedAt = walker->getPosition();
            pausedFrame = walker->getFrameIndex();
            pausedCounter = walker->getFrameCounter();
        }
        else if (pass >= 3 && pass <= 7)
        {
            EXPECT_TRUE(game.isPaused());
            EXPECT_EQ(walker->getPosition(), pausedAt) << "pass " << pass;
            EXPECT_EQ(walker->getFrameIndex(), pausedFrame) << "pass " << pass;
            EXPECT_EQ(walker->getFrameCounter(), pausedCounter) << "pass " << pass;
            m_platform.advance(1000);
            if (pass == 7)
            {
                game.setPaused(false);
            }
        }
        ++pass;
    };
    const std::vector<int32_t> perPass = runLoop([](int32_t) { return 0; }, 4);
    EXPECT_EQ(perPass, (std::vector<int32_t>{1, 1, 1, 0, 0, 0, 0, 0, 1, 1}));
    EXPECT_EQ(m_stepCounts, (std::vector<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(walker->eventCount(zv::STEP_EVENT), 5);
    EXPECT_FALSE(game.isPaused());
}

TEST_F(GameLoopTest, APlayClockLeavesOutTheTimePaused)
{
    zv::GameManager& game = zv::GameManager::instance();
    const zv::PlayClock played;
    m_platform.advance(1500);
    game.setPaused(true);
    m_platform.advance(60000);
    EXPECT_EQ(played.elapsed(), 1500) << "during the pause";
    const zv::PlayClock madeInThePause;
    m_platform.advance(400);
    game.setPaused(true); // already paused: changes nothing
    game.setPaused(false);
    m_platform.advance(250);
    EXPECT_EQ(played.elapsed(), 1750);
    EXPECT_EQ(madeInThePause.elapsed(), 250);
    EXPECT_EQ(game.getPausedTime(), 60400);
    game.setPaused(true);
    m_platform.advance(100);
    EXPECT_EQ(game.getPausedTime(), 60500);
    game.setPaused(false);
}

// A quit signal ends the loop after the pass it is seen in, as Q on the title does, and sets
// the exit status a shell expects of a program ended by that signal. The first request's reason
// is kept for good, so each signal runs in a test (a process) of its own.
struct QuitSignal
{
    const char* name;
    int number;
    int status;
};

class QuitSignalTest : public zvtest::WorldTest, public ::testing::WithParamInterface<QuitSignal>
{
};

TEST_P(QuitSignalTest, EndsTheLoopAfterThePassWithItsExitStatus)
{
    zvtest::FakePlatform platform;
    // Caught as run() catches it; raised before the first pass, it is seen in that pass.
    zv::Platform::catchQuitSignals();
    std::raise(GetParam().number);
    auto* watcher = new RecordingObject(zv::Vector(10.0f, 10.0f));
    zv::GameManager& game = zv::GameManager::instance();
    game.run();
    EXPECT_EQ(watcher->eventCount(zv::STEP_EVENT), 1) << "one pass, then the loop ends";
    EXPECT_EQ(platform.getSleeps().size(), 1u);
    EXPECT_TRUE(game.isQuitRequested());
    EXPECT_EQ(game.getQuitSignal(), GetParam().number);
    EXPECT_EQ(game.getExitStatus(), GetParam().status);
    // A later close request does not change why the game ended.
    game.requestQuit();
    EXPECT_EQ(game.getExitStatus(), GetParam().status);
    // Out of the loop nobody would read a caught signal: it does what it did before again.
    struct sigaction after = {};
    ASSERT_EQ(sigaction(GetParam().number, nullptr, &after), 0);
    EXPECT_EQ(after.sa_handler, SIG_DFL);
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignalTest,
                         ::testing::Values(QuitSignal{"Term", SIGTERM, 143}, QuitSignal{"Int", SIGINT, 130},
                                           QuitSignal{"Hup", SIGHUP, 129}),
                         [](const ::testing::TestParamInfo<QuitSignal>& param) { return param.param.name; });

class DrawPassTest : public GameLoopTest
{
};

TEST_F(DrawPassTest, DrawsAltitudesZeroToFourInOrderAndOnlyWhatTouchesTheView)
{
    struct Hud : zv::ViewObject
    {
        int draw() override
        {
            zvtest::records().push_back({getId(), "draw"});
            return 0;
        }
    };
    // The view is 80 x 24 at (0, 0); boxes are one cell with corner (1, 1) from the position.
    struct Placed
    {
        int32_t altitude;
        zv::Vector position;
        bool drawn;
    };
    const Placed placed[] = {
        {4, {10, 10}, true},    {0, {10, 10}, true},     {5, {10, 10}, false},
        {-1, {10, 10}, false},  {2, {79, 23}, true}, // box from (80, 24): touches the view's far corner
        {2, {-2, -2}, true},                         // box to (0, 0): touches the near corner
        {2, {79.5f, 5}, false}, {1, {10, -2.5f}, false}, {3, {10, 10}, true},
    };
    std::vector<int32_t> ids;
    for (const Placed& p : placed)
    {
        auto* object = new RecordingObject(p.position);
        object->setAltitude(p.altitude);
        ids.push_back(object->getId());
    }
    auto* hud = new Hud;
    hud->setPosition(zv::Vector(500.0f, 500.0f));
    hud->setAltitude(4);

    runLoop([](int32_t) { return 0; }, 0);
    std::vector<int32_t> drawn;
    for (const zvtest::Record& record : zvtest::records())
    {
        if (record.what == "draw")
        {
            drawn.push_back(record.id);
        }
    }
    const std::vector<int32_t> expected = {ids[1], ids[4], ids[5], ids[8], ids[0], hud->getId()};
    EXPECT_EQ(drawn, expected);
}

// Each altitude's sweep asks every slot's altitude as it is then: a slot refilled by a removal,
// and altitudes changed and objects made by a drawing during the pass.
TEST_F(DrawPassTest, AltitudesChangedDuringThePassAreSeenWhereTheyAreThen)
{
    struct Changer : RecordingObject
    {
        std::function<void()> onDraw;
        int draw() override
        {
            RecordingObject::draw();
            onDraw();
            return 0;
        }
    };
    auto* gone = new RecordingObject(zv::Vector(10.0f, 10.0f));
    gone->setAltitude(4);
    auto* changer = new Changer;
    changer->setPosition(zv::Vector(10.0f, 10.0f));
    changer->setAltitude(0);
    auto* raised = new RecordingObject(zv::Vector(10.0f, 10.0f));
    raised->setAltitude(1);
    auto* lowered = new RecordingObject(zv::Vector(10.0f, 10.0f));
    lowered->setAltitude(2);
    auto* last = new RecordingObject(zv::Vector(10.0f, 10.0f));
    last->setAltitude(4);
    // The last object moves into the first slot.
    zv::WorldManager::instance().scheduleRemoval(gone);
    zv::WorldManager::instance().update();
    RecordingObject* made = nullptr;
    changer->onDraw = [&]
    {
        if (made == nullptr)
        {
            raised->setAltitude(3);
            lowered->setAltitude(0);
            made = new RecordingObject(zv::Vector(10.0f, 10.0f));
            made->setAltitude(1);
        }
    };

    runLoop([](int32_t) { return 0; }, 0);
    std::vector<int32_t> drawn;
    for (const zvtest::Record& record : zvtest::records())
    {
        if (record.what == "draw")
        {
            drawn.push_back(record.id);
        }
    }
    ASSERT_NE(made, nullptr);
    const std::vector<int32_t> expected = {changer->getId(), lowered->getId(), made->getId(), raised->getId(),
                                           last->getId()};
    EXPECT_EQ(drawn, expected);
}

TEST(GameManagerStart, TheBoundaryAndViewBecomeTheDisplaysGrid)
{
    zv::GameManager& game = zv::GameManager::instance();
    ASSERT_EQ(game.start(), 0) << "needs a display (run under xvfb-run) and zv-font.ttf in the working directory";
    for (const zv::Box& box : {zv::WorldManager::instance().getBoundary(), zv::WorldManager::instance().getView()})
    {
        EXPECT_FLOAT_EQ(box.corner.x, 0.0f);
        EXPECT_FLOAT_EQ(box.corner.y, 0.0f);
        EXPECT_FLOAT_EQ(box.width, 80.0f);
        EXPECT_FLOAT_EQ(box.height, 24.0f);
    }
    EXPECT_TRUE(game.isStarted());
    game.stop();
    EXPECT_FALSE(game.isStarted());
}

} // namespace
