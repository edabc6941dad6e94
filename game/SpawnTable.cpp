// SPDX-License-Identifier: MIT
#include "SpawnTable.h"

#include "Goal.h"
#include "Guard.h"
#include "Player.h"

namespace
{

// Holds the kinds of block an entity file may contain and answers lookups and message texts from
// them. The table is built on the first call to kinds() and shared from then on, so a row pointer
// from find stays valid while the program runs. Row order matters, since listKeywords names the
// kinds in that order.
std::vector<SpawnKind> makeKinds()
{
    std::vector<SpawnKind> kinds(3);

    // The vector gets its full size first, so these references stay good; growing it while filling
    // rows could leave them dangling.
    SpawnKind& player = kinds[0];
    player.keyword = PLAYER_TYPE;
    player.spawn = &Player::spawn;
    player.steered = true;
    player.exactlyOne = true;
    player.whenMissing = "the level has nobody to steer";
    player.whenSecond = "every player walks with the keys, and the guards watch only the last one";

    SpawnKind& goal = kinds[1];
    goal.keyword = GOAL_TYPE;
    goal.spawn = &Goal::spawn;
    goal.goal = true;
    goal.whenMissing = "the level cannot be won";

    SpawnKind& guard = kinds[2];
    guard.keyword = GUARD_TYPE;
    guard.spawn = &Guard::spawn;
    guard.addPathPoint = &Guard::addSpawnedWaypoint;
    guard.pathCapacity = MAX_WAYPOINTS;
    // Guards are placed in file order, however their blocks are formed.
    guard.placement = Placement::InFileOrder;
    guard.threat = true;
    return kinds;
}

} // namespace

const std::vector<SpawnKind>& SpawnTable::kinds()
{
    static const std::vector<SpawnKind> table = makeKinds();
    return table;
}

const SpawnKind* SpawnTable::find(const std::string& line)
{
    for (const SpawnKind& kind : kinds())
    {
        if (line == kind.keyword)
        {
            return &kind;
        }
    }
    return nullptr;
}

std::string SpawnTable::listKeywords(bool (*which)(const SpawnKind& kind), bool quoted)
{
    const std::string quote = quoted ? "\"" : "";
    std::vector<std::string> words;
    for (const SpawnKind& kind : kinds())
    {
        if (which == nullptr || which(kind))
        {
            words.push_back(quote + kind.keyword + quote);
        }
    }
    std::string text;
    for (size_t i = 0; i < words.size(); ++i)
    {
        // Three words join as "player, goal and guard", two as "player and goal". The test for the
        // first word comes first, so a single word gets no "and".
        text += (i == 0 ? "" : i + 1 == words.size() ? " and " : ", ") + words[i];
    }
    return text;
}
