// SPDX-License-Identifier: MIT
// Twenty minutes of game time (60000 steps) of the whole game without a window: random held
// keys over every level, captures, wins, Q back to the title and Q to quit (after which the game
// starts afresh, as a new run would). The world's object list and the heap must be the same size
// every time the game is back on its title screen, and every level must load to the same objects
// each time. Run under the address and undefined-behaviour sanitizers, this also finds any
// use of a removed object or a leak.
#include "EventKeyboard.h"
#include "EventStep.h"
#include "GameAssets.h"
#include "GameManager.h"
#include "Goal.h"
#include "Level.h"
#include "LogManager.h"
#include "Object.h"
#include "ResourceManager.h"
#include "TestSupport.h"
#include "Tile.h"
#include "TitleScreen.h"
#include "TransitionScreen.h"
#include "WinScreen.h"
#include "WorldManager.h"

#include <SFML/Window/Keyboard.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <map>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace
{

constexpr int32_t SOAK_STEPS = 60000;        // 20 minutes at 50 steps per second
constexpr uint32_t SEED = 20240611;          // fixed, so a failure can be replayed
constexpr int64_t HEAP_GROWTH_LIMIT = 16384; // bytes, late in the run against early

// Bytes the program holds on its heap now.
int64_t liveHeapBytes()
{
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes());
#else
    return static_cast<int64_t>(mallinfo2().uordblks);
#endif
}

int64_t residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    int64_t pages = 0;
    int64_t resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

template <typename T> T* findOne()
{
    for (zv::Object* object : zv::WorldManager::instance().getObjects())
    {
        if (auto* found = dynamic_cast<T*>(object))
        {
            return found;
        }
    }
    return nullptr;
}

struct Tally
{
    int32_t cycles = 0;   // title screens shown
    int32_t wins = 0;     // levels won
    int32_t gamesWon = 0; // win screens reached
    int32_t captures = 0;
    int32_t quitsFromLevel = 0;
    int32_t quitsFromTransition = 0;
    int32_t quitsFromTitle = 0;
    std::map<int32_t, int32_t> loads; // level number -> times loaded
};

// Plays the game for SOAK_STEPS steps as a restless player would, and checks as it goes.
class Soak
{
public:
    void run()
    {
        new TitleScreen();
        for (m_step = 0; m_step < SOAK_STEPS; ++m_step)
        {
            actOnScreen();
            zv::WorldManager& world = zv::WorldManager::instance();
            world.broadcast(zv::EventStep(m_step));
            world.update();
            m_platform.advance(zv::FRAME_TIME_MS);
            observe();
            if (::testing::Test::HasFatalFailure())
            {
                return;
            }
        }
    }

    const Tally& tally() const { return m_tally; }
    const std::vector<int64_t>& titleHeap() const { return m_titleHeap; }
    const std::vector<size_t>& levelsSeen() const { return m_levelsSeen; }
    int32_t warmCycle() const { return m_warmCycle; }
    int64_t firstResident() const { return m_firstResident; }
    int64_t lastResident() const { return m_lastResident; }

private:
    enum class Screen
    {
        Title,
        Transition,
        Playing,
        Pause,
        Won,
    };

    Screen screen() const
    {
        if (findOne<TitleScreen>() != nullptr)
        {
            return Screen::Title;
        }
        if (findOne<WinScreen>() != nullptr)
        {
            return Screen::Won;
        }
        if (findOne<TransitionScreen>() != nullptr)
        {
            return Screen::Transition;
        }
        const Level* level = findOne<Level>();
        return level != nullptr && level->getPlayer() != nullptr ? Screen::Playing : Screen::Pause;
    }

    int32_t roll(int32_t low, int32_t high) { return std::uniform_int_distribution<int32_t>(low, high)(m_random); }

    void key(int32_t code, bool pressed)
    {
        const zv::KeyboardAction action = pressed ? zv::KeyboardAction::Pressed : zv::KeyboardAction::Released;
        zv::WorldManager::instance().broadcast(zv::EventKeyboard(action, code));
    }

    void tap(int32_t code)
    {
        key(code, true);
        key(code, false);
    }

    void releaseAll()
    {
        for (const int32_t code : m_held)
        {
            key(code, false);
        }
        m_held.clear();
    }

    // Keys go to the objects before the step, as the input manager hands them over.
    void actOnScreen()
    {
        if (--m_wait > 0)
        {
            return;
        }
        switch (screen())
        {
        case Screen::Title:
            onTitle();
            break;
        case Screen::Won:
            tap(sf::Keyboard::Space);
            m_wait = roll(5, 60);
            break;
        case Screen::Transition:
            // Now and then the player gives up before the level is even shown.
            if (roll(0, 99) == 0)
            {
                tap(sf::Keyboard::Q);
                ++m_tally.quitsFromTransition;
            }
            m_wait = roll(20, 60);
            break;
        case Screen::Playing:
            onPlaying();
            break;
        case Screen::Pause:
            m_wait = 1;
            break;
        }
    }

