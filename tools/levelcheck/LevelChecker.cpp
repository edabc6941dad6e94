// SPDX-License-Identifier: MIT
#include "LevelChecker.h"

#include "Camera.h"
#include "Goal.h"
#include "Guard.h"
#include "Level.h"
#include "LevelCheckerShared.h"
#include "LevelFile.h"
#include "LevelStage.h"
#include "LogCapture.h"
#include "ObjectList.h"
#include "PatrolRecorder.h"
#include "Player.h"
#include "Playtester.h"
#include "Recording.h"
#include "ResourceManager.h"
#include "RunPlayer.h"
#include "SpawnTable.h"
#include "TextLineReader.h"
#include "WorldManager.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <numeric>
#include <random>

namespace
{

// The actors' sprites, whose sizes are their collision boxes, under the game's labels.
struct SpriteFile
{
    // The name under which the resource store is asked for the sprite, before and after loading
    // it.
    const char* label;
    // Its name inside the "sprites" folder of the assets folder.
    const char* file;
};
const SpriteFile ACTOR_SPRITES[] = {
    {PLAYER_SPRITE, "player-spr.txt"},  {WALK_SPRITE, "player-walk-spr.txt"}, {GOAL_SPRITE, "goal-spr.txt"},
    {GUARD_SPRITE, "guard-sprite.txt"}, {CAMERA_SPRITE, "camera-spr.txt"},
};

// A spawn in view of a guard within this many steps (a second) leaves the player no chance.
constexpr int32_t SPAWN_GRACE_STEPS = 50;
// More cells between the player and a guard when the engine rejected a plan.
constexpr float WARY_CONTACT_MARGIN = 0.5f;
// Added to the margin the options ask for: with a marginSteps of 5 the second attempt keeps 7
// steps.
constexpr int32_t WARY_EXTRA_STEPS = 2;
// The spawn's own test uses the recorded timing and places exactly.
const SearchMargins EXACT{0, 0.0f};

std::string temporaryLogPath()
{
    // Passing an error code keeps the call from throwing; on a system without a usable temporary
    // folder the log goes to the current one.
    std::error_code error;
    std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error)
    {
        folder = ".";
    }
    // The random number makes it unlikely that two checkers running at once write to the same log.
    return (folder / ("zorvane-levelcheck-" + std::to_string(std::random_device{}()) + ".log")).string();
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
    {
        text += (text.empty() ? "" : " ") + line;
    }
    return text;
}

// A block without a "pos" line has positionLine 0, so its problems point at the line where the
// block starts.
int32_t lineOf(const EntityFileReport::Actor& actor)
{
    return actor.positionLine > 0 ? actor.positionLine : actor.blockLine;
}

} // namespace

// The goals of a staged level, in file order, with the lines that placed them.
std::vector<const EntityFileReport::Actor*> goalsOf(const LevelStage& stage)
{
    // The pointers lead into the stage's own report, so they must not be used after the stage is
    // gone.
    std::vector<const EntityFileReport::Actor*> goals;
    for (const EntityFileReport::Actor& actor : stage.getReport().actors)
    {
        if (actor.kind->goal)
        {
            goals.push_back(&actor);
        }
    }
    return goals;
}

// Keeps the order of the actors. playtest relies on it: the answer at index g of
// findReachableGoals is matched with goals[g].
std::vector<const zv::Object*> objectsOf(const std::vector<const EntityFileReport::Actor*>& actors)
{
    std::vector<const zv::Object*> objects;
    for (const EntityFileReport::Actor* actor : actors)
    {
        objects.push_back(actor->object);
    }
    return objects;
}

// The level's player as the reader recorded it, or null.
const EntityFileReport::Actor* playerOf(const LevelStage& stage)
{
    // Matched by object and not by kind, so in a file with two player blocks the one found is the
    // one the level holds as its player.
    const EntityFileReport::Actor* found = nullptr;
    for (const EntityFileReport::Actor& actor : stage.getReport().actors)
    {
        if (actor.object == stage.getLevel().getPlayer())
        {
            found = &actor;
        }
    }
    return found;
}

