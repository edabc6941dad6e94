// SPDX-License-Identifier: MIT
// The options screen as a player drives it from the title and from a pause: rebinding, the
// defaults, the values it steps through, and the settings lines it writes.
#include "OptionsScreen.h"

#include "BriefcaseArrow.h"
#include "CatchMark.h"
#include "Course.h"
#include "DisplayManager.h"
#include "FlowTestSupport.h"
#include "GameActions.h"
#include "GameManager.h"
#include "Gamepad.h"
#include "Ghost.h"
#include "GlobalKeys.h"
#include "Level.h"
#include "PauseBanner.h"
#include "ResourceManager.h"
#include "SavedGame.h"
#include "Settings.h"
#include "TestSupport.h"
#include "TitleScreen.h"
#include "TransitionScreen.h"
#include "WorldManager.h"

#include <SFML/Window/Keyboard.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using flowtest::countOf;
using flowtest::key;
using flowtest::step;
using ::testing::HasSubstr;
using ::testing::Not;

namespace
{

using Key = sf::Keyboard;

// Puts back what the options change in the game's singletons, so no case leaks into the next.
void resetGameState()
{
    // ASSERT_EQ returns from this function only. After a failure here the caller goes on, with the
    // settings below not put back.
    ASSERT_EQ(gameActions().setTable(defaultGameActions(), defaultGameActionCount()), 0);
    zv::DisplayManager::instance().setPalette(zv::DEFAULT_PALETTE);
    zv::ResourceManager::instance().setMusicVolume(100.0f);
    zv::ResourceManager::instance().setEffectsVolume(100.0f);
    zv::ResourceManager::instance().setMuted(false);
    Ghost::setShown(false);
    CatchMark::setBlinking(true);
    Course::setQuickRetry(false);
    BriefcaseArrow::setShown(false);
}

// The keys bound to an action, in their order and without the empty slots, so tests can compare
// them with a short list. The action must be in the table, as what find() gives is used directly.
std::vector<int32_t> keysOf(GameAction action)
{
    std::vector<int32_t> keys;
    for (const int32_t code : gameActions().find(static_cast<zv::ActionId>(action))->keys)
    {
        if (code != zv::NO_KEY)
        {
            keys.push_back(code);
        }
    }
    return keys;
}

// Sets up the levels but leaves the saved game unloaded, because each test starts from settings
// text of its own through openFromTitle().
class OptionsFlow : public flowtest::RunFolderTest
{
protected:
    void SetUp() override
    {
        flowtest::RunFolderTest::SetUp();
        // Done at the start as well as at the end, so a test does not depend on what other tests
        // in the program left in the singletons.
        resetGameState();
        writeLevels({"Dock", "Archive"});
        // Only level 0 gets entities, as no test here plays further than that.
        writeLevelFile("level0-entities.txt", "player\npos 10 5\nend\n");
    }
    void TearDown() override
    {
        zv::GameManager::instance().setPaused(false);
        SavedGame::instance().unload();
        resetGameState();
        flowtest::RunFolderTest::TearDown();
    }

    // The settings file as the program starts with it, the keys that work everywhere, and the
    // title with its options open.
    OptionsScreen* openFromTitle(const std::string& settings = "zorvane settings 1\n")
    {
        // The file has to be there before the load. The loaded settings are then applied to the
        // singletons, so the title and the options start with the keys and values from the file.
        zvtest::writeFile(m_folder + "/" + SETTINGS_FILE, settings);
        startLog();
        SavedGame::instance().load();
        SavedGame::instance().applySettings();
        new GlobalKeys();
        m_title = new TitleScreen();
        // The title gets a step of its own before O is pressed on it.
        step();
        key(Key::O);
        return options();
    }
    // Asks the title each time and keeps no pointer, so the answer is null once the options are
    // closed. It needs m_title, which openFromTitle() sets and which is no longer of use once a
    // level has been started.
    OptionsScreen* options() const { return const_cast<OptionsScreen*>(m_title->getOptions()); }
    // Moves the selection to the row, from wherever it is, with the down key.
    void select(int32_t row, const OptionsScreen* screen = nullptr)
    {
        // Options opened from a pause do not belong to the title, so those tests hand in the
        // screen they found in the world.
        screen = screen != nullptr ? screen : options();
        // Goes down row by row and relies on the selection wrapping from the last row to the
        // first. A row that the screen does not have would never be reached and the loop would not
        // end, so the row must exist and S must still move down.
        while (screen->getSelected() != row)
        {
            key(Key::S);
        }
    }
    // The whole text, so that a test sees lines that were lost, doubled or moved as well as the
    // one it changed.
    std::string settingsFile() const { return zvtest::readFile(m_folder + "/" + SETTINGS_FILE); }