    void onTitle()
    {
        releaseAll();
        // A title screen that has been on screen a while: everything before it is gone.
        checkTitle();
        if (roll(0, 9) == 0)
        {
            // Q ends the run; a new run starts the way the program does.
            tap(sf::Keyboard::Q);
            ++m_tally.quitsFromTitle;
            EXPECT_TRUE(zv::GameManager::instance().isGameOver()) << "Q on the title did not end the game";
            zv::WorldManager::instance().stop();
            zv::GameManager::instance().setGameOver(false);
            new TitleScreen();
            m_wait = roll(2, 30);
            return;
        }
        tap(sf::Keyboard::Space);
        m_spaceStep = m_step;
        m_wait = roll(2, 30);
    }

    void onPlaying()
    {
        releaseAll();
        if (roll(0, 399) == 0)
        {
            tap(sf::Keyboard::Q);
            ++m_tally.quitsFromLevel;
            m_wait = roll(5, 30);
            return;
        }
        if (roll(0, 3) != 0 && holdTowardTarget())
        {
            m_wait = roll(3, 12);
        }
        else
        {
            const int32_t keys[] = {sf::Keyboard::A, sf::Keyboard::D, sf::Keyboard::W, sf::Keyboard::S};
            for (const int32_t code : keys)
            {
                if (roll(0, 2) == 0)
                {
                    m_held.push_back(code);
                }
            }
            m_wait = roll(5, 40);
        }
        for (const int32_t code : m_held)
        {
            key(code, true);
        }
    }

    // Whether the agent, its 3 x 2 box centred on the middle of cell (c, r), touches no wall.
    static bool isClear(const Level& level, int32_t c, int32_t r)
    {
        for (int32_t y = r - 1; y <= r + 1; ++y)
        {
            for (int32_t x = c - 2; x <= c + 2; ++x)
            {
                if (x < 0 || y < 0 || x >= level.getGridWidth() || y >= level.getGridHeight())
                {
                    return false;
                }
                const Tile* tile = level.tileAt(x, y);
                if (tile != nullptr && tile->getSolidity() == zv::Solidity::Blocking)
                {
                    return false;
                }
            }
        }
        return true;
    }

    // Where the agent heads in this attempt: mostly the goal's contact strip (the cells from
    // which its box touches it), now and then a clear cell picked at random.
    void pickTarget(const Level& level)
    {
        m_targets.clear();
        const Goal* goal = findOne<Goal>();
        if (goal != nullptr && roll(0, 3) != 0)
        {
            const int32_t gx = static_cast<int32_t>(goal->getPosition().x);
            const int32_t gy = static_cast<int32_t>(goal->getPosition().y);
            for (int32_t r = gy - 3; r <= gy - 1; ++r)
            {
                for (int32_t c = gx - 5; c <= gx + 4; ++c)
                {
                    m_targets.emplace_back(c, r);
                }
            }
            return;
        }
        m_targets.emplace_back(roll(0, level.getGridWidth() - 1), roll(0, level.getGridHeight() - 1));
    }

