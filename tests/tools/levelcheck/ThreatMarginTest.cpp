// SPDX-License-Identifier: MIT
// The playtester's margin test, which plans keep and --verify's "steps to spare" measures: the
// steps around each step that count, the contact margin, and the places a step either way. The
// guards' tracks are made by hand, so each case sits on an edge the design sets.
#include "Level.h"
#include "LevelStage.h"
#include "LogCapture.h"
#include "Playtester.h"
#include "SpawnTable.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{

const std::string OPEN_LEVEL = ZV_FIXTURES_DIR "/levelcheck/good/level0"; // no wall inside its border
constexpr int32_t TRACK_STEPS = 300;
constexpr int32_t ONLY_STEP = 100; // the one step at which a hand-made guard is there, or looks
const zv::Vector FAR_AWAY(36.0f, 1.0f);

// A guard that stands far off and looks nowhere near, but for what a case puts in.
GuardTrack emptyTrack()
{
    GuardTrack track;
    track.box = zv::Box(zv::Vector(0.0f, 0.0f), 1.0f, 1.0f);
    track.positions.assign(TRACK_STEPS, FAR_AWAY);
    SightState away;
    away.from = FAR_AWAY;
    away.facing = ANGLE_UP;
    away.originBefore = {36, 1};
    away.originAfter = {36, 1};
    track.sights.assign(TRACK_STEPS, away);
    track.period = 0; // no loop: a step past the track reads its last one
    return track;
}

SightState looking(int32_t x, int32_t y, float facing)
{
    SightState sight;
    sight.from = zv::Vector(static_cast<float>(x), static_cast<float>(y));
    sight.facing = facing;
    sight.originBefore = {x, y};
    sight.originAfter = {x, y};
    return sight;
}

class ThreatMarginTest : public zvtest::WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        ASSERT_TRUE(zvtest::loadActorSprites()) << "run from the staged run folder";
        m_log = std::make_unique<LogCapture>(zvtest::temporaryPath("margins.log"));
        m_stage = std::make_unique<LevelStage>(OPEN_LEVEL, *m_log);
        ASSERT_NE(m_stage->getLevel().getPlayer(), nullptr);
        for (const EntityFileReport::Actor& actor : m_stage->getReport().actors)
        {
            if (actor.kind->goal)
            {
                m_goals.push_back(actor.object);
            }
        }
    }

    void TearDown() override
    {
        m_stage.reset();
        WorldTest::TearDown();
    }

    // Whether the playtester finds the agent at where after that step seen or touched.
    bool threatened(const GuardTrack& track, const zv::Vector& where, int32_t step, const SearchMargins& margins)
    {
        const std::vector<GuardTrack> tracks{track};
        Playtester tester(m_stage->getLevel(), m_stage->getLevel().getPlayer()->getPosition(), m_goals, tracks);
        return tester.threatAt(where, step, margins) >= 0;
    }

    std::unique_ptr<LogCapture> m_log;
    std::unique_ptr<LevelStage> m_stage;
    std::vector<const zv::Object*> m_goals;
};

struct MarginCase
{
    const char* what;
    int32_t step;
    SearchMargins margins;
    bool threat;
};

void runCases(const std::vector<MarginCase>& cases, const std::function<bool(const MarginCase&)>& threatened)
{
    for (const MarginCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.what) + ", step " + std::to_string(c.step) + ", margin " +
                     std::to_string(c.margins.steps) + " steps and " + std::to_string(c.margins.contact) + " cells");
        EXPECT_EQ(threatened(c), c.threat);
    }
}

// A guard seen only at ONLY_STEP: the agent's place after step s is what the guards look at in
// step s + 1, and a margin of m steps counts the sight tests of steps s + 1 - m to s + 1 + m.
TEST_F(ThreatMarginTest, SightCountsTheStepsOfTheMarginEitherSide)
{
    GuardTrack track = emptyTrack();
    track.sights[ONLY_STEP] = looking(10, 7, ANGLE_RIGHT);
    const zv::Vector inView(16.0f, 7.0f); // six columns ahead: three units of the cone's five
    const std::vector<MarginCase> cases = {
        {"the step before the look", ONLY_STEP - 1, {0, 0.1f}, true},
        {"the look's own step, no margin", ONLY_STEP, {0, 0.1f}, false},
        {"two before, no margin", ONLY_STEP - 2, {0, 0.1f}, false},
        {"the window's first step", ONLY_STEP - 1 - 5, {5, 0.1f}, true},
        {"one before the window", ONLY_STEP - 2 - 5, {5, 0.1f}, false},
        {"the window's last step", ONLY_STEP - 1 + 5, {5, 0.1f}, true},
        {"one past the window", ONLY_STEP + 5, {5, 0.1f}, false},
        {"fifty after, margin 50", ONLY_STEP - 1 + 50, {50, 0.1f}, true},
        {"fifty before, margin 50", ONLY_STEP - 1 - 50, {50, 0.1f}, true},
    };
    runCases(cases, [&](const MarginCase& c) { return threatened(track, inView, c.step, c.margins); });
}

