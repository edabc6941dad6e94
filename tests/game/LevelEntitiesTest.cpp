// SPDX-License-Identifier: MIT
#include "EventKeyboard.h"
#include "EventStep.h"
#include "Goal.h"
#include "Guard.h"
#include "Level.h"
#include "LogManager.h"
#include "Player.h"
#include "ResourceManager.h"
#include "Sprite.h"
#include "TestSupport.h"
#include "VisionSource.h"
#include "WorldManager.h"

#include <SFML/Window/Keyboard.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace
{

const std::string FIXTURES = ZV_FIXTURES_DIR "/entities/";

using zvtest::step;

template <typename T> std::vector<T*> entitiesOf(const Level& level, const std::string& typeName)
{
    std::vector<T*> found;
    for (zv::Object* entity : level.getEntities())
    {
        if (entity->getTypeName() == typeName)
        {
            found.push_back(dynamic_cast<T*>(entity));
        }
    }
    return found;
}

std::vector<zv::Vector> pathOf(const Guard& guard)
{
    return std::vector<zv::Vector>(guard.getPath().begin(), guard.getPath().begin() + guard.getPathLength());
}

std::string withCrLf(const std::string& text)
{
    std::string converted;
    for (const char c : text)
    {
        converted += c == '\n' ? "\r\n" : std::string(1, c);
    }
    return converted;
}

// A Level with the actors' sprites loaded and the log written to a file of the test's own.
class LevelEntitiesTest : public zvtest::WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        ASSERT_TRUE(zvtest::loadActorSprites()) << "run from the staged run folder";
        zv::LogManager& log = zv::LogManager::instance();
        log.setPath(zvtest::temporaryPath("entities.log"));
        ASSERT_EQ(log.start(), 0);
        m_level = new Level();
    }

    void TearDown() override
    {
        zv::LogManager::instance().stop();
        WorldTest::TearDown();
    }

    // Closes the log and gives its lines that name path.
    static std::vector<std::string> logLinesNaming(const std::string& path)
    {
        zv::LogManager& log = zv::LogManager::instance();
        log.stop();
        std::istringstream text(zvtest::readFile(log.getPath()));
        std::vector<std::string> lines;
        for (std::string line; std::getline(text, line);)
        {
            if (line.find(path) != std::string::npos)
            {
                lines.push_back(line);
            }
        }
        return lines;
    }

    static std::string writeEntities(const std::string& name, const std::string& content)
    {
        const std::string path = zvtest::temporaryPath(name);
        zvtest::writeFile(path, content);
        return path;
    }

    Level* m_level = nullptr;
};

class EntityFileLineEndsTest : public LevelEntitiesTest, public ::testing::WithParamInterface<bool>
{
};

