// SPDX-License-Identifier: MIT
#include "StateDigest.h"

#include "Guard.h"
#include "Level.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace
{

class StateDigestTest : public zvtest::WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        ASSERT_TRUE(zvtest::loadActorSprites()) << "run from the staged run folder";
        m_level = new Level();
    }

    void load(const std::string& entities)
    {
        const std::string path = zvtest::temporaryPath("digest-entities.txt");
        zvtest::writeFile(path, entities);
        m_level->loadEntities(path);
    }

    Guard* guard(size_t n) const
    {
        size_t seen = 0;
        for (zv::Object* entity : m_level->getEntities())
        {
            if (auto* found = dynamic_cast<Guard*>(entity); found != nullptr && seen++ == n)
            {
                return found;
            }
        }
        return nullptr;
    }

    Level* m_level = nullptr;
};

// The bytes hashed are fixed: a game and a checker built apart must agree on them. The value is
// FNV-1a over 'A', 1.0f, 2.0f, 'G', 3.0f, 4.0f, 0.0f, floats little-endian.
TEST_F(StateDigestTest, HashesTheAgentThenEachGuardAsDocumented)
{
    load("player\npos 1 2\nend\nguard\npos 3 4\nend\n");
    EXPECT_EQ(stateDigest(*m_level), 0x73d6d2f3e04ff522ull);
    EXPECT_EQ(describeState(*m_level), "agent at (1, 2); guard 1 at (3, 4) facing 0");
    // A cleared level (won or lost) has no actors left: the hash of nothing.
    m_level->clearLevel();
    EXPECT_EQ(stateDigest(*m_level), 14695981039346656037ull);
}

// A camera is one more threat: hashed with the same bytes as a guard at its place with its
// facing, which its sweep turns from step to step.
TEST_F(StateDigestTest, ACameraIsHashedAsAThreatWithTheFacingItsSweepGives)
{
    load("player\npos 1 2\nend\ncamera\npos 3 4\nsweep 0 1.57075 10\nend\n");
    EXPECT_EQ(stateDigest(*m_level), 0x73d6d2f3e04ff522ull) << "not the bytes of a guard at (3, 4) facing 0";
    EXPECT_EQ(describeState(*m_level), "agent at (1, 2); camera 1 at (3, 4) facing 0");
    const uint64_t still = stateDigest(*m_level);
    zvtest::step(6);
    EXPECT_NE(stateDigest(*m_level), still);
    EXPECT_NE(describeState(*m_level).find("camera 1 at (3, 4) facing 0.78"), std::string::npos)
        << describeState(*m_level);
}

// Exact: the smallest change of any field it covers changes it, and so does swapping two guards.
TEST_F(StateDigestTest, TheSmallestChangeOfAPlaceOrAFacingShows)
{
    load("player\npos 10 5\nend\nguard\npos 20 8\nend\nguard\npos 30 8\nend\n");
    const uint64_t before = stateDigest(*m_level);
    zv::Object* agent = m_level->getPlayer();
    ASSERT_NE(agent, nullptr);
    ASSERT_NE(guard(1), nullptr);
    const struct
    {
        const char* what;
        std::function<void(bool)> change; // true: change it, false: put it back
    } changes[] = {
        {"agent across",
         [&](bool on) {
             agent->setPosition({on ? std::nextafter(10.0f, 11.0f) : 10.0f, 5.0f});
         }},
        {"agent down",
         [&](bool on) {
             agent->setPosition({10.0f, on ? std::nextafter(5.0f, 0.0f) : 5.0f});
         }},
        {"second guard's place",
         [&](bool on) {
             guard(1)->setPosition({30.0f, on ? std::nextafter(8.0f, 9.0f) : 8.0f});
         }},
        {"second guard's facing", [&](bool on) { guard(1)->setFacing(on ? std::nextafter(0.0f, 1.0f) : 0.0f); }},
        {"guards swapped",
         [&](bool on)
         {
             guard(0)->setPosition({on ? 30.0f : 20.0f, 8.0f});
             guard(1)->setPosition({on ? 20.0f : 30.0f, 8.0f});
         }},
    };
    for (const auto& change : changes)
    {
        SCOPED_TRACE(change.what);
        change.change(true);
        EXPECT_NE(stateDigest(*m_level), before);
        change.change(false);
        EXPECT_EQ(stateDigest(*m_level), before);
    }
}

} // namespace