// A guard standing on the agent's place only at ONLY_STEP: the world moves both in the same
// update, so its place one step either way counts even with no margin, and m steps with m.
TEST_F(ThreatMarginTest, ContactCountsTheGuardsPlacesAroundTheStep)
{
    GuardTrack track = emptyTrack();
    const zv::Vector here(20.0f, 7.0f);
    track.positions[ONLY_STEP] = here;
    const std::vector<MarginCase> cases = {
        {"the same step", ONLY_STEP, {0, 0.1f}, true},
        {"a step after, no margin", ONLY_STEP + 1, {0, 0.1f}, true},
        {"a step before, no margin", ONLY_STEP - 1, {0, 0.1f}, true},
        {"two steps after, no margin", ONLY_STEP + 2, {0, 0.1f}, false},
        {"the window's first step", ONLY_STEP - 5, {5, 0.1f}, true},
        {"one before the window", ONLY_STEP - 6, {5, 0.1f}, false},
        {"the window's last step", ONLY_STEP + 5, {5, 0.1f}, true},
        {"one past the window", ONLY_STEP + 6, {5, 0.1f}, false},
    };
    runCases(cases, [&](const MarginCase& c) { return threatened(track, here, c.step, c.margins); });
}

// The contact margin grows the agent's box: a guard 0.05 cells beyond its right edge is within
// the margin of 0.1, one 0.15 beyond is not, and without a margin neither touches.
TEST_F(ThreatMarginTest, ContactMarginGrowsTheAgentsBox)
{
    const zv::Vector where(12.0f, 7.0f);
    const zv::Box body = m_stage->getLevel().getPlayer()->getBox().movedBy(where);
    struct Gap
    {
        float cells;
        float contact;
        bool threat;
    };
    const Gap gaps[] = {
        {0.05f, 0.1f, true}, {0.15f, 0.1f, false}, {0.05f, 0.0f, false}, {0.45f, 0.5f, true}, {0.55f, 0.5f, false}};
    for (const Gap& gap : gaps)
    {
        SCOPED_TRACE(std::to_string(gap.cells) + " cells off, margin " + std::to_string(gap.contact));
        GuardTrack track = emptyTrack();
        // The guard's box is its position's cell: its left edge a gap past the agent's right edge.
        track.positions.assign(TRACK_STEPS, zv::Vector(body.corner.x + body.width + gap.cells, body.corner.y));
        EXPECT_EQ(threatened(track, where, ONLY_STEP, {1, gap.contact}), gap.threat);
    }
}

// Beyond the least margin, a place a step of the agent's either way (0.2 across, 0.1 up or down)
// counts too. Each case stands just out of a cone's reach (six units, a column half a unit) on
// one side, so that only the step towards the source brings the agent into view.
TEST_F(ThreatMarginTest, PlacesAStepEitherWayCountBeyondTheLeastMargin)
{
    struct Side
    {
        const char* what;
        SightState sight;
        zv::Vector where;
    };
    const Side sides[] = {
        {"ahead of a source facing right", looking(10, 7, ANGLE_RIGHT), {22.1f, 7.0f}},
        {"ahead of a source facing left", looking(30, 7, ANGLE_LEFT), {17.9f, 7.0f}},
        {"below a source facing down", looking(20, 2, ANGLE_DOWN), {20.0f, 8.05f}},
        {"above a source facing up", looking(20, 12, ANGLE_UP), {20.0f, 5.95f}},
    };
    for (const Side& side : sides)
    {
        GuardTrack track = emptyTrack();
        track.sights.assign(TRACK_STEPS, side.sight);
        const std::vector<MarginCase> cases = {
            {side.what, ONLY_STEP, {1, 0.1f}, false},
            {side.what, ONLY_STEP, {2, 0.1f}, true},
            {side.what, ONLY_STEP, {50, 0.1f}, true},
        };
        runCases(cases, [&](const MarginCase& c) { return threatened(track, side.where, c.step, c.margins); });
    }
}