// The reader's quirks: lines outside blocks ignored, "pos" with two spaces (y is read after the
// second space), a "goal" line inside a guard block ignored, a block left open at the end.
TEST_P(EntityFileLineEndsTest, ReadsBlocksByTheirRules)
{
    std::string path = FIXTURES + "quirks.txt";
    if (GetParam())
    {
        path = writeEntities("quirks-crlf.txt", withCrLf(zvtest::readFile(path)));
    }
    m_level->loadEntities(path);

    std::vector<std::string> types;
    for (const zv::Object* entity : m_level->getEntities())
    {
        types.push_back(entity->getTypeName());
    }
    EXPECT_EQ(types, (std::vector<std::string>{"player", "goal", "guard", "guard", "goal"}));
    // Level, the five actors and one vision source per guard: the stray "pos" made nothing.
    EXPECT_EQ(zv::WorldManager::instance().getObjects().getCount(), 8);

    const std::vector<Player*> players = entitiesOf<Player>(*m_level, PLAYER_TYPE);
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(m_level->getPlayer(), players[0]);
    EXPECT_EQ(zv::WorldManager::instance().getViewTarget(), players[0]);
    EXPECT_EQ(players[0]->getPosition(), zv::Vector(3.0f, 3.0f));

    const std::vector<Goal*> goals = entitiesOf<Goal>(*m_level, GOAL_TYPE);
    ASSERT_EQ(goals.size(), 2u);
    EXPECT_EQ(goals[0]->getPosition(), zv::Vector(30.0f, 6.0f));
    EXPECT_EQ(goals[1]->getPosition(), zv::Vector(50.0f, 3.0f));
    for (const Goal* goal : goals)
    {
        ASSERT_NE(goal->getSprite(), nullptr);
        EXPECT_EQ(goal->getSprite()->getLabel(), GOAL_SPRITE);
        EXPECT_EQ(goal->getAltitude(), 1);
        EXPECT_EQ(goal->getSolidity(), zv::Solidity::Touching);
        EXPECT_EQ(goal->getBox().corner, zv::Vector(-3.0f, -2.0f));
        EXPECT_EQ(goal->getBox().width, 6.0f);
        EXPECT_EQ(goal->getBox().height, 1.0f);
        EXPECT_FALSE(goal->isReached());
    }

    const std::vector<Guard*> guards = entitiesOf<Guard>(*m_level, GUARD_TYPE);
    ASSERT_EQ(guards.size(), 2u);
    EXPECT_EQ(guards[0]->getPosition(), zv::Vector(10.0f, 8.0f));
    EXPECT_EQ(pathOf(*guards[0]), (std::vector<zv::Vector>{{10.0f, 8.0f}, {20.0f, 8.0f}}));
    EXPECT_EQ(guards[1]->getPosition(), zv::Vector(40.0f, 15.0f));
    EXPECT_EQ(pathOf(*guards[1]), (std::vector<zv::Vector>{{40.0f, 15.0f}, {40.0f, 18.0f}, {45.0f, 18.0f}}));
    EXPECT_NE(guards[0]->getVisionSource(), guards[1]->getVisionSource());
    for (const Guard* guard : guards)
    {
        const VisionSource* source = guard->getVisionSource();
        ASSERT_NE(source, nullptr);
        EXPECT_TRUE(zv::WorldManager::instance().getObjects().contains(source));
        EXPECT_EQ(source->getLevel(), m_level);
        EXPECT_EQ(source->getRange(), VISION_RANGE);
        EXPECT_EQ(source->getSolidity(), zv::Solidity::Ghost);
        EXPECT_EQ(source->getAltitude(), 1);
        EXPECT_EQ(source->getFacing(), ANGLE_UP);
        EXPECT_FLOAT_EQ(source->getConeWidth(), 1.0471667f);
        EXPECT_EQ(source->getTypeName(), "");
    }
    EXPECT_TRUE(logLinesNaming(path).empty());
}

INSTANTIATE_TEST_SUITE_P(LineEnds, EntityFileLineEndsTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& lineEnds) { return lineEnds.param ? "CrLf" : "Lf"; });

TEST_F(LevelEntitiesTest, LastPlayerBlockWinsAndBothPlayersWalk)
{
    m_level->loadEntities(FIXTURES + "two-players.txt");
    const std::vector<Player*> players = entitiesOf<Player>(*m_level, PLAYER_TYPE);
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(m_level->getPlayer(), players[1]);
    EXPECT_EQ(zv::WorldManager::instance().getViewTarget(), players[1]);

    zv::WorldManager::instance().broadcast(zv::EventKeyboard(zv::KeyboardAction::Pressed, sf::Keyboard::D));
    step();
    EXPECT_NEAR(players[0]->getPosition().x, 5.2f, 1e-5f);
    EXPECT_NEAR(players[1]->getPosition().x, 20.2f, 1e-5f);
}

