// SPDX-License-Identifier: MIT
#include "PatrolRecorder.h"

#include "Guard.h"
#include "LevelStage.h"
#include "ObjectList.h"
#include "SpawnTable.h"
#include "WorldManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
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
// Where the players wait while the guards walk: far beyond any guard's sight and reach.
const zv::Vector OUT_OF_THE_WAY(-100000.0f, -100000.0f);

enum class Walk
{
    Waiting,  // not yet left its first waypoint
    Walking,  // on a leg, watched for its arrival
    Closed,   // two equal loops seen
    Standing, // never walks
    Failed,   // went wrong; reported
};

// What the recorder knows of one guard while it walks.
struct Watch
{
    Guard* guard = nullptr; // owned by the world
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
};

// To a thousandth of a cell: what a level author can act on.
zv::Vector rounded(const zv::Vector& value)
{
    return {std::round(value.x * 1000.0f) / 1000.0f, std::round(value.y * 1000.0f) / 1000.0f};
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

std::string guardName(const Watch& watch)
{
    return "the guard from line " + std::to_string(watch.actor->blockLine);
}

} // namespace

int32_t GuardTrack::recordedStep(int32_t step) const
{
    const int32_t last = static_cast<int32_t>(positions.size()) - 1;
    if (step < 0)
    {
        return 0;
    }
    if (period < 1 || step < loopStart + period)
    {
        return std::min(step, last);
    }
    return loopStart + (step - loopStart) % period;
}

PatrolRecorder::PatrolRecorder(LevelStage& stage, std::string entitiesFile)
    : m_stage(stage), m_entitiesFile(std::move(entitiesFile))
{
}