std::string withoutTrailingSlashes(std::string folder)
{
    // Stops at one character, so the root folder "/" stays as it is while "levels//" becomes
    // "levels".
    while (folder.size() > 1 && folder.back() == '/')
    {
        folder.pop_back();
    }
    return folder;
}

LevelChecker::LevelChecker(CheckOptions options)
    : m_options(std::move(options)), m_log(std::make_unique<LogCapture>(temporaryLogPath()))
{
}

LevelChecker::~LevelChecker()
{
    // m_started is set when startEngine finds the resource store not yet running; an engine that
    // the program around the checker already had up is left running.
    if (m_started)
    {
        zv::WorldManager::instance().stop();
        zv::ResourceManager::instance().stop();
    }
}

// Makes the log, the world and the sprites ready, in that order, and returns false with a problem
// in the report if the log or a sprite fails. check then stops before it reads a level, since
// without the sprites the collision boxes would have no size to go by.
bool LevelChecker::startEngine(const std::string& assetsFolder, CampaignReport& report)
{
    // What the engine says about a file is heard only through this log, so it is tried out before
    // anything is loaded.
    if (m_log->begin() != 0)
    {
        report.problems.push_back({m_log->getPath(), 0, "the checker cannot write its log file here"});
        return false;
    }
    m_log->end();
    zv::ResourceManager& resources = zv::ResourceManager::instance();
    // A program that runs the engine itself (the game's editor) keeps its store and its world.
    m_started = !resources.isStarted();
    zv::WorldManager::instance().start();
    resources.start();
    bool loaded = true;
    for (const SpriteFile& sprite : ACTOR_SPRITES)
    {
        // A sprite already in the store under its label is kept, whichever folder it came from,
        // and not loaded a second time.
        if (resources.findSprite(sprite.label) != nullptr)
        {
            continue;
        }
        const std::string path = assetsFolder + "/sprites/" + sprite.file;
        m_log->begin();
        resources.loadSprite(path, sprite.label);
        const std::vector<std::string> logged = m_log->end();
        // Whether loading worked is judged by asking the store again; the logged lines serve only
        // to explain a failure.
        if (resources.findSprite(sprite.label) == nullptr)
        {
            report.problems.push_back({path, 0,
                                       std::string("the sprite \"") + sprite.label +
                                           "\" cannot be loaded, and the actors' sizes come from it" +
                                           (logged.empty() ? " (no such file?)" : ": " + joined(logged))});
            // The loop goes on after a failure, so one check names every sprite that cannot be
            // loaded.
            loaded = false;
        }
    }
    return loaded;
}

// Lets the game's own Level read the list, so the checker sees the same names as the game. The
// world is reset before and after, so the lister does not share it with a level.
bool LevelChecker::readList(const std::string& folder, CampaignReport& report, std::vector<std::string>& names)
{
    const std::string listFile = folder + "/" + LIST_FILE;
    resetWorld();
    Level* lister = new Level();
    // The game says a thing about a file once per run; the checker hears it on every check.
    LevelFile::forgetLogged();
    m_log->begin();
    lister->readLevelList(listFile);
    const std::vector<std::string> logged = m_log->end();
    // Copied before the world is reset, after which nothing here relies on lister any more.
    names = lister->getLevelNames();
    resetWorld();
    // Anything the reader logs counts as a failure, even if it came back with some names.
    if (!logged.empty())
    {
        report.problems.push_back({listFile, 0, "cannot be read: " + joined(logged)});
        return false;
    }
    return true;
}