// Only a line that is exactly "end" closes a block. Any other line starting with it is one the
// block ignores, so the "pos" after it still places the block's player, and a block keyword
// after it does not open a block.
TEST_F(LevelEntitiesTest, OnlyALineThatIsExactlyEndClosesABlock)
{
    struct Case
    {
        const char* line;
        bool closes;
    };
    const Case cases[] = {{"end", true}, {"endgame", false}, {"end ", false}, {" end", false}, {"END", false}};
    int32_t fileNumber = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("\"") + c.line + "\"");
        const std::string path = writeEntities("end-" + std::to_string(fileNumber++) + ".txt",
                                               std::string("player\npos 1 1\n") + c.line + "\npos 9 9\ngoal\nend\n");
        m_level->loadEntities(path);
        ASSERT_NE(m_level->getPlayer(), nullptr);
        EXPECT_EQ(m_level->getPlayer()->getPosition(), c.closes ? zv::Vector(1, 1) : zv::Vector(9, 9));
        EXPECT_EQ(m_level->getEntities().size(), c.closes ? 2u : 1u);
        m_level->clearLevel();
        zv::WorldManager::instance().update();
    }
}

// A block keyword the game does not know (a kind from a newer game, a typing error) opens no
// block and is not logged: its "pos" line is a stray one outside any block.
TEST_F(LevelEntitiesTest, UnknownBlockKeywordIsIgnoredWithoutALogLine)
{
    const std::string path = writeEntities("unknown-kind.txt", "sentry\npos 3 4\nend\nplayer\npos 5 6\nend\n");
    m_level->loadEntities(path);
    ASSERT_EQ(m_level->getEntities().size(), 1u);
    ASSERT_NE(m_level->getPlayer(), nullptr);
    EXPECT_EQ(m_level->getPlayer()->getPosition(), zv::Vector(5, 6));
    EXPECT_TRUE(logLinesNaming(path).empty());
}

// A level replayed after a capture reads its entity file again: each bad line is logged once a
// run, and the long line it quotes nowhere fills the log.
TEST_F(LevelEntitiesTest, ABadLineIsLoggedOncePerRunHoweverOftenItIsRead)
{
    const std::string path = writeEntities("replayed.txt", "player\npos x 4\nend\nguard\npath 1 1\nend\n");
    for (int32_t attempt = 0; attempt < 3; ++attempt)
    {
        m_level->loadEntities(path);
        m_level->clearLevel();
        zv::WorldManager::instance().update();
    }
    const std::vector<std::string> logged = logLinesNaming(path);
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_NE(logged[0].find("line 2 ignored"), std::string::npos) << logged[0];
    EXPECT_NE(logged[1].find("line 5 ignored: path point before any guard position"), std::string::npos) << logged[1];
}

// Guard "pos" lines go to the file's guards in order, whatever block they stand in.
TEST_F(LevelEntitiesTest, GuardPositionsPairWithGuardsInFileOrder)
{
    const std::string path = FIXTURES + "guards-by-order.txt";
    m_level->loadEntities(path);
    const std::vector<Guard*> guards = entitiesOf<Guard>(*m_level, GUARD_TYPE);
    ASSERT_EQ(guards.size(), 2u);
    EXPECT_EQ(guards[0]->getPosition(), zv::Vector(10.0f, 5.0f));
    EXPECT_EQ(guards[0]->getPathLength(), 0);
    EXPECT_EQ(guards[1]->getPosition(), zv::Vector(20.0f, 5.0f));
    EXPECT_EQ(pathOf(*guards[1]), (std::vector<zv::Vector>{{20.0f, 5.0f}, {25.0f, 5.0f}}));
    EXPECT_TRUE(logLinesNaming(path).empty());
}

// The view is centred on the player's "pos" and held inside the boundary the layout set.
TEST_F(LevelEntitiesTest, ViewIsCentredOnThePlayerInsideTheBoundary)
{
    const std::string layout = zvtest::temporaryPath("wide-layout.txt");
    std::string rows;
    for (int32_t r = 0; r < 30; ++r)
    {
        rows += std::string(120, ' ') + "\n";
    }
    zvtest::writeFile(layout, rows.substr(0, rows.size() - 1));
    m_level->readLayout(layout);
    m_level->loadEntities(writeEntities("far-player.txt", "player\npos 100 20\nend\n"));
    const zv::Box& view = zv::WorldManager::instance().getView();
    EXPECT_EQ(view.corner, zv::Vector(40.0f, 6.0f));
}