    // Not deleted here: the title is one of the world's objects and goes when the world removes
    // it.
    TitleScreen* m_title = nullptr;
};

// Each pass builds the title and its options anew, so that every key is tried on a screen just
// opened.
TEST_F(OptionsFlow, OOpensOptionsOverTheTitleAndEveryLeavingKeyGoesBack)
{
    for (const int32_t leave : {Key::Escape, Key::Q, Key::P, Key::O})
    {
        SCOPED_TRACE(leave);
        OptionsScreen* screen = openFromTitle();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(countOf(OPTIONS_SCREEN_TYPE), 1);
        key(leave);
        step();
        EXPECT_EQ(m_title->getOptions(), nullptr);
        EXPECT_EQ(countOf(OPTIONS_SCREEN_TYPE), 0);
        // Q means quit on the title itself. If the press went on to the title after closing the
        // options, the player would leave the game with it.
        EXPECT_FALSE(m_title->hasActed()) << "the key that left did not also act on the title";
        EXPECT_EQ(m_title->getContinueLine(), "") << "nothing to continue, before or after";
        EXPECT_FALSE(zv::GameManager::instance().isGameOver());
        zv::WorldManager::instance().scheduleRemoval(m_title);
        // The next pass makes its own title and global keys, so the old ones go first; two sets
        // would both hear each key.
        zv::WorldManager::instance().scheduleRemoval(flowtest::only(GLOBAL_KEYS_TYPE));
        step();
        SavedGame::instance().unload();
    }
}

TEST_F(OptionsFlow, RebindingTakesTheNextKeyAndWritesItsLine)
{
    // The comment, the scale and the unknown "jump" line are there to show that writing one
    // setting leaves the rest of the file as it was.
    OptionsScreen* screen = openFromTitle("zorvane settings 1\n# mine\nscale = 2\njump = Space\n");
    const int32_t restart = screen->findActionRow("restart");
    // Stops the test if the row is missing, since select() would otherwise go round for ever.
    ASSERT_GE(restart, 0);
    select(restart);
    key(Key::Space);
    EXPECT_TRUE(screen->isWaitingForKey());
    key(Key::M); // the mute key, taken as a key to bind, not muting
    EXPECT_FALSE(zv::ResourceManager::instance().isMuted());
    EXPECT_FALSE(screen->isWaitingForKey());
    EXPECT_THAT(screen->getMessage(), HasSubstr("M was mute's"));
    EXPECT_EQ(keysOf(GameAction::Restart), std::vector<int32_t>{Key::M});
    // A key serves one action at a time: giving M to the restart takes it from the mute, which is
    // left with no key.
    EXPECT_TRUE(keysOf(GameAction::Mute).empty());
    // The file had no line for the restart, so one is added at the end. The mute gets no line of
    // its own, though it lost its key.
    EXPECT_EQ(settingsFile(), "zorvane settings 1\n# mine\nscale = 2\njump = Space\nrestart = M\n");

    // Bound again: the same line changes, and the next run reads what this one has.
    key(Key::Space);
    key(Key::K);
    EXPECT_EQ(keysOf(GameAction::Restart), std::vector<int32_t>{Key::K});
    EXPECT_THAT(screen->getMessage(), Not(HasSubstr("Warning")));
    EXPECT_EQ(settingsFile(), "zorvane settings 1\n# mine\nscale = 2\njump = Space\nrestart = K\n");
    Settings nextRun(m_folder + "/" + SETTINGS_FILE);
    nextRun.load();
    // Starts from the defaults and applies the file, as a new run would. The file now says only
    // "restart = K", so the mute has its default M in this map, and the game's own table must have
    // given M back to the mute to be equal.
    zv::ActionMap map(defaultGameActions(), defaultGameActionCount());
    nextRun.applyKeys(map);
    for (int32_t i = 0; i < map.getCount(); ++i)
    {
        SCOPED_TRACE(map.getBinding(i).name);
        EXPECT_EQ(map.getBinding(i).keys, gameActions().getBinding(i).keys);
    }
}

// Follows a file with both a preset and a key of its own. Giving up the wait must change nothing,
// the defaults must drop only the key's line, and the preset must change in its own line.
TEST_F(OptionsFlow, EscapeGivesUpTheWaitAndDefaultsComeBack)
{
    OptionsScreen* screen = openFromTitle("zorvane settings 1\nup = I\n# left hand\npreset = zqsd\nghost = on\n");
    // The zqsd preset uses Q to move left, so the back action has A in its place.
    EXPECT_EQ(keysOf(GameAction::Back), (std::vector<int32_t>{Key::A, zv::padKey(zv::PadControl::Back)}));
    const std::string before = settingsFile();
    key(Key::Z); // up under the preset: the last row
    EXPECT_EQ(screen->getSelected(), screen->getRowCount() - 1);
    select(screen->findActionRow("down"));
    key(Key::Space);
    key(Key::Escape);
    EXPECT_FALSE(screen->isWaitingForKey());
    EXPECT_EQ(m_title->getOptions(), screen) << "Escape ended the wait only";
    // The wait was ended by Escape, so the action still has all the keys it had, and Escape was
    // not bound to it.
    EXPECT_EQ(keysOf(GameAction::MoveDown),
              (std::vector<int32_t>{Key::S, Key::Down, zv::padKey(zv::PadControl::Down)}));
    EXPECT_EQ(settingsFile(), before);

    // Only "up = I" goes from the file. The keys return to those of the preset in force, which is
    // why up is Z here and not W.
    select(screen->findItemRow(OptionItem::KeysDefault));
    key(Key::Space);
    EXPECT_EQ(settingsFile(), "zorvane settings 1\n# left hand\npreset = zqsd\nghost = on\n");
    EXPECT_EQ(keysOf(GameAction::MoveUp), (std::vector<int32_t>{Key::Z, Key::Up, zv::padKey(zv::PadControl::Up)}));
    select(screen->findItemRow(OptionItem::Preset));
    // One step on from zqsd is wasd. The move keys and the back key change together, and the
    // preset's line is rewritten where it stands, below its comment.
    key(Key::D);
    EXPECT_EQ(keysOf(GameAction::MoveUp), (std::vector<int32_t>{Key::W, Key::Up, zv::padKey(zv::PadControl::Up)}));
    EXPECT_EQ(keysOf(GameAction::Back), (std::vector<int32_t>{Key::Q, zv::padKey(zv::PadControl::Back)}));
    EXPECT_EQ(settingsFile(), "zorvane settings 1\n# left hand\npreset = wasd\nghost = on\n");
}

TEST_F(OptionsFlow, VolumesStepByTenWithinTheirRangeAndMuteStillSilencesAll)
{
    struct Case
    {
        const char* line; // the file's music volume line, if any
        int32_t presses;  // right when positive, left when negative
        const char* value;
    };
    // A value between the tens goes to the next ten in the direction pressed: 75 becomes 80 or 70,
    // not 85 or 65. At the ends further presses change nothing, so three to the right stay at 100
    // and three to the left from 10 stop at 0.
    const Case cases[] = {
        {"", -1, "90"},
        {"", 3, "100"},
        {"music volume = 75\n", 1, "80"},
        {"music volume = 75\n", -1, "70"},
        {"music volume = 10\n", -3, "0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.line) + std::to_string(c.presses));
        OptionsScreen* screen = openFromTitle(std::string("zorvane settings 1\n") + c.line);
        select(screen->findItemRow(OptionItem::MusicVolume));
        for (int32_t i = 0; i < std::abs(c.presses); ++i)
        {
            key(c.presses > 0 ? Key::D : Key::A);
        }
        EXPECT_EQ(std::to_string(static_cast<int32_t>(zv::ResourceManager::instance().getMusicVolume())), c.value);
        // The two volumes are separate, so steps on the music row must leave the effects at full.
        EXPECT_EQ(zv::ResourceManager::instance().getEffectsVolume(), 100.0f);
        // When the file has no volume line and the value is still 100, nothing was changed, so no
        // line is asked for.
        if (std::string(c.value) != "100" || c.line[0] != '\0')
        {
            EXPECT_THAT(settingsFile(), HasSubstr(std::string("music volume = ") + c.value + "\n"));
        }
        // The options take the keys while they are open, so they are closed first to let M reach
        // the mute.
        key(Key::Escape);
        key(Key::M);
        EXPECT_TRUE(zv::ResourceManager::instance().isMuted());
        zv::WorldManager::instance().scheduleRemoval(m_title);
        zv::WorldManager::instance().scheduleRemoval(flowtest::only(GLOBAL_KEYS_TYPE));
        step();
        SavedGame::instance().unload();
        // The next case may have no volume line and counts on starting from 100 with the sound on.
        resetGameState();
    }
}

// Changes three rows one after the other and then reads the file as a new run would, so both the
// written text and its reading are checked.
TEST_F(OptionsFlow, PaletteGhostsAndEffectsAreKeptAsLines)
{
    OptionsScreen* screen = openFromTitle("zorvane settings 1\nblue = #102030\n");
    select(screen->findItemRow(OptionItem::Palette));
    key(Key::A); // backwards from standard: the last
    // Entry 1 has no line in the file, so it shows the chosen palette, while entry 4 is the blue
    // that the file sets itself.
    EXPECT_EQ(zv::DisplayManager::instance().getPalette()[1].green, Settings::getHighContrastPalette()[1].green);
    EXPECT_EQ(zv::DisplayManager::instance().getPalette()[4].red, 0x10) << "the file's own colour stays over it";
    select(screen->findItemRow(OptionItem::Ghosts));
    key(Key::Space);
    select(screen->findItemRow(OptionItem::EffectsVolume));
    key(Key::A);
    // The new lines come after the old ones, in the order in which the settings were changed.
    EXPECT_EQ(settingsFile(),
              "zorvane settings 1\nblue = #102030\npalette = high-contrast\nghost = on\neffects volume = 90\n");
    Settings nextRun(m_folder + "/" + SETTINGS_FILE);
    nextRun.load();
    EXPECT_EQ(nextRun.getPaletteChoice(), PaletteChoice::HighContrast);
    EXPECT_TRUE(nextRun.isGhostShown());
    EXPECT_EQ(nextRun.getEffectsVolume(), 90);
    // The music was not touched and has no line, so a new run has it at the default.
    EXPECT_EQ(nextRun.getMusicVolume(), 100);
}

// The speed steps by ten within 60 to 100 and runs the loop at once; the next run starts at it.
TEST_F(OptionsFlow, GameSpeedStepsWithinItsRangeAndIsKept)
{
    OptionsScreen* screen = openFromTitle("zorvane settings 1\ngame speed = 70\n");
    zv::GameManager& game = zv::GameManager::instance();
    EXPECT_EQ(game.getSpeed(), 70) << "the settings' speed is applied at start";
    select(screen->findItemRow(OptionItem::GameSpeed));
    EXPECT_EQ(screen->getRowText(screen->findItemRow(OptionItem::GameSpeed)), "Game speed      < 70 % >");
    // The first press takes the speed from 70 to 60, and the other two find it at the bottom
    // already.
    for (int32_t i = 0; i < 3; ++i)
    {
        key(Key::A);
    }
    EXPECT_EQ(game.getSpeed(), MIN_GAME_SPEED);
    // Four presses take it from 60 to 100, and two more must leave it there.
    for (int32_t i = 0; i < 6; ++i)
    {
        key(Key::D);
    }
    EXPECT_EQ(game.getSpeed(), MAX_GAME_SPEED);
    key(Key::A);
    EXPECT_EQ(game.getSpeed(), 90);
    // Ten presses later there is still one line, changed in place, with the last value only.
    EXPECT_EQ(settingsFile(), "zorvane settings 1\ngame speed = 90\n");
    Settings nextRun(m_folder + "/" + SETTINGS_FILE);
    nextRun.load();
    EXPECT_EQ(nextRun.getGameSpeed(), 90);
    // resetGameState() does not put back the speed, so the test does it, or later tests would
    // start at 90.
    EXPECT_EQ(game.setSpeed(zv::FULL_SPEED_PERCENT), 0);
}

// The catch's blink, quick retry and the briefcase arrow: each row flips its setting for the
// game at once, by the keyboard's keys or the pad's, and writes its line.
TEST_F(OptionsFlow, TheCatchAndArrowRowsTakeEffectAtOnceAndAreKeptAsLines)
{
    struct Case
    {
        const char* name;
        OptionItem item;
        // A function that reads the game's own state, so the check shows that the row changed the
        // game and not only its text.
        bool (*now)();
        bool before;
        const char* line;
    };
    const Case cases[] = {
        {"catch blink", OptionItem::CatchBlink, CatchMark::isBlinking, true, "catch blink = off\n"},
        {"quick retry", OptionItem::QuickRetry, Course::isQuickRetry, false, "quick retry = on\n"},
        {"briefcase arrow", OptionItem::BriefcaseArrow, BriefcaseArrow::isShown, false, "briefcase arrow = on\n"},
    };
    OptionsScreen* screen = openFromTitle("zorvane settings 1\n# mine\n");
    // The text expected in the file. It grows by one line with each case, so the cases depend on
    // their order and on the lines before them.
    std::string lines = "zorvane settings 1\n# mine\n";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.now(), c.before);
        select(screen->findItemRow(c.item));
        // The value starts at column 16, after the padded name, as in the game speed's row: 10
        // characters and 6 spaces.
        EXPECT_EQ(screen->getRowText(screen->getSelected()).find(c.before ? "< on >" : "< off >"), 16u);
        key(Key::D);
        EXPECT_EQ(c.now(), !c.before);
        lines += c.line;
        EXPECT_EQ(settingsFile(), lines);
        // The pad's A flips it back, and the line follows.
        key(zv::padKey(zv::PadControl::Start));
        EXPECT_EQ(c.now(), c.before);
        // With two values, left flips as right does. The three presses of a case are an odd
        // number, so it ends on the changed value and the next case finds its line in place.
        key(Key::A);
        EXPECT_EQ(c.now(), !c.before);
    }
    EXPECT_EQ(settingsFile(), lines) << "each line changed in place";
    Settings nextRun(m_folder + "/" + SETTINGS_FILE);
    nextRun.load();
    EXPECT_FALSE(nextRun.isCatchBlink());
    EXPECT_TRUE(nextRun.isQuickRetry());
    EXPECT_TRUE(nextRun.isBriefcaseArrow());
}