CampaignReport LevelChecker::check(const std::string& folderPath)
{
    CampaignReport report;
    const std::string folder = withoutTrailingSlashes(folderPath);
    report.folder = folder;
    // Without an assets folder in the options the one above the levels is used: for "game/levels"
    // the sprites are looked for in "game/levels/../sprites".
    const std::string assets = m_options.assetsFolder.empty() ? folder + "/.." : m_options.assetsFolder;
    // An early return leaves the report with a problem and no levels, so isClean is false.
    if (!startEngine(assets, report))
    {
        return report;
    }

    std::vector<std::string> names;
    if (!readList(folder, report, names))
    {
        return report;
    }
    const std::string listFile = folder + "/" + LIST_FILE;
    // The whole list is looked over even if only one level is to be checked.
    for (size_t n = 0; n < names.size(); ++n)
    {
        if (names[n].empty())
        {
            const bool last = n + 1 == names.size() && n > 0;
            report.problems.push_back(
                {listFile, static_cast<int32_t>(n + 1),
                 last ? "empty last line: a line feed after the last name adds a level with no name"
                      : "empty level name"});
        }
    }
    // A negative onlyLevel means all levels. With a number past the list the loop below skips each
    // one, and the report ends without levels.
    if (m_options.onlyLevel >= 0 && static_cast<size_t>(m_options.onlyLevel) >= names.size())
    {
        report.problems.push_back({listFile, 0,
                                   "there is no level " + std::to_string(m_options.onlyLevel) + ": the list names " +
                                       std::to_string(names.size())});
    }
    for (size_t n = 0; n < names.size(); ++n)
    {
        if (m_options.onlyLevel >= 0 && static_cast<size_t>(m_options.onlyLevel) != n)
        {
            continue;
        }
        LevelSummary summary;
        summary.number = static_cast<int32_t>(n);
        summary.name = names[n];
        // The files are found by the number and not by the name, so a level with an empty name is
        // checked like the others.
        checkLevel(folder, summary.number, summary);
        report.levels.push_back(summary);
    }
    return report;
}

void LevelChecker::checkLevel(const std::string& folder, int32_t number, LevelSummary& summary)
{
    checkLevelFiles(folder, number, summary);
    // In file order, as an author goes through them.
    std::stable_sort(summary.problems.begin(), summary.problems.end(),
                     [](const Problem& a, const Problem& b)
                     { return a.file != b.file ? a.file < b.file : a.line < b.line; });
}

// Goes from the files to the plan, each stage needing the one before: the layout, its fit in the
// world, the entity file, the guards' tracks and at last the playtest. A stage that fails puts its
// reason in plan.note and returns, with plan.searched still false.
void LevelChecker::checkLevelFiles(const std::string& folder, int32_t number, LevelSummary& summary)
{
    const std::string prefix = folder + "/level" + std::to_string(number);
    const std::string layoutFile = prefix + LAYOUT_SUFFIX;
    const std::string entitiesFile = prefix + ENTITIES_SUFFIX;
    LevelStage stage(prefix, *m_log);
    // The layout reader logs only an unreadable file or a level too large for the world.
    const std::string layoutLog = joined(stage.getLayoutLog());
    // Goes by the wording of the engine's message. If that text changed, an unreadable layout
    // would fall through to the next test and be reported as too large.
    if (layoutLog.find("Unable to open level file") != std::string::npos)
    {
        summary.problems.push_back({layoutFile, 0, "cannot be read: " + layoutLog});
        summary.plan.note = "the layout cannot be read";
        return;
    }
    // Read before the fit is tested, because the message below names the size.
    summary.width = stage.getLevel().getGridWidth();
    summary.height = stage.getLevel().getGridHeight();
    // Any other line in the layout's log counts as a level that does not fit, even if the stage
    // calls itself complete.
    if (!stage.isComplete() || !layoutLog.empty())
    {
        summary.problems.push_back({layoutFile, 0,
                                    "its " + std::to_string(summary.width) + " x " + std::to_string(summary.height) +
                                        " cells and the actors are more than the " + std::to_string(zv::MAX_OBJECTS) +
                                        " objects the game's world holds: the game leaves out the tiles beyond its "
                                        "room, which are then neither drawn nor solid"});
        summary.plan.note = "the level does not fit in the world";
        return;
    }
    if (!stage.getReport().readable)
    {
        summary.problems.push_back({entitiesFile, 0, "cannot be read"});
        summary.plan.note = "the entity file cannot be read";
        return;
    }
    // Comes before the recording, so the spawn, the goal places and the test against walls use the
    // actors as the file placed them.
    checkEntities(stage, entitiesFile, summary);

    PatrolRecorder recorder(stage, entitiesFile);
    recorder.record(summary.problems);
    // 1 is the neutral start for a least common multiple, and also the result if no guard moves.
    int64_t common = 1;
    for (const GuardTrack& track : recorder.getTracks())
    {
        GuardSummary guard;
        guard.keyword = track.keyword;
        guard.repeats = track.repeats;
        guard.blockLine = track.blockLine;
        guard.position = track.positions.front();
        guard.waypoints = track.waypoints;
        // A failed track with more than one waypoint is shown as a patrol even if the recorder did
        // not mark it as one; with its period of 0 the report then says that the patrol does not
        // close.
        guard.patrols = track.patrols || (track.failed && track.waypoints > 1);
        guard.period = track.failed ? 0 : track.period;
        for (const GridCell& cell : track.catchesPastCone)
        {
            guard.catchesPastCone.emplace_back(static_cast<float>(cell.x), static_cast<float>(cell.y));
        }
        summary.guards.push_back(guard);
        // Periods of 60 and 100 steps give 300. A guard without a loop has period 0 and counts as
        // 1, which changes nothing. One failed track makes the result 0, and the test for 0 keeps
        // it there for the guards that follow.
        common = track.failed || common == 0 ? 0 : std::lcm(common, static_cast<int64_t>(std::max(track.period, 1)));
    }
    // A common period too large for 32 bits counts as unknown, and the report then leaves its line
    // out.
    summary.commonPeriod = common > INT32_MAX ? 0 : static_cast<int32_t>(common);
    summary.warnings = recorder.getWarnings();
    // Tested before isLevelEnded, because a goal reached by a guard may still be won by waiting,
    // while any other end leaves no plan to try.
    if (recorder.getGoalReachedStep() > 0)
    {
        waitForTheGuardsWin(prefix, recorder.getGoalReachedStep(), summary);
        return;
    }
    if (recorder.isLevelEnded())
    {
        summary.plan.note = "a guard ends the level by itself";
        return;
    }
    playtest(prefix, entitiesFile, stage, recorder, summary);
}

