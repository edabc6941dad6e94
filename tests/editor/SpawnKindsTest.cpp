// SPDX-License-Identifier: MIT
#include "EntityReader.h"
#include "GameAssets.h"
#include "Level.h"
#include "LevelChecker.h"
#include "LevelDocument.h"
#include "ObjectList.h"
#include "ResourceManager.h"
#include "SpawnTable.h"
#include "TestSupport.h"
#include "Threat.h"
#include "WorldManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace
{

const std::string ASSETS = ZV_SOURCE_DIR "/assets";

// A 40 x 14 room: the player in the top-left corner, the goal eight cells right of him.
std::vector<std::string> roomLayout()
{
    std::vector<std::string> rows;
    for (int32_t r = 0; r < 14; ++r)
    {
        rows.push_back(r == 0 || r == 13 ? std::string(40, '=') : "|" + std::string(38, ' ') + "|");
    }
    return rows;
}

class SpawnKindsTest : public zvtest::WorldTest, public ::testing::WithParamInterface<size_t>
{
};

// Each row of the table, however many there are, through every place that reads the table: the
// editor writes a block of the kind in the bottom-right corner and has a sprite to draw it with,
// the game's reader reads the block back as that kind, the game makes it (a threat as a Threat,
// with as many world objects as the row says), and the checker records it, lets the playtester
// keep clear of it and wins the level.
TEST_P(SpawnKindsTest, EveryPlaceThatReadsTheTableKnowsTheKind)
{
    const SpawnKind& kind = SpawnTable::kinds()[GetParam()];
    LevelText text;
    text.layout = roomLayout();
    text.entities = {"player", "pos 4 3", "end", "", "goal", "pos 12 3", "end", ""};
    LevelDocument document;
    document.setText(text);
    const int32_t added = document.addActor(kind, zv::Vector(33.5f, 11.5f));
    ASSERT_GE(added, 0);
    const EntityActor& actor = document.getActors()[static_cast<size_t>(added)];
    EXPECT_EQ(actor.kind, &kind);
    EXPECT_TRUE(actor.placed);
    EXPECT_EQ(actor.position, zv::Vector(33.5f, 11.5f));

    const EntityModel model = EntityReader::read(document.getText().entities);
    for (const EntityProblem& problem : model.problems)
    {
        const bool expected = problem.code == EntityProblemCode::BlankLine ||
                              (kind.exactlyOne && problem.code == EntityProblemCode::Second);
        EXPECT_TRUE(expected) << problem.line << ": " << EntityReader::describe(model, problem);
    }

    loadGameAssets();
    EXPECT_NE(zv::ResourceManager::instance().findSprite(kind.sprite), nullptr)
        << "no sprite \"" << kind.sprite << "\"";
    Level* level = new Level();
    const int32_t before = zv::WorldManager::instance().getObjects().getCount();
    zv::Object* made = kind.spawn(*level);
    ASSERT_NE(made, nullptr);
    // The editor leaves the level's tiles room for what its actors keep in the world.
    EXPECT_EQ(zv::WorldManager::instance().getObjects().getCount() - before, kind.worldObjects);
    EXPECT_EQ(made->getTypeName(), kind.keyword);
    EXPECT_EQ(Threat::of(made) != nullptr, kind.threat);
    zv::WorldManager::instance().stop();

    const std::string folder = zvtest::temporaryPath(std::string("kind-") + kind.keyword);
    std::filesystem::create_directories(folder);
    zvtest::writeFile(folder + "/names.txt", "Room");
    zvtest::writeFile(folder + "/level0-layout.txt", LevelDocument::joinLines(document.getText().layout));
    zvtest::writeFile(folder + "/level0-entities.txt", LevelDocument::joinLines(document.getText().entities));
    LevelChecker checker(CheckOptions{ASSETS});
    const CampaignReport report = checker.check(folder);
    std::ostringstream printed;
    report.print(printed);
    ASSERT_EQ(report.levels.size(), 1u) << printed.str();
    const LevelSummary& summary = report.levels[0];
    const auto recorded = std::count_if(summary.guards.begin(), summary.guards.end(),
                                        [&](const GuardSummary& g) { return std::string(g.keyword) == kind.keyword; });
    EXPECT_EQ(recorded, kind.threat ? 1 : 0) << printed.str();
    for (const GuardSummary& guard : summary.guards)
    {
        EXPECT_GT(guard.period, 0) << "a threat whose time the playtester cannot fold\n" << printed.str();
    }
    EXPECT_TRUE(summary.plan.found) << printed.str();
    std::filesystem::remove_all(folder);
}

std::string kindName(const ::testing::TestParamInfo<size_t>& param)
{
    return SpawnTable::kinds()[param.param].keyword;
}

INSTANTIATE_TEST_SUITE_P(SpawnTable, SpawnKindsTest, ::testing::Range<size_t>(0, SpawnTable::kinds().size()), kindName);

zv::Object* makeNothing(Level&)
{
    return nullptr;
}

int addNothing(zv::Object&, const zv::Vector&)
{
    return 0;
}

// The faults a table can have are found, each in words that name the row, and assert where
// asserts are on; the game's table has none.
TEST(SpawnTableFaults, EachFaultOfATableIsNamed)
{
    EXPECT_EQ(SpawnTable::findFault(SpawnTable::kinds()), "");

    SpawnKind good;
    good.keyword = "crate";
    good.spawn = &makeNothing;
    struct Case
    {
        const char* name;
        void (*spoil)(std::vector<SpawnKind>& kinds);
        const char* fault;
    };
    const Case cases[] = {
        {"a keyword twice", [](std::vector<SpawnKind>& k) { k.push_back(k[0]); },
         "the kind \"crate\" is in the table twice"},
        {"no keyword", [](std::vector<SpawnKind>& k) { k[0].keyword = ""; }, "row 0 has no keyword"},
        {"no spawn", [](std::vector<SpawnKind>& k) { k[0].spawn = nullptr; },
         "the kind \"crate\" has no way to be made"},
        {"a path without room", [](std::vector<SpawnKind>& k) { k[0].addPathPoint = &addNothing; },
         "the kind \"crate\" takes a path without room for one, or room without a path"},
        {"a setting line without its reader", [](std::vector<SpawnKind>& k) { k[0].settingLine = "tilt"; },
         "the kind \"crate\" has a setting line without its reader and applier, or those without the line"},
        {"exactly one without saying why", [](std::vector<SpawnKind>& k) { k[0].exactlyOne = true; },
         "the kind \"crate\" must be there exactly once but does not say why"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<SpawnKind> kinds{good};
        EXPECT_EQ(SpawnTable::findFault(kinds), "");
        c.spoil(kinds);
        EXPECT_EQ(SpawnTable::findFault(kinds), c.fault);
        zvtest::AssertCatcher asserts;
        EXPECT_EQ(SpawnTable::checkTable(kinds), -1);
        EXPECT_EQ(asserts.take(),
                  zvtest::AssertCatcher::oneWhereChecked(std::string("the spawn table is not sound: ") + c.fault));
    }
}

} // namespace