// The playtester tries only the guards whose recorded reach takes in the place. A guard whose
// track lies too far out for that makes it try every guard, as it always did: with one added
// behind the rest (it threatens nothing here), the answers must be the same for guards of all
// box shapes, walking and looking all over, at places around the edges of their reach.
TEST_F(ThreatMarginTest, LeavingOutFarGuardsChangesNoAnswer)
{
    std::mt19937 random(28);
    const auto uniform = [&](float from, float to) { return std::uniform_real_distribution<float>(from, to)(random); };
    std::vector<GuardTrack> tracks;
    for (int32_t g = 0; g < 12; ++g)
    {
        GuardTrack track = emptyTrack();
        track.box =
            zv::Box(zv::Vector(uniform(-1.5f, 0.5f), uniform(-1.5f, 0.5f)), uniform(0.2f, 2.0f), uniform(0.2f, 2.0f));
        // Past the layout too, where no wall hides anything, to keep the guards apart.
        const zv::Vector from(uniform(3.0f, 200.0f), uniform(2.0f, 100.0f));
        const zv::Vector to = from + zv::Vector(uniform(-10.0f, 10.0f), uniform(-5.0f, 5.0f));
        const float facing = uniform(0.0f, FULL_TURN);
        for (int32_t k = 0; k < TRACK_STEPS; ++k)
        {
            const float share = static_cast<float>(k % 60) / 60.0f;
            const zv::Vector place = from + (to - from) * share;
            track.positions[static_cast<size_t>(k)] = place;
            // Half of them look from far off their own place, so that touch and sight each decide.
            const zv::Vector eye = g % 2 == 0 ? place : place + zv::Vector(60.0f, 30.0f);
            const GridCell origin{static_cast<int32_t>(eye.x), static_cast<int32_t>(eye.y - 1.0f)};
            SightState& sight = track.sights[static_cast<size_t>(k)];
            sight = looking(origin.x, origin.y, facing + share);
            sight.from = zv::Vector(eye.x, eye.y - 1.0f);
            sight.originAfter = {origin.x + (k % 7 == 0 ? 1 : 0), origin.y};
        }
        track.loopStart = 0;
        track.period = g % 3 == 0 ? 0 : 60;
        tracks.push_back(track);
    }
    std::vector<GuardTrack> withFarGuard = tracks;
    withFarGuard.push_back(emptyTrack());
    withFarGuard.back().positions.assign(TRACK_STEPS, zv::Vector(5.0e6f, 5.0e6f));
    withFarGuard.back().sights.assign(TRACK_STEPS, looking(5000000, 5000000, ANGLE_UP));

    const zv::Vector spawn = m_stage->getLevel().getPlayer()->getPosition();
    Playtester indexed(m_stage->getLevel(), spawn, m_goals, tracks);
    Playtester everyGuard(m_stage->getLevel(), spawn, m_goals, withFarGuard);
    const SearchMargins marginsOf[] = {{0, 0.0f}, {1, 0.1f}, {2, 0.1f}, {5, 0.5f}};
    int32_t threats = 0;
    int32_t clear = 0;
    for (int32_t k = 0; k < 4000; ++k)
    {
        const GuardTrack& near = tracks[static_cast<size_t>(k / 2) % tracks.size()];
        const int32_t step = static_cast<int32_t>(random() % (TRACK_STEPS + 40));
        const int32_t recorded = near.recordedStep(step);
        // Around the guard's own box at times, around the reach of its sight at others.
        const zv::Vector where = k % 2 == 0 ? near.positions[static_cast<size_t>(recorded)] +
                                                  zv::Vector(uniform(-3.0f, 3.0f), uniform(-3.0f, 3.0f))
                                            : near.sights[static_cast<size_t>(recorded)].from +
                                                  zv::Vector(uniform(-14.0f, 14.0f), uniform(-8.0f, 8.0f));
        const SearchMargins& margins = marginsOf[static_cast<size_t>(k / 24) % std::size(marginsOf)];
        const int32_t expected = everyGuard.threatAt(where, step, margins);
        (expected >= 0 ? threats : clear) += 1;
        ASSERT_EQ(indexed.threatAt(where, step, margins), expected)
            << "at (" << where.x << ", " << where.y << ") after step " << step << ", margin " << margins.steps;
    }
    EXPECT_GT(threats, 400);
    EXPECT_GT(clear, 400);
}

} // namespace