TEST_F(OptionsFlow, OInAPauseOpensOptionsAndLeavingThemKeepsThePause)
{
    // Opens the options only to get the title ready, then closes them and starts the game with
    // Space.
    openFromTitle();
    key(Key::Escape);
    key(Key::Space);
    step();
    Level* level = flowtest::theLevel();
    ASSERT_NE(level, nullptr);
    // Waits out the name screen, since the level has to be in play before P can pause it.
    for (int32_t i = 0; i < TRANSITION_STEPS + 2; ++i)
    {
        step();
    }
    key(Key::O);
    EXPECT_EQ(countOf(OPTIONS_SCREEN_TYPE), 0) << "O does nothing while playing";
    key(Key::P);
    ASSERT_TRUE(level->getCourse()->isPaused());
    key(Key::O);
    ASSERT_EQ(countOf(OPTIONS_SCREEN_TYPE), 1);
    auto* banner = dynamic_cast<PauseBanner*>(flowtest::only(PAUSE_BANNER_TYPE));
    ASSERT_NE(banner, nullptr);
    // The banner stays in the world while the options are open, only hidden, so it can come back
    // when they close.
    EXPECT_TRUE(banner->isHidden());
    auto* screen = dynamic_cast<OptionsScreen*>(flowtest::only(OPTIONS_SCREEN_TYPE));
    ASSERT_NE(screen, nullptr);
    // The title has gone by now, so the screen is handed to select() directly.
    select(screen->findActionRow("pause"), screen);
    key(Key::Space);
    key(Key::K);
    key(Key::Q); // leaves the options; does not give up the level
    step();
    EXPECT_EQ(countOf(OPTIONS_SCREEN_TYPE), 0);
    EXPECT_TRUE(level->getCourse()->isPaused());
    EXPECT_FALSE(banner->isHidden());
    // The banner was made before the key was changed, so this line shows that its text is taken
    // from the keys bound now.
    EXPECT_EQ(banner->getKeysLine(), "K resume, R restart level, Q give up");
    key(Key::K);
    EXPECT_FALSE(level->getCourse()->isPaused());
}