void LevelChecker::waitForTheGuardsWin(const std::string& prefix, int32_t steps, LevelSummary& summary)
{
    // A guard's walk into a goal wins the level: standing still until then is a plan, if the
    // player is left alone meanwhile.
    summary.plan.searched = true;
    // One stretch with no keys held: a guard that reaches the goal at step 340 gives a wait of 340
    // steps.
    const std::vector<PlanStretch> plan{{{}, steps}};
    // Waiting is only a guess until the engine has run it, since a guard may catch the player
    // first.
    const ReplayResult replayed = Playtester::replay(prefix, *m_log, plan);
    if (replayed.won)
    {
        summary.plan.found = true;
        // The count comes from the run that won, not from the number of steps asked for.
        summary.plan.steps = replayed.steps;
        summary.plan.stretches = plan;
        summary.plan.keys = Playtester::describe(plan);
        summary.plan.moves = replayed.moves;
        summary.plan.digests = replayed.digests;
        return;
    }
    summary.plan.note = "a guard wins the level by itself, but waiting for it does not: " + replayed.note;
}

// Reports what is wrong with the entity file and fills in the players, goals and spawn that the
// report and playtest use later. The blocks come first; the tests on the spawn follow, and stop at
// the first one that fails.
void LevelChecker::checkEntities(const LevelStage& stage, const std::string& entitiesFile, LevelSummary& summary) const
{
    const EntityFileReport& report = stage.getReport();
    const auto problem = [&](int32_t line, const std::string& message) {
        summary.problems.push_back({entitiesFile, line, message});
    };
    for (const EntityFileReport::IgnoredLine& ignored : report.ignored)
    {
        // Blank lines are how authors space out their blocks.
        if (ignored.text.find_first_not_of(" \t") != std::string::npos)
        {
            problem(ignored.line,
                    "ignored (" + ignored.reason + "): \"" + zv::TextLineReader::quoted(ignored.text) + "\"");
        }
    }
    // 0 means that no block was left open, as line numbers start at 1.
    if (report.openBlockLine > 0)
    {
        problem(report.openBlockLine, "this block is never closed with \"end\"");
    }
    const std::vector<SpawnKind>& kinds = SpawnTable::kinds();
    std::vector<int32_t> counts(kinds.size(), 0);
    for (const EntityFileReport::Actor& actor : report.actors)
    {
        const SpawnKind& kind = *actor.kind;
        // The index is the distance from the start of the table, so actor.kind must point into the
        // very vector that kinds() returns; a pointer to a copy of a kind would give a meaningless
        // index.
        const int32_t count = ++counts[static_cast<size_t>(&kind - kinds.data())];
        // The first block of such a kind passes, and each one after it gets a problem at its own
        // line.
        if (kind.exactlyOne && count > 1)
        {
            problem(actor.blockLine, std::string("a second ") + kind.keyword + ": " + kind.whenSecond);
        }
        summary.players += kind.steered ? 1 : 0;
        if (kind.goal)
        {
            ++summary.goals;
            summary.goalPlaces.push_back(actor.object->getPosition());
        }
        if (actor.positionLine == 0)
        {
            problem(actor.blockLine, std::string("this ") + kind.keyword + " has no \"pos\" line, so it stands at " +
                                         formatPoint(actor.object->getPosition()));
        }
    }
    for (size_t k = 0; k < kinds.size(); ++k)
    {
        if (counts[k] == 0 && kinds[k].whenMissing != nullptr)
        {
            problem(0, std::string("no \"") + kinds[k].keyword + "\" block: " + kinds[k].whenMissing);
        }
    }

    const EntityFileReport::Actor* player = playerOf(stage);
    // Without a player there is no place to test; summary.spawn keeps its default and playtest
    // leaves the note "no player".
    if (player == nullptr)
    {
        return;
    }
    const zv::Vector spawn = player->object->getPosition();
    summary.spawn = spawn;
    // The borders themselves still count as inside: in a layout 40 wide, x = 40 passes and 40.1
    // does not. playtest repeats the same test, so the two must change together.
    if (spawn.x < 0.0f || spawn.y < 0.0f || spawn.x > static_cast<float>(summary.width) ||
        spawn.y > static_cast<float>(summary.height))
    {
        problem(lineOf(*player), "the player starts at " + formatPoint(spawn) + ", outside the " +
                                     std::to_string(summary.width) + " x " + std::to_string(summary.height) +
                                     " layout");
        // Outside the layout the test against walls would add nothing to this problem.
        return;
    }
    // Touching counts: a box against a wall cannot slide along it.
    const zv::ObjectList hits = zv::WorldManager::instance().collisionsAt(player->object, spawn);
    for (const zv::Object* hit : hits)
    {
        // Only blocking objects matter here, and the first one found is enough: a spawn in a
        // corner gives one problem, not one for each tile.
        if (hit->getSolidity() == zv::Solidity::Blocking)
        {
            problem(lineOf(*player), "the player starts inside or against " + stage.describe(*hit));
            return;
        }
    }
}

