// SPDX-License-Identifier: MIT
#include "PatrolRecorder.h"

#include "LevelStage.h"
#include "ObjectList.h"
#include "SpawnTable.h"
#include "Threat.h"
#include "Tile.h"
#include "WorldManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <utility>

namespace
{

// A standing guard's gaze has turned as far as it will by then.
constexpr int32_t MIN_RECORDED_STEPS = 300;
// Twenty minutes of play: a patrol that has not come round twice by then is reported.
constexpr int32_t MAX_RECORDED_STEPS = 60000;
// Steps a guard may be late at a waypoint before it counts as having missed it.
constexpr int32_t ARRIVAL_SLACK_STEPS = 2;
// Departures from the first waypoint watched for two equal loops in a row.
constexpr size_t MAX_LOOP_DEPARTURES = 6;
// The first step from which a watch that repeats by its settings is recorded as its loop: in step
// 1 its vision source has not yet learned its cell.
constexpr int32_t REPEAT_START = 2;
// Where the players wait while the guards walk: far beyond any guard's sight and reach.
const zv::Vector OUT_OF_THE_WAY(-100000.0f, -100000.0f);

enum class Walk
{
    Waiting,  // not yet left its first waypoint
    Walking,  // on a leg, watched for its arrival
    Closed,   // two equal loops seen
    Standing, // never walks
    Repeats,  // its watch repeats by its settings, every period steps
    Failed,   // went wrong; reported
};

// What the recorder knows of one guard while it walks.
struct Watch
{
    Threat* guard = nullptr; // owned by the world
    const EntityFileReport::Actor* actor = nullptr;
    Walk walk = Walk::Waiting;
    int32_t target = 0;              // the waypoint it was heading for
    int32_t legFrom = 0;             // waypoint
    int32_t legStart = 0;            // step
    double legSteps = 0.0;           // steps the leg should take
    int32_t deadline = 0;            // step by which it must have arrived
    float nearest = 0.0f;            // cells: the closest it came on the worse axis
    zv::Vector nearestOff;           // cells, at that moment
    std::vector<int32_t> departures; // steps at which it left waypoint 0
    int32_t period = 0;              // steps, for Repeats
};

// To a thousandth of a cell: what a level author can act on.
zv::Vector rounded(const zv::Vector& value)
{
    return {std::round(value.x * 1000.0f) / 1000.0f, std::round(value.y * 1000.0f) / 1000.0f};
}

// A waypoint near to that a guard walking from from at speed (cells a step) does reach: on the
// leg's column or row when the leg strays less than a cell from it, a whole number of steps away.
zv::Vector endingPoint(const zv::Vector& from, const zv::Vector& to, float speed)
{
    zv::Vector target = to;
    const zv::Vector leg = to - from;
    if (std::fabs(leg.x) < 1.0f && std::fabs(leg.y) >= 1.0f)
    {
        target.x = from.x;
    }
    else if (std::fabs(leg.y) < 1.0f && std::fabs(leg.x) >= 1.0f)
    {
        target.y = from.y;
    }
    const zv::Vector straight = target - from;
    const float length = std::sqrt(straight.x * straight.x + straight.y * straight.y);
    if (length == 0.0f || speed <= 0.0f)
    {
        return to;
    }
    const float steps = std::max(1.0f, std::round(length / speed));
    const float share = steps * speed / length;
    return rounded(zv::Vector(from.x + straight.x * share, from.y + straight.y * share));
}

int32_t pathLine(const Watch& watch, int32_t waypoint)
{
    const std::vector<int32_t>& lines = watch.actor->pathLines;
    if (waypoint >= 0 && static_cast<size_t>(waypoint) < lines.size())
    {
        return lines[static_cast<size_t>(waypoint)];
    }
    return watch.actor->blockLine;
}

// Whether the box lies inside the layout clear of every wall: a place the player can stand on.
bool isRoomFor(const Level& level, const zv::Box& box)
{
    constexpr float EDGE = 0.01f; // cells: a box against a wall does not overlap it
    const auto first = [](float at) { return static_cast<int32_t>(std::floor(at + EDGE)); };
    const auto last = [](float at) { return static_cast<int32_t>(std::floor(at - EDGE)); };
    const int32_t c0 = first(box.corner.x);
    const int32_t c1 = last(box.corner.x + box.width);
    const int32_t r0 = first(box.corner.y);
    const int32_t r1 = last(box.corner.y + box.height);
    if (c0 < 0 || r0 < 0 || c1 >= level.getGridWidth() || r1 >= level.getGridHeight())
    {
        return false;
    }
    for (int32_t r = r0; r <= r1; ++r)
    {
        for (int32_t c = c0; c <= c1; ++c)
        {
            const Tile* tile = level.tileAt(c, r);
            if (tile != nullptr && tile->isSolid())
            {
                return false;
            }
        }
    }
    return true;
}

std::string guardName(const Watch& watch)
{
    return std::string("the ") + watch.actor->kind->keyword + " from line " + std::to_string(watch.actor->blockLine);
}

// The steps a watch must be recorded for before it can be folded.
int32_t stepsToRecord(const Watch& watch)
{
    return watch.walk == Walk::Repeats ? REPEAT_START + watch.period : 0;
}

// One walk of the guards: the guards being watched, the goals they might walk into, and the step reached.
class PatrolWalk
{
public:
    PatrolWalk(LevelStage& stage, const std::string& entitiesFile, std::vector<GuardTrack>& tracks,
               std::vector<Problem>& problems, std::vector<Problem>& warnings)
        : m_stage(stage), m_entitiesFile(entitiesFile), m_tracks(tracks), m_problems(problems), m_warnings(warnings)
    {
    }