// The level in play has one arrow while arrows are on, from the next load or at once when they
// are turned on in a pause, never two, and none once the level has gone.
TEST_F(OptionsFlow, TheArrowComesWithTheLevelWhileArrowsAreOn)
{
    openFromTitle();
    key(Key::Escape);
    key(Key::Space);
    step(TRANSITION_STEPS + 2);
    Level* level = flowtest::theLevel();
    ASSERT_NE(level, nullptr);
    // The level has to be loaded with its player before a count of no arrows says anything.
    ASSERT_NE(level->getPlayer(), nullptr);
    EXPECT_EQ(countOf(BRIEFCASE_ARROW_TYPE), 0) << "off by default: the world as it always was";
    key(Key::P);
    key(Key::O);
    auto* screen = dynamic_cast<OptionsScreen*>(flowtest::only(OPTIONS_SCREEN_TYPE));
    ASSERT_NE(screen, nullptr);
    select(screen->findItemRow(OptionItem::BriefcaseArrow), screen);
    key(Key::D);
    key(Key::Escape);
    step();
    EXPECT_EQ(countOf(BRIEFCASE_ARROW_TYPE), 1) << "the level in play points at once";
    // P ends the pause first, and then R restarts the level. The steps after it let the old
    // objects go and the new ones come.
    key(Key::P);
    key(Key::R);
    step(3);
    ASSERT_NE(level->getPlayer(), nullptr);
    EXPECT_EQ(countOf(BRIEFCASE_ARROW_TYPE), 1) << "a restart brings one arrow, not another";
    key(Key::Q);
    step();
    EXPECT_EQ(countOf(BRIEFCASE_ARROW_TYPE), 0) << "it goes with the level";
}

