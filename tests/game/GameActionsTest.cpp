// SPDX-License-Identifier: MIT
#include "GameActions.h"

#include "FlowTestSupport.h"
#include "GameManager.h"
#include "Gamepad.h"
#include "Level.h"
#include "Player.h"
#include "TestSupport.h"
#include "TitleScreen.h"
#include "WinScreen.h"
#include "WorldManager.h"

#include <SFML/Window/Keyboard.hpp>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using flowtest::countOf;
using flowtest::key;
using flowtest::step;

namespace
{

using Key = sf::Keyboard;

std::vector<int32_t> keysOf(GameAction action)
{
    std::vector<int32_t> keys;
    const zv::ActionBinding* row = gameActions().find(static_cast<zv::ActionId>(action));
    // An action without a row gives an empty list, so the comparison in the test fails with a
    // readable difference instead of a crash.
    if (row != nullptr)
    {
        for (const int32_t k : row->keys)
        {
            // A row has a fixed number of key slots, and NO_KEY marks the unused ones. The order
            // of the others is kept, so expected lists must name the keys in table order.
            if (k != zv::NO_KEY)
            {
                keys.push_back(k);
            }
        }
    }
    return keys;
}

// The design's keys, plus the arrows beside W A S D and the pad's controls; every action once,
// under a name of its own.
TEST(GameActions, TheDefaultsAreTheDesignsKeysAndTheArrows)
{
    struct Case
    {
        GameAction action;
        const char* name;
        std::vector<int32_t> keys;
    };
    const Case cases[] = {
        {GameAction::MoveUp, "up", {Key::W, Key::Up, zv::padKey(zv::PadControl::Up)}},
        {GameAction::MoveLeft, "left", {Key::A, Key::Left, zv::padKey(zv::PadControl::Left)}},
        {GameAction::MoveDown, "down", {Key::S, Key::Down, zv::padKey(zv::PadControl::Down)}},
        {GameAction::MoveRight, "right", {Key::D, Key::Right, zv::padKey(zv::PadControl::Right)}},
        {GameAction::Start, "start", {Key::Space, zv::padKey(zv::PadControl::Start)}},
        {GameAction::Back, "back", {Key::Q, zv::padKey(zv::PadControl::Back)}},
        {GameAction::Pause, "pause", {Key::P, Key::Escape, zv::padKey(zv::PadControl::Pause)}},
        {GameAction::Restart, "restart", {Key::R}},
        {GameAction::Continue, "continue", {Key::C}},
        {GameAction::Mute, "mute", {Key::M}},
        {GameAction::Fullscreen, "fullscreen", {Key::F11}},
        {GameAction::Ghosts, "ghosts", {Key::G}},
        {GameAction::Options, "options", {Key::O}},
        {GameAction::Help, "help", {Key::F1}},
        {GameAction::Levels, "levels", {Key::L}},
        {GameAction::View, "view", {Key::V}},
    };
    EXPECT_EQ(zv::ActionMap::findFault(defaultGameActions(), defaultGameActionCount()), "");
    ASSERT_EQ(gameActions().getCount(), defaultGameActionCount()) << "the game's map holds its whole table";
    int32_t rebindable = 0;
    for (int32_t i = 0; i < gameActions().getCount(); ++i)
    {
        // Fixed rows are in the game's table too but have no case above. Counting only the
        // rebindable ones means that a new rebindable action fails the test until it gets a case.
        rebindable += gameActions().getBinding(i).fixed ? 0 : 1;
    }
    ASSERT_EQ(rebindable, static_cast<int32_t>(std::size(cases)));
    std::set<std::string> names;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const zv::ActionBinding* row = gameActions().findByName(c.name);
        ASSERT_NE(row, nullptr);
        // The row is found by name here and by action in keysOf, so the name, the action and the
        // keys must all belong together.
        EXPECT_EQ(row->action, static_cast<zv::ActionId>(c.action));
        EXPECT_EQ(keysOf(c.action), c.keys);
        EXPECT_FALSE(row->fixed);
        names.insert(row->name);
    }
    // Two rows with the same name would fall together in the set and make it smaller than the
    // table.
    EXPECT_EQ(names.size(), std::size(cases));
}