    // Holds the keys of the next move on a shortest clear path to the target; false when there
    // is no such path from where the agent stands.
    bool holdTowardTarget()
    {
        const Level* level = findOne<Level>();
        if (level == nullptr || level->getPlayer() == nullptr)
        {
            return false;
        }
        const int32_t width = level->getGridWidth();
        const int32_t height = level->getGridHeight();
        std::vector<int32_t> distance(static_cast<size_t>(width * height), -1);
        std::deque<std::pair<int32_t, int32_t>> open;
        for (const auto& [c, r] : m_targets)
        {
            if (c >= 0 && r >= 0 && c < width && r < height && isClear(*level, c, r))
            {
                distance[static_cast<size_t>(r * width + c)] = 0;
                open.emplace_back(c, r);
            }
        }
        while (!open.empty())
        {
            const auto [c, r] = open.front();
            open.pop_front();
            for (const auto& [dc, dr] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}})
            {
                const int32_t nc = c + dc;
                const int32_t nr = r + dr;
                if (nc >= 0 && nr >= 0 && nc < width && nr < height &&
                    distance[static_cast<size_t>(nr * width + nc)] < 0 && isClear(*level, nc, nr))
                {
                    distance[static_cast<size_t>(nr * width + nc)] = distance[static_cast<size_t>(r * width + c)] + 1;
                    open.emplace_back(nc, nr);
                }
            }
        }
        const zv::Vector& at = level->getPlayer()->getPosition();
        const int32_t c = static_cast<int32_t>(at.x);
        const int32_t r = static_cast<int32_t>(at.y);
        const auto distanceAt = [&](int32_t x, int32_t y)
        { return x >= 0 && y >= 0 && x < width && y < height ? distance[static_cast<size_t>(y * width + x)] : -1; };
        const int32_t here = distanceAt(c, r);
        if (here < 0)
        {
            return false;
        }
        if (here == 0)
        {
            pickTarget(*level);
            return false;
        }
        if (distanceAt(c + 1, r) >= 0 && distanceAt(c + 1, r) < here)
        {
            m_held.push_back(sf::Keyboard::D);
        }
        else if (distanceAt(c - 1, r) >= 0 && distanceAt(c - 1, r) < here)
        {
            m_held.push_back(sf::Keyboard::A);
        }
        else if (distanceAt(c, r + 1) >= 0 && distanceAt(c, r + 1) < here)
        {
            m_held.push_back(sf::Keyboard::S);
        }
        else if (distanceAt(c, r - 1) >= 0 && distanceAt(c, r - 1) < here)
        {
            m_held.push_back(sf::Keyboard::W);
        }
        return !m_held.empty();
    }

    void checkTitle()
    {
        const zv::WorldManager& world = zv::WorldManager::instance();
        ASSERT_EQ(world.getObjects().getCount(), 1) << "objects left over on the title screen at step " << m_step;
        ASSERT_EQ(world.getDeletions().getCount(), 0);
        ++m_tally.cycles;
        // Readings start at the second title screen, once anything made once for good (the audio
        // device's buffers) has been made; the test then skips those before the last new level.
        if (m_tally.cycles >= 2)
        {
            if (m_warmCycle < 0)
            {
                m_warmCycle = m_tally.cycles;
                m_firstResident = residentBytes();
            }
            m_titleHeap.push_back(liveHeapBytes());
            m_levelsSeen.push_back(m_tally.loads.size());
            m_lastResident = residentBytes();
        }
    }

    // After the step: what the step did.
    void observe()
    {
        const zv::WorldManager& world = zv::WorldManager::instance();
        const Level* level = findOne<Level>();
        if (level != nullptr)
        {
            if (level->getCountdown() == LEVEL_END_PAUSE_STEPS && !m_countingDown)
            {
                ++(level->isCaught() ? m_tally.captures : m_tally.wins);
            }
            m_countingDown = level->getCountdown() >= 0;
        }
        const bool playing = level != nullptr && level->getPlayer() != nullptr;
        if (playing && !m_wasPlaying)
        {
            onLevelLoaded(*level, world.getObjects().getCount());
        }
        m_wasPlaying = playing;
        const WinScreen* win = findOne<WinScreen>();
        if (win != nullptr && !m_wasWon)
        {
            // The play time runs from Space on the title to the step that won the last level.
            ++m_tally.gamesWon;
            EXPECT_EQ(win->getSeconds(), (m_step - m_spaceStep) * zv::FRAME_TIME_MS / 1000)
                << "seconds played on the win screen at step " << m_step;
        }
        m_wasWon = win != nullptr;
    }

    void onLevelLoaded(const Level& level, int32_t objects)
    {
        const int32_t n = level.getCurrentLevel();
        ++m_tally.loads[n];
        pickTarget(level);
        const auto first = m_objectsAtLoad.emplace(n, objects).first;
        EXPECT_EQ(objects, first->second)
            << "level " << n << " loaded to a different number of objects at step " << m_step;
    }

    zvtest::FakePlatform m_platform;
    std::mt19937 m_random{SEED};
    int32_t m_step = 0;
    int32_t m_wait = 0;                                 // steps before the player acts again
    int32_t m_spaceStep = 0;                            // when the game being played was started
    std::vector<int32_t> m_held;                        // keys held down now
    std::vector<std::pair<int32_t, int32_t>> m_targets; // cells the agent heads for
    bool m_countingDown = false;
    bool m_wasPlaying = false;
    bool m_wasWon = false;
    std::map<int32_t, int32_t> m_objectsAtLoad; // level number -> objects the first time
    Tally m_tally;
    std::vector<int64_t> m_titleHeap; // live bytes on each title screen from the warm one on
    std::vector<size_t> m_levelsSeen; // levels loaded at least once by each of those title screens
    int32_t m_warmCycle = -1;
    int64_t m_firstResident = 0;
    int64_t m_lastResident = 0;
};

struct SoakCase
{
    const char* name;
    const char* levels;      // folder the levels are copied from
    int32_t minimumGamesWon; // win screens reached
};

void PrintTo(const SoakCase& soakCase, std::ostream* out)
{
    *out << soakCase.name;
}

