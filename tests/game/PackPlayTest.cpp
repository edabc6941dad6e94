// SPDX-License-Identifier: MIT
// Level packs played as courses of their own: from the command line's pack as the home course,
// and from the levels screen, each pack with its own progress, best times and kept runs.
#include "BestRuns.h"
#include "BestTimes.h"
#include "Course.h"
#include "EventWin.h"
#include "FlowTestSupport.h"
#include "GameManager.h"
#include "Level.h"
#include "LevelPack.h"
#include "LevelsScreen.h"
#include "PackCourse.h"
#include "Progress.h"
#include "Recording.h"
#include "SavedGame.h"
#include "TitleScreen.h"
#include "TransitionScreen.h"
#include "WinScreen.h"
#include "WorldManager.h"

#include <SFML/Window/Keyboard.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using flowtest::countOf;
using flowtest::finishTransition;
using flowtest::fromTitle;
using flowtest::key;
using flowtest::only;
using flowtest::step;
using flowtest::theLevel;

namespace
{

namespace fs = std::filesystem;
using Key = sf::Keyboard;
constexpr int32_t PAUSE_STEPS = 10;

// A pack level of a walled room with the agent in it; won: with a recording of a won run.
PackLevel packLevel(const std::string& name, int32_t par, bool won)
{
    PackLevel level;
    level.name = name;
    level.par = par;
    level.layout = {"======", "|    |", "|    |", "======"};
    level.entities = {"player", "pos 2 1", "end", ""};
    if (won)
    {
        Recording run;
        run.setLevelName(name);
        run.setLevelSha256(level.sha256());
        run.addStep(0);
        run.setEnd(RunEnd::Won);
        const std::string text = run.toText();
        for (size_t at = 0, end = 0; at < text.size(); at = end + 1)
        {
            end = text.find('\n', at);
            end = end == std::string::npos ? text.size() : end;
            level.recording.push_back(text.substr(at, end - at));
        }
    }
    return level;
}

class PackPlay : public flowtest::RunFolderTest
{
protected:
    void SetUp() override
    {
        flowtest::RunFolderTest::SetUp();
        writeLevels({"Dock", "Archive"});
        for (int32_t n = 0; n < 2; ++n)
        {
            writeLevelFile("level" + std::to_string(n) + "-entities.txt", "player\npos 1 1\nend\n");
        }
        fs::create_directories("packs");
    }
    void TearDown() override
    {
        SavedGame::instance().unload();
        PackCourse::setHome(nullptr);
        PackCourse::use("");
        flowtest::RunFolderTest::TearDown();
    }

    // Writes packs/FILE with the levels given.
    static LevelPack writePack(const std::string& file, const std::string& name, std::vector<PackLevel> levels)
    {
        LevelPack pack;
        pack.setName(name);
        pack.setAuthor("Ann");
        pack.setVersion("1.2");
        pack.getLevels() = std::move(levels);
        std::string error;
        EXPECT_EQ(pack.write("packs/" + file, error), 0) << error;
        return pack;
    }

    static void win()
    {
        step(3);
        zv::WorldManager::instance().broadcast(EventWin());
        step(PAUSE_STEPS + 1);
        finishTransition();
    }
    zvtest::FakePlatform m_platform;
};

// As zorvane --pack does it: the pack is unpacked under packs/<its folder name>, whatever its name
// holds, and played from the title with its own saved files; the campaign's are never touched. A
// later version of the pack leaves none of the earlier one's levels behind.
TEST_F(PackPlay, TheCommandLinesPackIsTheHomeCourseWithFilesOfItsOwn)
{
    writePack("old.zvpack", "../Night/Shift..",
              {packLevel("Hall", 90, true), packLevel("Roof", -1, false), packLevel("Yard", 40, true)});
    const LevelPack pack =
        writePack("new.zvpack", "../Night/Shift..", {packLevel("Hall", 90, true), packLevel("Roof", -1, false)});
    LevelPack read;
    std::string error;
    ASSERT_EQ(PackCourse::open("packs/old.zvpack", read, error), 0) << error;
    ASSERT_EQ(PackCourse::open("packs/new.zvpack", read, error), 0) << error;
    ASSERT_EQ(PackCourse::folderOf(read), "packs/night-shift");
    EXPECT_EQ(zvtest::readFile("packs/night-shift/levels/names.txt"), "Hall\nRoof");
    EXPECT_FALSE(fs::exists("packs/night-shift/levels/level2-layout.txt"));
    EXPECT_EQ(zvtest::readFile("packs/night-shift/levels/level0-layout.txt"), pack.getLevels()[0].layoutBytes());

    PackCourse::setHome(&read);
    PackCourse::use(PackCourse::getHome());
    startLog();
    SavedGame::instance().load();
    fromTitle(Key::Space);
    Level* level = theLevel();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->getLevelNames(), (std::vector<std::string>{"Hall", "Roof"}));
    EXPECT_EQ(level->getCourse()->getPar(0), 90);
    finishTransition();
    EXPECT_EQ(level->getCourse()->getAttempt().getLevelSha256(), pack.getLevels()[0].sha256())
        << "a pack level is the level its two files hold";
    win();
    win();
    ASSERT_EQ(countOf(WIN_SCREEN_TYPE), 1);
    BestTimes times("packs/night-shift/best-times.txt");
    times.load();
    EXPECT_NE(times.getLevelBest(0), NO_BEST_TIME);
    EXPECT_NE(times.getRunBest(), NO_BEST_TIME);
    EXPECT_NE(BestRuns("packs/night-shift/runs").find(0, pack.getLevels()[0].sha256()), nullptr);
    for (const char* campaigns : {"progress.txt", "best-times.txt", "runs"})
    {
        EXPECT_FALSE(fs::exists(campaigns)) << campaigns;
    }
    key(Key::Space);
    step();
    EXPECT_EQ(PackCourse::getCurrent(), "packs/night-shift") << "the title stays in the home course";

