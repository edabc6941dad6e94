// SPDX-License-Identifier: MIT
#include "SpawnTable.h"

#include "Assert.h"
#include "Camera.h"
#include "Goal.h"
#include "Guard.h"
#include "Player.h"

#include <cstring>

namespace
{

// Builds the table of the kinds of block an entity file may hold, one function to a row, and looks
// rows up in it. The first call of kinds() makes the rows through makeKinds, which has checkTable
// and findFault look them over; later calls get the same table, and find and listKeywords read it
// from there. A row sets only the fields its kind uses, and findFault checks that fields which
// depend on each other are set together.
SpawnKind playerKind()
{
    SpawnKind player;
    player.keyword = PLAYER_TYPE;
    player.spawn = &Player::spawn;
    player.sprite = PLAYER_SPRITE;
    player.steered = true;
    player.exactlyOne = true;
    player.whenMissing = "the level has nobody to steer";
    player.whenSecond = "every player walks with the keys, and the guards watch only the last one";
    return player;
}

// exactlyOne stays false, so findFault asks for no whenSecond; whenMissing alone says that a level
// needs a goal.
SpawnKind goalKind()
{
    SpawnKind goal;
    goal.keyword = GOAL_TYPE;
    goal.spawn = &Goal::spawn;
    goal.sprite = GOAL_SPRITE;
    goal.goal = true;
    goal.whenMissing = "the level cannot be won";
    return goal;
}

SpawnKind guardKind()
{
    SpawnKind guard;
    guard.keyword = GUARD_TYPE;
    guard.spawn = &Guard::spawn;
    // Goes together with pathCapacity: findFault names a row that has one without the other.
    guard.addPathPoint = &Guard::addSpawnedWaypoint;
    guard.pathCapacity = MAX_WAYPOINTS;
    guard.sprite = GUARD_SPRITE;
    // Guards are placed in file order, however their blocks are formed.
    guard.placement = Placement::InFileOrder;
    guard.threat = true;
    guard.worldObjects = 2; // itself and its sight
    return guard;
}

SpawnKind cameraKind()
{
    SpawnKind camera;
    camera.keyword = CAMERA_TYPE;
    camera.spawn = &Camera::spawn;
    camera.settingLine = CAMERA_SWEEP_LINE;
    camera.readSetting = &Camera::readSweep;
    camera.applySetting = &Camera::setSpawnedSweep;
    // From right, through down, to left in four seconds: a camera on a top wall.
    camera.defaultSetting = "sweep 0 3.1415 200";
    camera.sprite = CAMERA_SPRITE;
    camera.threat = true;
    camera.worldObjects = 2; // itself and its sight
    return camera;
}

std::vector<SpawnKind> makeKinds()
{
    // The order here is the order of kinds(), and so of the keywords in listKeywords.
    std::vector<SpawnKind> kinds{playerKind(), goalKind(), guardKind(), cameraKind()};
    static_cast<void>(SpawnTable::checkTable(kinds));
    return kinds;
}

} // namespace

std::string SpawnTable::findFault(const std::vector<SpawnKind>& kinds)
{
    for (size_t k = 0; k < kinds.size(); ++k)
    {
        const SpawnKind& kind = kinds[k];
        // Comes first because the name and the strcmp below read the keyword; the rows before this
        // one have passed this test already.
        if (kind.keyword == nullptr || kind.keyword[0] == '\0')
        {
            return "row " + std::to_string(k) + " has no keyword";
        }
        const std::string name = std::string("the kind \"") + kind.keyword + "\"";
        for (size_t other = 0; other < k; ++other)
        {
            if (std::strcmp(kinds[other].keyword, kind.keyword) == 0)
            {
                return name + " is in the table twice";
            }
        }
        if (kind.spawn == nullptr)
        {
            return name + " has no way to be made";
        }
        if (kind.takesPath() != (kind.pathCapacity > 0))
        {
            return name + " takes a path without room for one, or room without a path";
        }
        // Passes only when all three pointers are set or all three are null. A row with the line
        // and its reader but no applier fails the second comparison.
        if (kind.hasSetting() != (kind.readSetting != nullptr) || kind.hasSetting() != (kind.applySetting != nullptr))
        {
            return name + " has a setting line without its reader and applier, or those without the line";
        }
        if (kind.exactlyOne && (kind.whenMissing == nullptr || kind.whenSecond == nullptr))
        {
            return name + " must be there exactly once but does not say why";
        }
    }
    return std::string();
}

int SpawnTable::checkTable(const std::vector<SpawnKind>& kinds)
{
    const std::string fault = findFault(kinds);
    ZV_ASSERT(fault.empty(), ("the spawn table is not sound: " + fault).c_str());
    return fault.empty() ? 0 : -1;
}

const std::vector<SpawnKind>& SpawnTable::kinds()
{
    // A static local is built once, on the first call, so the pointers find returns stay valid
    // while the program runs.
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

std::string SpawnTable::listWords(const std::vector<std::string>& words)
{
    std::string text;
    for (size_t i = 0; i < words.size(); ++i)
    {
        // Four words a, b, c, d give "a, b, c and d" and two give "a and b". A single word gets
        // nothing before it, since i == 0 is tested first.
        text += (i == 0 ? "" : i + 1 == words.size() ? " and " : ", ") + words[i];
    }
    return text;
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
    return listWords(words);
}
