// SPDX-License-Identifier: MIT
#include "GameManager.h"

#include "EventStep.h"
#include "TestSupport.h"
#include "ViewObject.h"
#include "WorldManager.h"

#include <gtest/gtest.h>

#include <functional>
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