    // Takes the guards and goals of the stage and moves its players out of the guards' way.
    void collectActors();
    bool hasGuards() const { return !m_watches.empty(); }
    // Steps until every patrol has settled or gone wrong, or the level has ended.
    void run();
    void finishTracks();

    int32_t getStep() const { return m_step; }
    bool isLevelEnded() const { return m_levelEnded; }
    int32_t getGoalReachedStep() const { return m_goalReachedStep; }

private:
    bool isSettled() const;
    void report(int32_t line, const std::string& message) { m_problems.push_back({m_entitiesFile, line, message}); }
    // Whether a guard's next move takes it into a goal's contact strip, which ends the level.
    void checkGoalContacts();
    void recordSights(const std::vector<GridCell>& originsBefore);
    // Where the sight test of this step catches a player standing on a cell the cone does not draw.
    void recordCatchesPastCone(size_t g, std::set<std::pair<int32_t, int32_t>>& cells);
    // After the step events: a new leg begun, a loop closed, a waypoint overdue.
    void followWalk(size_t g);
    void startLeg(Watch& watch, int32_t target);
    void reportLoopsUnequal(Watch& watch);
    void reportMissedWaypoint(Watch& watch);
    // After the world's update: where each guard stands, and whether something stopped it.
    void followMoves(const std::vector<zv::Vector>& before);
    void reportUnfinished();