// The whole way through the options by the pad alone: Up and Down move, the Start control chooses,
// and Back leaves.
TEST_F(OptionsFlow, ThePadsDPadMovesItsAChoosesAndItsBackLeaves)
{
    OptionsScreen* screen = openFromTitle();
    const int32_t ghosts = screen->findItemRow(OptionItem::Ghosts);
    while (screen->getSelected() != ghosts)
    {
        key(zv::padKey(zv::PadControl::Up)); // wraps from the first row to the last
    }
    key(zv::padKey(zv::PadControl::Start));
    EXPECT_TRUE(Ghost::isShown());
    key(zv::padKey(zv::PadControl::Down));
    // One step down from the ghosts is the game speed. This fixes the order of the two rows, and
    // shows that choosing did not move the selection.
    EXPECT_EQ(screen->getSelected(), screen->findItemRow(OptionItem::GameSpeed));
    key(zv::padKey(zv::PadControl::Back));
    EXPECT_EQ(m_title->getOptions(), nullptr);
    EXPECT_FALSE(zv::GameManager::instance().isGameOver()) << "Back left the options, not the game";
}

// At scale 1 the window is 1024 x 768, and both sides must fit the screen. The wanted scale is
// kept if it fits, otherwise the function goes down to an offered one that does.
TEST(WindowScaleFit, TheLargestOfferedScaleThatFitsTheScreen)
{
    struct Case
    {
        float scale;
        int32_t width; // px
        int32_t height;
        float fitted;
    };
    // For 2.0 on 1920 x 1080 the height allows 1080 / 768, about 1.4, so 1.25 is taken. On 800 x
    // 600 the scale 0.75 gives 768 x 576. On 100 x 100 even 0.5, which is 512 x 384, is too large,
    // and it is used all the same.
    const Case cases[] = {
        {1.5f, 1280, 1024, 1.25f},                         // 1536 x 1152 would not fit
        {2.0f, 1920, 1080, 1.25f},                         // the height decides
        {1.0f, 800, 600, 0.75f},   {4.0f, 100, 100, 0.5f}, // none fits: the smallest
        {1.1f, 1920, 1080, 1.1f},                          // a scale of the file's own that fits stays
        {1.0f, 1024, 768, 1.0f},                           // exactly the screen
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.scale) + " on " + std::to_string(c.width) + " x " + std::to_string(c.height));
        EXPECT_EQ(Settings::fitWindowScale(c.scale, c.width, c.height), c.fitted);
    }
}