void PatrolRecorder::record(std::vector<Problem>& problems)
{
    Level& level = m_stage.getLevel();
    std::vector<Watch> watches;
    std::vector<const zv::Object*> goals;
    std::vector<int32_t> goalLines;
    for (const EntityFileReport::Actor& actor : m_stage.getReport().actors)
    {
        if (Guard* guard = threatOf(actor))
        {
            Watch watch;
            watch.guard = guard;
            watch.actor = &actor;
            watch.walk = guard->getPathLength() < 2 ? Walk::Standing : Walk::Waiting;
            watches.push_back(watch);
            GuardTrack track;
            track.blockLine = actor.blockLine;
            track.box = guard->getBox();
            track.waypoints = guard->getPathLength();
            track.positions.push_back(guard->getPosition());
            track.sights.emplace_back();
            m_tracks.push_back(track);
        }
        else if (actor.kind->goal)
        {
            goals.push_back(actor.object);
            goalLines.push_back(actor.positionLine > 0 ? actor.positionLine : actor.blockLine);
        }
        else if (actor.kind->steered)
        {
            actor.object->setPosition(OUT_OF_THE_WAY);
        }
    }
    const auto report = [&](int32_t line, const std::string& message) {
        problems.push_back({m_entitiesFile, line, message});
    };

    if (watches.empty())
    {
        return;
    }
    int32_t step = 0;
    const auto settled = [&]()
    {
        return std::all_of(watches.begin(), watches.end(),
                           [](const Watch& w) { return w.walk != Walk::Waiting && w.walk != Walk::Walking; });
    };
    while (step < MAX_RECORDED_STEPS && !(step >= MIN_RECORDED_STEPS && settled()))
    {
        ++step;
        std::vector<GridCell> originsBefore;
        for (const Watch& watch : watches)
        {
            const VisionSource* source = watch.guard->getVisionSource();
            originsBefore.push_back(source != nullptr ? source->getOrigin() : GridCell());
            // A goal reached by a guard wins the level for nobody's effort, and ends it.
            const zv::Vector where = watch.guard->getPosition() + watch.guard->getVelocity();
            for (size_t g = 0; g < goals.size(); ++g)
            {
                if (watch.guard->getVelocity() != zv::Vector() &&
                    zv::boxesOverlap(watch.guard->getWorldBoxAt(where), goals[g]->getWorldBox()))
                {
                    report(watch.actor->blockLine, guardName(watch) +
                                                       " walks into the contact strip of the goal on line " +
                                                       std::to_string(goalLines[g]) + " at step " +
                                                       std::to_string(step) + " and wins the level without the player");
                    m_levelEnded = true;
                }
            }
        }
        if (m_levelEnded)
        {
            break;
        }

        m_stage.broadcastStep();
        for (size_t g = 0; g < watches.size(); ++g)
        {
            Watch& watch = watches[g];
            const VisionSource* source = watch.guard->getVisionSource();
            SightState sight;
            if (source != nullptr)
            {
                sight = {source->getPosition(), source->getFacing(), originsBefore[g], source->getOrigin()};
            }
            m_tracks[g].sights.push_back(sight);

            const int32_t target = watch.guard->getTargetWaypoint();
            if (watch.walk == Walk::Waiting && target == watch.target)
            {
                // Patrols start only on the first waypoint: this guard will stand here for good.
                const zv::Vector first = watch.guard->getPath()[0];
                report(watch.actor->positionLine > 0 ? watch.actor->positionLine : watch.actor->blockLine,
                       guardName(watch) + " stands at " + formatPoint(watch.guard->getPosition()) +
                           ", not on its first waypoint " + formatPoint(first) + " (line " +
                           std::to_string(pathLine(watch, 0)) + "), so it never starts its patrol");
                watch.walk = Walk::Standing;
            }
            else if (target != watch.target && (watch.walk == Walk::Waiting || watch.walk == Walk::Walking))
            {
                if (watch.target == 0)
                {
                    watch.departures.push_back(step);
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
                    std::string periods;
                    for (size_t k = 1; k < n; ++k)
                    {
                        periods += (k > 1 ? ", " : "") + std::to_string(d[k] - d[k - 1]);
                    }
                    report(watch.actor->blockLine, guardName(watch) + " takes a different time for each loop (" +
                                                       periods + " steps): its patrol does not settle");
                    watch.walk = Walk::Failed;
                }
                else
                {
                    const zv::Vector leg = watch.guard->getPath()[static_cast<size_t>(target)] -
                                           watch.guard->getPath()[static_cast<size_t>(watch.target)];
                    const float speed = watch.guard->getSpeed();
                    watch.walk = Walk::Walking;
                    watch.legFrom = watch.target;
                    watch.legStart = step;
                    watch.legSteps = speed > 0.0f ? leg.getMagnitude() / speed : 0.0;
                    watch.deadline =
                        step + static_cast<int32_t>(std::ceil(watch.legSteps - 1e-3)) + ARRIVAL_SLACK_STEPS;
                    watch.nearest = std::numeric_limits<float>::max();
                }
                watch.target = target;
            }
            else if (target != watch.target && watch.walk == Walk::Closed)
            {
                watch.target = target;
            }
            else if (watch.walk == Walk::Walking && step > watch.deadline)
            {
                const zv::Vector from = watch.guard->getPath()[static_cast<size_t>(watch.legFrom)];
                const zv::Vector to = watch.guard->getPath()[static_cast<size_t>(watch.target)];
                const zv::Vector leg = to - from;
                std::string why = "its leg from " + formatPoint(from) + " (line " +
                                  std::to_string(pathLine(watch, watch.legFrom)) + ") takes " +
                                  formatNumber(watch.legSteps) + " steps of " + formatNumber(watch.guard->getSpeed()) +
                                  " cells";
                if (leg.x != 0.0f && leg.y != 0.0f)
                {
                    why += ", and on a slanting leg both coordinates must come within 0.1 of the waypoint at the same "
                           "step";
                }
                report(pathLine(watch, watch.target),
                       guardName(watch) + " misses this waypoint " + formatPoint(to) +
                           " and walks on for ever: " + why + "; the nearest it comes is " +
                           formatPoint(rounded(watch.nearestOff)) + " off, too far to count as there");
                watch.walk = Walk::Failed;
            }
        }

        std::vector<zv::Vector> before;
        for (const Watch& watch : watches)
        {
            before.push_back(watch.guard->getPosition());
        }
        m_stage.updateWorld();
        if (level.getCountdown() >= 0)
        {
            // Won or lost, the level has cleared its actors: nothing more to watch.
            report(0, "the level ended by itself at step " + std::to_string(step) + " while its guards walked");
            m_levelEnded = true;
            break;
        }
        for (size_t g = 0; g < watches.size(); ++g)
        {
            Watch& watch = watches[g];
            const zv::Vector& now = watch.guard->getPosition();
            m_tracks[g].positions.push_back(now);
            // A closed loop is still watched for bumps: another guard may get in its way later.
            if (watch.walk != Walk::Walking && watch.walk != Walk::Closed)
            {
                continue;
            }
            const zv::Vector to = watch.guard->getPath()[static_cast<size_t>(watch.target)];
            const zv::Vector off(std::fabs(now.x - to.x), std::fabs(now.y - to.y));
            if (std::max(off.x, off.y) < watch.nearest)
            {
                watch.nearest = std::max(off.x, off.y);
                watch.nearestOff = off;
            }
            const zv::Vector velocity = watch.guard->getVelocity();
            if (velocity != zv::Vector() && now == before[g])
            {
                std::string blocker = "something";
                const zv::ObjectList hits = zv::WorldManager::instance().collisionsAt(watch.guard, now + velocity);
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

    if (!m_levelEnded && step == MAX_RECORDED_STEPS)
    {
        for (Watch& watch : watches)
        {
            if (watch.walk == Walk::Waiting || watch.walk == Walk::Walking)
            {
                report(watch.actor->blockLine, guardName(watch) + " has not walked its patrol twice in " +
                                                   std::to_string(MAX_RECORDED_STEPS) + " steps");
                watch.walk = Walk::Failed;
            }
        }
    }
    m_recordedSteps = step;
    for (size_t g = 0; g < watches.size(); ++g)
    {
        GuardTrack& track = m_tracks[g];
        if (track.sights.size() > 1)
        {
            track.sights[0] = track.sights[1];
        }
        track.patrols = watches[g].walk == Walk::Closed;
        track.failed = watches[g].walk == Walk::Failed || m_levelEnded;
        if (watches[g].walk == Walk::Standing)
        {
            track.loopStart = static_cast<int32_t>(track.positions.size()) - 1;
            track.period = 1;
        }
    }
}