// First come the findings that need no search, a spawn in view and goals that are closed off, so
// they are reported even with playtesting off. Then up to two searches follow, and a plan counts
// only once the engine has won with it.
void LevelChecker::playtest(const std::string& prefix, const std::string& entitiesFile, LevelStage& stage,
                            const PatrolRecorder& recorder, LevelSummary& summary)
{
    const EntityFileReport::Actor* player = playerOf(stage);
    const std::vector<const EntityFileReport::Actor*> goals = goalsOf(stage);
    if (player == nullptr || goals.empty())
    {
        summary.plan.note = player == nullptr ? "no player" : "no goal";
        return;
    }
    const zv::Vector spawn = summary.spawn;
    // checkEntities has already reported this as a problem; here it only keeps the search from
    // starting and gives the reason.
    if (spawn.x < 0.0f || spawn.y < 0.0f || spawn.x > static_cast<float>(summary.width) ||
        spawn.y > static_cast<float>(summary.height))
    {
        summary.plan.note = "the player starts outside the layout";
        return;
    }
    const std::vector<GuardTrack>& tracks = recorder.getTracks();
    Playtester tester(stage.getLevel(), spawn, objectsOf(goals), tracks);
    // Both ends count, so 51 places in time are tested, from step 0 to step 50, with the player
    // standing still.
    for (int32_t step = 0; step <= SPAWN_GRACE_STEPS; ++step)
    {
        const int32_t guard = tester.threatAt(spawn, step, EXACT);
        // The result is the index of the guard in tracks, or a negative number if none threatens
        // the place.
        if (guard >= 0)
        {
            summary.problems.push_back({entitiesFile, lineOf(*player),
                                        "the player is seen or touched on the spawn by the " +
                                            std::string(tracks[static_cast<size_t>(guard)].keyword) + " from line " +
                                            std::to_string(tracks[static_cast<size_t>(guard)].blockLine) +
                                            " within a second of the start"});
            // The first guard to threaten the spawn is enough; later steps would repeat the
            // problem.
            break;
        }
    }
    const std::vector<bool> reachable = tester.findReachableGoals();
    bool anyReachable = false;
    for (size_t g = 0; g < goals.size(); ++g)
    {
        anyReachable = anyReachable || reachable[g];
        // Each closed-off goal is a problem of its own, yet the search still runs as long as one
        // goal can be reached.
        if (!reachable[g])
        {
            summary.problems.push_back({entitiesFile, lineOf(*goals[g]),
                                        "no walk from the spawn (line " + std::to_string(lineOf(*player)) +
                                            ") reaches this goal: walls close it off"});
        }
    }
    for (const GuardTrack& track : tracks)
    {
        // Comes after the goals, so theirs are reported too. A failed track does not tell where
        // the guard will be, so no search can rely on it.
        if (track.failed)
        {
            summary.plan.note = "a guard's patrol goes wrong";
            return;
        }
    }
    if (!anyReachable)
    {
        summary.plan.note = "no goal can be reached";
        return;
    }
    if (!m_options.playtest)
    {
        summary.plan.note = "playtesting is off";
        return;
    }

    // Set only now: each return above leaves it false, and the report then says "not playtested"
    // instead of "no plan found".
    summary.plan.searched = true;
    // With a marginSteps of 5 the attempts use 5 steps with the usual contact margin, then 7 steps
    // with half a cell.
    const SearchMargins margins[] = {{m_options.marginSteps, CONTACT_MARGIN},
                                     {m_options.marginSteps + WARY_EXTRA_STEPS, WARY_CONTACT_MARGIN}};
    SearchResult found = tester.search(margins[0]);
    // The first pass replays the plan already found above; the second searches again with the
    // wider margins before it replays. If the first search found nothing the loop does not run at
    // all, as wider margins would only rule out more places.
    for (size_t attempt = 0; attempt < std::size(margins) && found.found; ++attempt)
    {
        if (attempt > 0)
        {
            // The engine disagreed with the search: once more, keeping farther from the guards.
            LevelStage again(prefix, *m_log);
            // The level and the goals come from the stage loaded for this attempt and must belong
            // together. The tracks are those of the first recording, so the guards are not
            // recorded again.
            Playtester wary(again.getLevel(), spawn, objectsOf(goalsOf(again)), tracks);
            found = wary.search(margins[attempt]);
            // Leaves found.found false, so the note of this search replaces the one about the
            // rejected plan.
            if (!found.found)
            {
                break;
            }
        }
        // The engine has the last word: the search works from recorded tracks, while the replay
        // runs the plan in the game itself.
        const ReplayResult replayed = Playtester::replay(prefix, *m_log, found.plan);
        if (replayed.won)
        {
            summary.plan.found = true;
            summary.plan.steps = replayed.steps;
            summary.plan.stretches = found.plan;
            summary.plan.keys = Playtester::describe(found.plan);
            summary.plan.moves = replayed.moves;
            summary.plan.digests = replayed.digests;
            summary.plan.places = replayed.places;
            return;
        }
        // Kept if this was the last attempt, and replaced if a second plan is rejected too.
        summary.plan.note = "a plan was found (" + Playtester::describe(found.plan) +
                            ") but the engine did not win with it: " + replayed.note;
    }
    // Still true when the engine rejected the last plan, in which case the note from the replay
    // stays.
    if (!found.found)
    {
        summary.plan.note = found.note;
    }
}