    LevelStage& m_stage;
    const std::string& m_entitiesFile;
    std::vector<GuardTrack>& m_tracks;
    std::vector<Problem>& m_problems;
    std::vector<Problem>& m_warnings;
    std::vector<Watch> m_watches;
    std::vector<std::set<std::pair<int32_t, int32_t>>> m_pastCone; // per guard: (row, column)
    std::vector<const zv::Object*> m_goals;
    std::vector<int32_t> m_goalLines;
    int32_t m_step = 0;
    bool m_levelEnded = false;
    int32_t m_goalReachedStep = 0;
};

void PatrolWalk::collectActors()
{
    for (const EntityFileReport::Actor& actor : m_stage.getReport().actors)
    {
        if (Threat* guard = threatOf(actor))
        {
            Watch watch;
            watch.guard = guard;
            watch.actor = &actor;
            watch.period = guard->getWatchPeriod();
            watch.walk = watch.period > 0                ? Walk::Repeats
                         : guard->getPatrol().length < 2 ? Walk::Standing
                                                         : Walk::Waiting;
            m_watches.push_back(watch);
            GuardTrack track;
            track.keyword = actor.kind->keyword;
            track.blockLine = actor.blockLine;
            track.touchCatches = guard->catchesByContact();
            track.repeats = watch.walk == Walk::Repeats;
            track.box = guard->getBody().getBox();
            track.waypoints = guard->getPatrol().length;
            track.positions.push_back(guard->getBody().getPosition());
            track.sights.emplace_back();
            m_tracks.push_back(track);
            m_pastCone.emplace_back();
        }
        else if (actor.kind->goal)
        {
            m_goals.push_back(actor.object);
            m_goalLines.push_back(actor.positionLine > 0 ? actor.positionLine : actor.blockLine);
        }
        else if (actor.kind->steered)
        {
            actor.object->setPosition(OUT_OF_THE_WAY);
        }
    }
}

bool PatrolWalk::isSettled() const
{
    return std::all_of(m_watches.begin(), m_watches.end(),
                       [&](const Watch& w)
                       { return w.walk != Walk::Waiting && w.walk != Walk::Walking && m_step >= stepsToRecord(w); });
}

void PatrolWalk::run()
{
    while (m_step < MAX_RECORDED_STEPS && !(m_step >= MIN_RECORDED_STEPS && isSettled()))
    {
        ++m_step;
        std::vector<GridCell> originsBefore;
        for (const Watch& watch : m_watches)
        {
            const VisionSource* source = watch.guard->getVisionSource();
            originsBefore.push_back(source != nullptr ? source->getOrigin() : GridCell());
        }
        checkGoalContacts();
        if (m_levelEnded)
        {
            break;
        }

        m_stage.broadcastStep();
        recordSights(originsBefore);
        for (size_t g = 0; g < m_watches.size(); ++g)
        {
            followWalk(g);
        }

        std::vector<zv::Vector> before;
        for (const Watch& watch : m_watches)
        {
            before.push_back(watch.guard->getBody().getPosition());
        }
        m_stage.updateWorld();
        if (m_stage.getLevel().getCountdown() >= 0)
        {
            // Won or lost, the level has cleared its actors: nothing more to watch.
            report(0, "the level ended by itself at step " + std::to_string(m_step) + " while its guards walked");
            m_levelEnded = true;
            break;
        }
        followMoves(before);
    }
    if (!m_levelEnded && m_step == MAX_RECORDED_STEPS)
    {
        reportUnfinished();
    }
}

void PatrolWalk::checkGoalContacts()
{
    for (const Watch& watch : m_watches)
    {
        // A goal reached by a guard wins the level for nobody's effort, and ends it.
        const zv::Vector where = watch.guard->getBody().getPosition() + watch.guard->getBody().getVelocity();
        for (size_t g = 0; g < m_goals.size(); ++g)
        {
            if (watch.guard->getBody().getVelocity() != zv::Vector() &&
                zv::boxesOverlap(watch.guard->getBody().getWorldBoxAt(where), m_goals[g]->getWorldBox()))
            {
                // The game's rule, kept: an author should know, but the level is still won.
                m_warnings.push_back({m_entitiesFile, watch.actor->blockLine,
                                      guardName(watch) + " walks into the contact strip of the goal on line " +
                                          std::to_string(m_goalLines[g]) + " at step " + std::to_string(m_step) +
                                          " and wins the level without the player"});
                m_levelEnded = true;
                m_goalReachedStep = m_step;
            }
        }
    }
}

void PatrolWalk::recordSights(const std::vector<GridCell>& originsBefore)
{
    for (size_t g = 0; g < m_watches.size(); ++g)
    {
        const VisionSource* source = m_watches[g].guard->getVisionSource();
        SightState sight;
        if (source != nullptr)
        {
            sight = {source->getPosition(), source->getFacing(), originsBefore[g], source->getOrigin()};
        }
        m_tracks[g].sights.push_back(sight);
        // A patrol's first loop shows every place its gaze reaches; a standing guard has
        // turned as far as it will by the minimum recorded.
        const Walk walk = m_watches[g].walk;
        if (walk == Walk::Waiting || walk == Walk::Walking ||
            ((walk == Walk::Standing || walk == Walk::Failed) && m_step <= MIN_RECORDED_STEPS) ||
            (walk == Walk::Repeats && m_step < stepsToRecord(m_watches[g])))
        {
            recordCatchesPastCone(g, m_pastCone[g]);
        }
    }
}

void PatrolWalk::recordCatchesPastCone(size_t g, std::set<std::pair<int32_t, int32_t>>& cells)
{
    const VisionSource* source = m_watches[g].guard->getVisionSource();
    Level& level = m_stage.getLevel();
    zv::Object* player = level.getPlayer();
    if (source == nullptr || player == nullptr)
    {
        return;
    }
    const GridCell origin = source->getOrigin();
    const int32_t reach = source->getRange() + 1; // rows; twice as many columns
    for (int32_t y = -reach; y <= reach; ++y)
    {
        for (int32_t x = -2 * reach; x <= 2 * reach; ++x)
        {
            const int32_t column = origin.x + x;
            const int32_t row = origin.y + y;
            const zv::Vector place(static_cast<float>(column), static_cast<float>(row));
            if (source->isShown(x, y) || cells.count({row, column}) != 0 ||
                !isRoomFor(level, player->getBox().movedBy(place)))
            {
                continue;
            }
            // Asked of the place: the player himself stays out of the guards' way.
            if (source->seesPlayerAt(place))
            {
                cells.insert({row, column});
            }
        }
    }
}

void PatrolWalk::followWalk(size_t g)
{
    Watch& watch = m_watches[g];
    const int32_t target = watch.guard->getPatrol().target;
    if (watch.walk == Walk::Waiting && target == watch.target)
    {
        // Patrols start only on the first waypoint: this guard will stand here for good.
        const zv::Vector first = watch.guard->getPatrol().waypoints[0];
        report(watch.actor->positionLine > 0 ? watch.actor->positionLine : watch.actor->blockLine,
               guardName(watch) + " stands at " + formatPoint(watch.guard->getBody().getPosition()) +
                   ", not on its first waypoint " + formatPoint(first) + " (line " +
                   std::to_string(pathLine(watch, 0)) + "), so it never starts its patrol");
        watch.walk = Walk::Standing;
    }
    else if (target != watch.target && (watch.walk == Walk::Waiting || watch.walk == Walk::Walking))
    {
        if (watch.target == 0)
        {
            watch.departures.push_back(m_step);
        }
        const std::vector<int32_t>& d = watch.departures;
        const size_t n = d.size();
        if (n >= 3 && d[n - 1] - d[n - 2] == d[n - 2] - d[n - 3])
        {
            watch.walk = Walk::Closed;
            m_tracks[g].loopStart = d[n - 2];
            m_tracks[g].period = d[n - 1] - d[n - 2];
        }
        else if (n == MAX_LOOP_DEPARTURES)
        {
            reportLoopsUnequal(watch);
        }
        else
        {
            startLeg(watch, target);
        }
        watch.target = target;
    }
    else if (target != watch.target && watch.walk == Walk::Closed)
    {
        watch.target = target;
    }
    else if (watch.walk == Walk::Walking && m_step > watch.deadline)
    {
        reportMissedWaypoint(watch);
    }
}

void PatrolWalk::startLeg(Watch& watch, int32_t target)
{
    const zv::Vector leg = watch.guard->getPatrol().waypoints[static_cast<size_t>(target)] -
                           watch.guard->getPatrol().waypoints[static_cast<size_t>(watch.target)];
    const float speed = watch.guard->getBody().getSpeed();
    watch.walk = Walk::Walking;
    watch.legFrom = watch.target;
    watch.legStart = m_step;
    watch.legSteps = speed > 0.0f ? leg.getMagnitude() / speed : 0.0;
    watch.deadline = m_step + static_cast<int32_t>(std::ceil(watch.legSteps - 1e-3)) + ARRIVAL_SLACK_STEPS;
    watch.nearest = std::numeric_limits<float>::max();
}

void PatrolWalk::reportLoopsUnequal(Watch& watch)
{
    const std::vector<int32_t>& d = watch.departures;
    std::string periods;
    for (size_t k = 1; k < d.size(); ++k)
    {
        periods += (k > 1 ? ", " : "") + std::to_string(d[k] - d[k - 1]);
    }
    report(watch.actor->blockLine, guardName(watch) + " takes a different time for each loop (" + periods +
                                       " steps): its patrol does not settle");
    watch.walk = Walk::Failed;
}

void PatrolWalk::reportMissedWaypoint(Watch& watch)
{
    const zv::Vector from = watch.guard->getPatrol().waypoints[static_cast<size_t>(watch.legFrom)];
    const zv::Vector to = watch.guard->getPatrol().waypoints[static_cast<size_t>(watch.target)];
    const zv::Vector leg = to - from;
    std::string why = "its leg from " + formatPoint(from) + " (line " + std::to_string(pathLine(watch, watch.legFrom)) +
                      ") takes " + formatNumber(watch.legSteps) + " steps of " +
                      formatNumber(watch.guard->getBody().getSpeed()) + " cells";
    if (leg.x != 0.0f && leg.y != 0.0f)
    {
        why += ", and on a slanting leg both coordinates must come within 0.1 of the waypoint at the same step";
    }
    const zv::Vector ending = endingPoint(from, to, watch.guard->getBody().getSpeed());
    const std::string fix =
        ending == to ? std::string() : "; a waypoint at " + formatPoint(ending) + " would end the leg";
    report(pathLine(watch, watch.target), guardName(watch) + " misses this waypoint " + formatPoint(to) +
                                              " and walks on for ever: " + why + "; the nearest it comes is " +
                                              formatPoint(rounded(watch.nearestOff)) +
                                              " off, too far to count as there" + fix);
    watch.walk = Walk::Failed;
}

void PatrolWalk::followMoves(const std::vector<zv::Vector>& before)
{
    for (size_t g = 0; g < m_watches.size(); ++g)
    {
        Watch& watch = m_watches[g];
        const zv::Vector& now = watch.guard->getBody().getPosition();
        m_tracks[g].positions.push_back(now);
        // A closed loop is still watched for bumps: another guard may get in its way later.
        if (watch.walk != Walk::Walking && watch.walk != Walk::Closed)
        {
            continue;
        }
        const zv::Vector to = watch.guard->getPatrol().waypoints[static_cast<size_t>(watch.target)];
        const zv::Vector off(std::fabs(now.x - to.x), std::fabs(now.y - to.y));
        if (std::max(off.x, off.y) < watch.nearest)
        {
            watch.nearest = std::max(off.x, off.y);
            watch.nearestOff = off;
        }
        const zv::Vector velocity = watch.guard->getBody().getVelocity();
        if (velocity != zv::Vector() && now == before[g])
        {
            std::string blocker = "something";
            const zv::ObjectList hits =
                zv::WorldManager::instance().collisionsAt(&watch.guard->getBody(), now + velocity);
            for (const zv::Object* hit : hits)
            {
                if (hit->getSolidity() == zv::Solidity::Blocking)
                {
                    blocker = m_stage.describe(*hit);
                    break;
                }
            }
            report(pathLine(watch, watch.target), guardName(watch) + " is stopped at " + formatPoint(rounded(now)) +
                                                      " by " + blocker + " on its way to this waypoint " +
                                                      formatPoint(to));
            watch.walk = Walk::Failed;
        }
    }
}

void PatrolWalk::reportUnfinished()
{
    for (Watch& watch : m_watches)
    {
        if (watch.walk == Walk::Waiting || watch.walk == Walk::Walking)
        {
            report(watch.actor->blockLine, guardName(watch) + " has not walked its patrol twice in " +
                                               std::to_string(MAX_RECORDED_STEPS) + " steps");
            watch.walk = Walk::Failed;
        }
    }
}

void PatrolWalk::finishTracks()
{
    for (size_t g = 0; g < m_watches.size(); ++g)
    {
        GuardTrack& track = m_tracks[g];
        if (track.sights.size() > 1)
        {
            track.sights[0] = track.sights[1];
        }
        track.patrols = m_watches[g].walk == Walk::Closed;
        track.failed = m_watches[g].walk == Walk::Failed || m_levelEnded;
        if (m_watches[g].walk == Walk::Standing)
        {
            track.loopStart = static_cast<int32_t>(track.positions.size()) - 1;
            track.period = 1;
        }
        else if (m_watches[g].walk == Walk::Repeats)
        {
            track.loopStart = REPEAT_START;
            track.period = m_watches[g].period;
        }
        for (const auto& [row, column] : m_pastCone[g])
        {
            track.catchesPastCone.push_back({column, row});
        }
    }
}

} // namespace

PatrolRecorder::PatrolRecorder(LevelStage& stage, std::string entitiesFile)
    : m_stage(stage), m_entitiesFile(std::move(entitiesFile))
{
}

void PatrolRecorder::record(std::vector<Problem>& problems)
{
    PatrolWalk recording(m_stage, m_entitiesFile, m_tracks, problems, m_warnings);
    recording.collectActors();
    if (!recording.hasGuards())
    {
        return;
    }
    recording.run();
    m_recordedSteps = recording.getStep();
    m_levelEnded = recording.isLevelEnded();
    m_goalReachedStep = recording.getGoalReachedStep();
    recording.finishTracks();
}