// Lines whose numbers cannot be read, and guard lines with no guard to go to, are ignored with a
// log line naming the file and the line; the rest of the file is read as usual.
TEST_F(LevelEntitiesTest, UnusableLinesAreIgnoredAndLogged)
{
    using Check = std::function<void(const Level&)>;
    struct Case
    {
        const char* name;
        const char* content;
        std::vector<int32_t> loggedLines;
        Check check;
    };
    const auto playerAt = [](float x, float y)
    {
        return [=](const Level& level)
        {
            ASSERT_NE(level.getPlayer(), nullptr);
            EXPECT_EQ(level.getPlayer()->getPosition(), zv::Vector(x, y));
        };
    };
    const auto guardsAre = [](std::vector<zv::Vector> positions, std::vector<std::vector<zv::Vector>> paths)
    {
        return [=](const Level& level)
        {
            const std::vector<Guard*> guards = entitiesOf<Guard>(level, GUARD_TYPE);
            ASSERT_EQ(guards.size(), positions.size());
            for (size_t i = 0; i < guards.size(); ++i)
            {
                EXPECT_EQ(guards[i]->getPosition(), positions[i]) << "guard " << i;
                EXPECT_EQ(pathOf(*guards[i]), paths[i]) << "guard " << i;
            }
        };
    };
    const zv::Vector unplaced(40.0f, 12.0f); // a guard's place before its "pos"
    const Case cases[] = {
        {"x holds no number", "player\npos x 4\nend\n", {2}, playerAt(0, 0)},
        {"no second space", "player\npos 3\nend\n", {2}, playerAt(0, 0)},
        {"y beyond the float range", "player\npos 3 1e60\nend\n", {2}, playerAt(0, 0)},
        {"not a number", "player\npos nan 4\nend\n", {2}, playerAt(0, 0)},
        {"text after the numbers", "player\npos 3 4 and more\nend\n", {}, playerAt(3, 4)},
        {"text glued to the numbers", "player\npos 3x 4.5y\nend\n", {}, playerAt(3, 4.5f)},
        {"negative and fractional", "player\npos -2.5 0.25\nend\n", {}, playerAt(-2.5f, 0.25f)},
        {"path is no keyword in a player block", "player\npath 1 2\nend\n", {}, playerAt(0, 0)},
        {"path before the guard's pos",
         "guard\npath 1 2\npos 3 4\npath 5 6\nend\n",
         {2},
         guardsAre({{3, 4}}, {{{5, 6}}})},
        {"a pos beyond the guards made",
         "guard\npos 3 4\npos 5 6\npath 7 8\nend\n",
         {3},
         guardsAre({{3, 4}}, {{{7, 8}}})},
        // The unreadable "pos" still takes its guard's turn: the next block's guard is not moved
        // onto the first, and the first keeps its own path.
        {"a bad guard pos",
         "guard\npos a b\npath 3 4\nend\nguard\npos 7 8\nend\n",
         {2},
         guardsAre({unplaced, {7, 8}}, {{{3, 4}}, {}})},
        {"a bad path point", "guard\npos 3 4\npath 3 q\npath 5 6\nend\n", {3}, guardsAre({{3, 4}}, {{{5, 6}}})},
    };
    int32_t fileNumber = 0;
    std::vector<std::pair<std::string, std::vector<int32_t>>> expectedLogs;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = writeEntities("bad-" + std::to_string(fileNumber++) + ".txt", c.content);
        m_level->loadEntities(path);
        c.check(*m_level);
        expectedLogs.emplace_back(path, c.loggedLines);
        m_level->clearLevel();
        zv::WorldManager::instance().update();
    }
    for (size_t i = 0; i < expectedLogs.size(); ++i)
    {
        SCOPED_TRACE(cases[i].name);
        const std::vector<std::string> logged = logLinesNaming(expectedLogs[i].first);
        ASSERT_EQ(logged.size(), expectedLogs[i].second.size());
        for (size_t k = 0; k < logged.size(); ++k)
        {
            const std::string lineMention = "line " + std::to_string(expectedLogs[i].second[k]) + " ";
            EXPECT_NE(logged[k].find(lineMention), std::string::npos) << logged[k];
        }
    }
}