class SoakTest : public zvtest::WorldTest, public ::testing::WithParamInterface<SoakCase>
{
protected:
    // A run folder of its own: the shipped sprites, music and sounds, and the case's levels.
    void SetUp() override
    {
        zvtest::WorldTest::SetUp();
        namespace fs = std::filesystem;
        char previous[4096] = {};
        ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
        m_previous = previous;
        m_folder = zvtest::temporaryPath("soak");
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        for (const char* part : {"sprites", "music", "sounds"})
        {
            fs::copy(std::string(ZV_RUN_DIR) + "/" + part, m_folder + "/" + part, fs::copy_options::recursive);
        }
        fs::copy(GetParam().levels, m_folder + "/levels", fs::copy_options::recursive);
        ASSERT_EQ(chdir(m_folder.c_str()), 0);
        // The music and sounds play, into nothing.
        setenv("ALSOFT_DRIVERS", "null", 1);
        zv::LogManager::instance().setPath(m_folder + "/zorvane.log");
        ASSERT_EQ(zv::LogManager::instance().start(), 0);
        loadGameAssets();
    }

    void TearDown() override
    {
        zvtest::WorldTest::TearDown();
        zv::ResourceManager::instance().stop();
        zv::LogManager::instance().stop();
        EXPECT_EQ(chdir(m_previous.c_str()), 0);
        std::filesystem::remove_all(m_folder);
    }

    std::string m_folder;
    std::string m_previous;
};

TEST_P(SoakTest, TwentyMinutesOfPlayLeaveNothingBehind)
{
    Soak soak;
    soak.run();
    const Tally& tally = soak.tally();
    std::string loads;
    for (const auto& [level, count] : tally.loads)
    {
        loads += " level" + std::to_string(level) + "=" + std::to_string(count);
    }
    // A level's first load can leave memory kept for good (the world's grid grown to its size,
    // buffers at their largest), so the heap is compared over the title screens that come after
    // every level the run reaches has been loaded once.
    const std::vector<size_t>& seen = soak.levelsSeen();
    const auto warm = std::find(seen.begin(), seen.end(), seen.empty() ? 0 : seen.back()) - seen.begin();
    const std::vector<int64_t> heap(soak.titleHeap().begin() + warm, soak.titleHeap().end());
    std::printf("%d title screens, %d games won, %d levels won, %d captures; Q: %d from levels, %d from transitions, "
                "%d from the title;"
                " loads:%s\nheap on the title from cycle %d: %lld then %lld bytes over %zu cycles; resident %lld then "
                "%lld bytes\n",
                tally.cycles, tally.gamesWon, tally.wins, tally.captures, tally.quitsFromLevel,
                tally.quitsFromTransition, tally.quitsFromTitle, loads.c_str(),
                soak.warmCycle() + static_cast<int>(warm), static_cast<long long>(heap.empty() ? 0 : heap.front()),
                static_cast<long long>(heap.empty() ? 0 : heap.back()), heap.size(),
                static_cast<long long>(soak.firstResident()), static_cast<long long>(soak.lastResident()));

    EXPECT_GE(tally.gamesWon, GetParam().minimumGamesWon);
    EXPECT_GE(tally.quitsFromLevel + tally.quitsFromTitle, 1);
    ASSERT_GE(heap.size(), 6u) << "too few title screens to compare the heap over";
    // The audio streams' buffers come and go with the streaming threads, so a reading may catch
    // one or two of them: the least of the last third of the readings is compared with the least
    // of the first third. Memory that is never given back raises both.
    const size_t third = heap.size() / 3;
    const int64_t early = *std::min_element(heap.begin(), heap.begin() + static_cast<long>(third));
    const int64_t late = *std::min_element(heap.end() - static_cast<long>(third), heap.end());
    std::string readings;
    for (const int64_t bytes : heap)
    {
        readings += " " + std::to_string(bytes);
    }
    EXPECT_LE(late - early, HEAP_GROWTH_LIMIT) << "the heap grew over the run; bytes on each title screen:" << readings;
    zv::LogManager::instance().stop();
    EXPECT_EQ(zvtest::readFile(m_folder + "/zorvane.log"), "") << "the log reports a failure";
}

// The fixture levels lie open, the goals straight ahead, with one guard: a player steered toward
// the goal wins often and is caught now and then. The shipped campaign is played at random with
// the same pull toward the goal; its walls may keep the agent from ever winning.
INSTANTIATE_TEST_SUITE_P(Levels, SoakTest,
                         ::testing::Values(SoakCase{"FixtureLevels", ZV_FIXTURES_DIR "/e2e/levels", 3},
                                           SoakCase{"ShippedCampaign", ZV_RUN_DIR "/levels", 0}),
                         [](const ::testing::TestParamInfo<SoakCase>& param) { return std::string(param.param.name); });

} // namespace