// Outer rows add names a settings file may use; one that would shadow a game action is a
// programmer's mistake, named, and takes no row at all.
TEST(GameActions, OuterRowsAddNamesButNeverShadowTheGames)
{
    const zv::ActionBinding outer[] = {{100, "outer-one", {Key::K, zv::NO_KEY, zv::NO_KEY, zv::NO_KEY}, true},
                                       {101, "outer-two", {Key::J, zv::NO_KEY, zv::NO_KEY, zv::NO_KEY}, true}};
    // The outer rows outlast a single call and are shared by the whole program. This checks that
    // none are set at the start, and the last call of the test clears them again.
    EXPECT_FALSE(isActionName("outer-one"));
    setOuterActions(outer, 2);
    EXPECT_TRUE(isActionName("outer-one"));
    EXPECT_TRUE(isActionName("outer-two"));
    EXPECT_TRUE(isActionName("up")) << "the game's own names stay";
    // The beginning of a name is not enough; the whole name has to match.
    EXPECT_FALSE(isActionName("outer"));

    // The row that clashes comes second on purpose: the first is fine by itself, and must still be
    // refused along with it.
    const zv::ActionBinding shadowing[] = {{102, "outer-three", {Key::H, zv::NO_KEY, zv::NO_KEY, zv::NO_KEY}, true},
                                           {103, "pause", {Key::U, zv::NO_KEY, zv::NO_KEY, zv::NO_KEY}, true}};
    {
        // Takes up the assertion that the call below raises, so the test can compare its text and
        // go on. The braces end its effect before the remaining checks.
        zvtest::AssertCatcher asserts;
        setOuterActions(shadowing, 2);
        EXPECT_EQ(asserts.take(),
                  zvtest::AssertCatcher::oneWhereChecked("an outer action has a name of the game's: pause"));
    }
    EXPECT_FALSE(isActionName("outer-three"));
    EXPECT_TRUE(isActionName("outer-one")) << "the rows taken before stay";
    setOuterActions(nullptr, 0);
    EXPECT_FALSE(isActionName("outer-one"));
}

// With every key the screens and the player use moved elsewhere, the old keys do nothing and the
// new ones do what the old did: nothing compares key codes of its own.
class GameActionsRebound : public flowtest::RunFolderTest
{
protected:
    void SetUp() override
    {
        // The base must come first, because it creates the folder that writeLevels fills.
        flowtest::RunFolderTest::SetUp();
        writeLevels({"Dock"});
        rebind(GameAction::Start, Key::Enter);
        rebind(GameAction::Back, Key::Escape);
        rebind(GameAction::MoveRight, Key::L);
    }

    static void rebind(GameAction action, int32_t code)
    {
        // The one key given replaces all the action's keys, not just the first: Start loses Space,
        // and MoveRight loses D.
        ASSERT_EQ(gameActions().setKeys(static_cast<zv::ActionId>(action), &code, 1), 0);
    }
};

TEST_F(GameActionsRebound, ScreensAndThePlayerFollowTheMap)
{
    zv::GameManager& game = zv::GameManager::instance();
    new TitleScreen();
    step();
    // Both old keys are sent before a single step, so the checks below cover starting a level and
    // leaving the game at once.
    key(Key::Space);
    key(Key::Q);
    step();
    EXPECT_EQ(countOf(TITLE_SCREEN_TYPE), 1) << "Space and Q are no longer the title's keys";
    EXPECT_FALSE(game.isGameOver());
    key(Key::Enter);
    step();
    ASSERT_EQ(countOf(LEVEL_TYPE), 1);

    key(Key::Q);
    step();
    EXPECT_EQ(countOf(LEVEL_TYPE), 1) << "Q no longer gives up";
    // Escape is one of Pause's default keys, yet in the level it must now do what Back does: the
    // level goes and the title takes its place.
    key(Key::Escape);
    step();
    EXPECT_EQ(countOf(LEVEL_TYPE), 0);
    ASSERT_EQ(countOf(TITLE_SCREEN_TYPE), 1);
    step();
    key(Key::Escape);
    // Checked without another step, so the title has to end the game while it handles the key.
    EXPECT_TRUE(game.isGameOver());

    auto* win = new WinScreen(3);
    key(Key::Space);
    step();
    // Space is Start's default key and must leave the win screen untouched, even after a full
    // step; Enter below has to work at once.
    EXPECT_FALSE(win->hasActed());
    key(Key::Enter);
    EXPECT_TRUE(win->hasActed());

    auto* player = new Player();
    player->setPosition(zv::Vector(10.0f, 5.0f)); // clear of the screens left in the world
    key(Key::D);
    step();
    // D is the default key for moving right. Had it still worked, the player would have left 10.0
    // in this step.
    EXPECT_FLOAT_EQ(player->getPosition().x, 10.0f);
    key(Key::L);
    step();
    // One press and one step move the player by 0.2, from 10.0 to 10.2. L is also the default key
    // of the Levels action, but here it has to steer the player.
    EXPECT_FLOAT_EQ(player->getPosition().x, 10.2f);
}

} // namespace