TEST_F(LevelEntitiesTest, PathKeepsItsFirstFiftyPointsAndLogsTheRestOnce)
{
    std::string content = "guard\npos 0 0\n";
    for (int32_t i = 0; i < 53; ++i)
    {
        content += "path " + std::to_string(i) + " 1\n";
    }
    content += "end\n";
    const std::string path = writeEntities("long-path.txt", content);
    m_level->loadEntities(path);
    const std::vector<Guard*> guards = entitiesOf<Guard>(*m_level, GUARD_TYPE);
    ASSERT_EQ(guards.size(), 1u);
    EXPECT_EQ(guards[0]->getPathLength(), MAX_WAYPOINTS);
    EXPECT_EQ(guards[0]->getPath()[49], zv::Vector(49.0f, 1.0f));
    const std::vector<std::string> logged = logLinesNaming(path);
    ASSERT_EQ(logged.size(), 1u);
    // Line 53 holds the 51st point.
    EXPECT_NE(logged[0].find("line 53"), std::string::npos) << logged[0];
}

TEST_F(LevelEntitiesTest, MissingFilePlacesNothing)
{
    const std::string path = zvtest::temporaryPath("no-such-entities.txt");
    m_level->loadEntities(path);
    EXPECT_TRUE(m_level->getEntities().empty());
    EXPECT_EQ(m_level->getPlayer(), nullptr);
    EXPECT_EQ(zv::WorldManager::instance().getObjects().getCount(), 1);
    EXPECT_EQ(logLinesNaming(path).size(), 1u);
}

// Guards go with their vision sources, whether the level clears or the world shuts down.
TEST_F(LevelEntitiesTest, ClearingTheLevelDeletesActorsAndVisionSources)
{
    zv::WorldManager& world = zv::WorldManager::instance();
    m_level->readLayout(FIXTURES + "room-layout.txt");
    m_level->loadEntities(FIXTURES + "quirks.txt");
    step(5);
    m_level->clearLevel();
    world.update();
    ASSERT_EQ(world.getObjects().getCount(), 1);
    EXPECT_EQ(world.getObjects()[0], m_level);
    step(5);
    EXPECT_EQ(world.getObjects().getCount(), 1);
}

TEST_F(LevelEntitiesTest, ShutDownDeletesALevelWithGuards)
{
    zv::WorldManager& world = zv::WorldManager::instance();
    m_level->readLayout(FIXTURES + "room-layout.txt");
    m_level->loadEntities(FIXTURES + "quirks.txt");
    step(5);
    world.stop();
    EXPECT_EQ(world.getObjects().getCount(), 0);
}

// Nothing loaded at all: no sprites, no sounds. The level still loads and plays.
using LevelEntitiesWithoutAssetsTest = zvtest::WorldTest;

TEST_F(LevelEntitiesWithoutAssetsTest, LoadsAndPlaysWithoutSpritesOrSounds)
{
    Level* level = new Level();
    level->readLayout(FIXTURES + "room-layout.txt");
    level->loadEntities(FIXTURES + "quirks.txt");
    ASSERT_NE(level->getPlayer(), nullptr);
    EXPECT_EQ(level->getPlayer()->getSprite(), nullptr);
    zv::WorldManager::instance().broadcast(zv::EventKeyboard(zv::KeyboardAction::Pressed, sf::Keyboard::S));
    step(20);
    // A level that lost its player (a capture, say) must fail here, not end the test program.
    const zv::Object* player = level->getPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_GT(player->getPosition().y, 3.0f);
}

} // namespace