// Looks at what the screen draws, so it needs a window. The keys go straight to the screen, with
// no title, level or saved game around it.
class OptionsPreview : public flowtest::WindowTest
{
protected:
    void TearDown() override
    {
        resetGameState();
        flowtest::WindowTest::TearDown();
    }
};

TEST_F(OptionsPreview, ThePaletteRowShowsEveryColourAsTheChoiceChangesIt)
{
    const std::string path = zvtest::temporaryPath("options-preview.txt");
    zvtest::writeFile(path, "zorvane settings 1\n");
    Settings settings(path);
    settings.load();
    // The screen works on the settings it is given by pointer, so the test can read the choice
    // from the same object after each press.
    OptionsScreen* screen = new OptionsScreen(&settings);
    while (screen->getSelected() != screen->findItemRow(OptionItem::Palette))
    {
        screen->pressKey(Key::S);
    }
    // Blue, the fourth of the preview, is the colour the palettes differ most in.
    const float blueColumn = OPTIONS_SETTINGS_COLUMN + 2.0f * 3.0f;
    // The order of the choices when stepping right from the standard one. The third press comes
    // back to the standard, so the round is complete.
    const struct
    {
        const char* name;
        zv::ColourValue blue;
    } choices[] = {
        {"colour-blind", Settings::getColourBlindPalette()[4]},
        {"high-contrast", Settings::getHighContrastPalette()[4]},
        {"standard", zv::DEFAULT_PALETTE[4]},
    };
    for (const auto& choice : choices)
    {
        SCOPED_TRACE(choice.name);
        screen->pressKey(Key::D);
        EXPECT_EQ(Settings::paletteName(settings.getPaletteChoice()), std::string(choice.name));
        const sf::Image image = capture([&] { screen->draw(); });
        const sf::Color blue(choice.blue.red, choice.blue.green, choice.blue.blue);
        EXPECT_GT(colourInCell(image, blueColumn, OPTIONS_PREVIEW_ROW, blue), 0);
        // Each colour of the preview takes two columns, so the next cell begins two further on and
        // must have none of this blue.
        EXPECT_EQ(colourInCell(image, blueColumn + 2.0f, OPTIONS_PREVIEW_ROW, blue), 0) << "only the blue cell";
    }
    zv::WorldManager::instance().scheduleRemoval(screen);
}

} // namespace