    // Its levels are the levels screen's own, marked by their proofs; the pack is not listed again.
    zvtest::writeFile("packs/again.zvpack", zvtest::readFile("packs/new.zvpack"));
    fromTitle(Key::L);
    const auto* screen = dynamic_cast<LevelsScreen*>(only(LEVELS_SCREEN_TYPE));
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->getEntries().size(), 2u);
    EXPECT_FALSE(screen->getEntries()[0].unproven);
    EXPECT_TRUE(screen->getEntries()[1].unproven);
}

// The levels screen lists the campaign's levels, then each good pack's reached levels under its
// title row, with the pack's pars and its own bests; a bad pack is skipped with a log line. A pack
// level plays in the pack's course until the title, which goes back to the campaign.
TEST_F(PackPlay, TheLevelsScreenListsPacksAndPlaysThemInTheirCourse)
{
    writePack("a-heist.zvpack", "Heist", {packLevel("Vault", 100, true), packLevel("Roof", -1, false)});
    writePack("b-night.zvpack", "Night", {packLevel("Hall", -1, false)});
    zvtest::writeFile("packs/broken.zvpack", "zorvane-pack 1\nname Broken\n");
    zvtest::writeFile("packs/notes.txt", "not a pack");
    fs::create_directories("packs/heist");
    zvtest::writeFile("packs/heist/progress.txt", "zorvane progress 1\nlevel = 1\n");
    startLog();
    SavedGame::instance().load();
    fromTitle(Key::L);
    auto* screen = dynamic_cast<LevelsScreen*>(only(LEVELS_SCREEN_TYPE));
    ASSERT_NE(screen, nullptr);
    std::vector<std::string> rows;
    for (int32_t i = 0; i < static_cast<int32_t>(screen->getEntries().size()); ++i)
    {
        rows.push_back(screen->rowText(i));
    }
    const std::vector<std::string> expected = {
        "0   Dock                            Best -",
        "Heist 1.2, by Ann",
        "0   Vault                           Best -        Par 2.0 s",
        "1   Roof                            Best -                                unproven",
        "Night 1.2, by Ann",
        "0   Hall                            Best -                                unproven",
    };
    EXPECT_EQ(rows, expected);
    EXPECT_NE(stopLog().find("Levels: packs/broken.zvpack"), std::string::npos) << "the bad pack is logged";
    startLog();

    // Down passes the pack's title row to its first level.
    step();
    key(Key::Down);
    EXPECT_EQ(screen->getSelected(), 2);
    key(Key::Space);
    step();
    Level* level = theLevel();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->getLevelNames(), (std::vector<std::string>{"Vault", "Roof"}));
    EXPECT_EQ(PackCourse::getCurrent(), "packs/heist");
    finishTransition();
    win();
    BestTimes heist("packs/heist/best-times.txt");
    heist.load();
    EXPECT_NE(heist.getLevelBest(0), NO_BEST_TIME);
    EXPECT_EQ(SavedGame::instance().getBestTimes()->getLevelBest(0), heist.getLevelBest(0));
    key(Key::Q);
    step();
    ASSERT_EQ(countOf(TITLE_SCREEN_TYPE), 1);
    EXPECT_EQ(PackCourse::getCurrent(), "");
    EXPECT_EQ(SavedGame::instance().getBestTimes()->getLevelBest(0), NO_BEST_TIME) << "the campaign's bests again";
    EXPECT_FALSE(fs::exists("best-times.txt"));
    EXPECT_EQ(Level::readLines(LEVEL_LIST_PATH), (std::vector<std::string>{"Dock", "Archive"}));
}

} // namespace
