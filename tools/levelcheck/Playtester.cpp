// SPDX-License-Identifier: MIT
#include "Playtester.h"

#include "CampaignReport.h"
#include "EventStep.h"
#include "Key.h"
#include "Level.h"
#include "LevelStage.h"
#include "Player.h"
#include "RunPlayer.h"
#include "SpawnTable.h"
#include "Threat.h"
#include "WorldManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>

namespace
{

// Search limits: lattice points times time phases marked, and moves kept for the plan.
constexpr size_t MAX_STATES = 40000000;
// Each node takes nine bytes over three vectors, so eight million come to about 72 MB before spare
// capacity. The count also stays far inside int32_t, in which parents are stored.
constexpr size_t MAX_NODES = 8000000;
// Steps the replay goes on holding the last keys, for sums of float steps that arrive late.
constexpr int32_t REPLAY_SLACK_STEPS = 5;
constexpr double STEPS_PER_SECOND = 50.0;
// The offsets at which a sight test is tried: the place itself here, and one fine step along
// either axis as well in the list below, since a step covers 0.2 cells across or 0.1 down.
const std::vector<zv::Vector> HERE{{0.0f, 0.0f}};
const std::vector<zv::Vector> NEAR_PLACES{{0.0f, 0.0f}, {0.2f, 0.0f}, {-0.2f, 0.0f}, {0.0f, 0.1f}, {0.0f, -0.1f}};

// The moves: a wait, then across, up or down, and the slants, in fine steps per step.
constexpr int32_t MOVES = 9;
// Read in pairs with the table below: move 5 is (1, 1), which is D and S held together. Move 0
// must stay the wait, because the wall tables skip it and the search treats it as never blocked.
constexpr int32_t LATTICE_ACROSS[MOVES] = {0, 1, -1, 0, 0, 1, -1, 1, -1};
constexpr int32_t LATTICE_DOWN[MOVES] = {0, 0, 0, 1, -1, 1, 1, -1, -1};

// The key across always comes before the key up or down, so equal moves give equal lists and
// describe() can merge stretches by comparing them. A wait gives an empty list.
std::vector<int32_t> keysOf(int32_t move)
{
    std::vector<int32_t> keys;
    if (LATTICE_ACROSS[move] > 0)
    {
        keys.push_back(zv::Key::D);
    }
    else if (LATTICE_ACROSS[move] < 0)
    {
        keys.push_back(zv::Key::A);
    }
    if (LATTICE_DOWN[move] > 0)
    {
        keys.push_back(zv::Key::S);
    }
    else if (LATTICE_DOWN[move] < 0)
    {
        keys.push_back(zv::Key::W);
    }
    return keys;
}

std::string keyName(int32_t key)
{
    switch (key)
    {
    case zv::Key::A:
        return "A";
    case zv::Key::D:
        return "D";
    case zv::Key::S:
        return "S";
    case zv::Key::W:
        return "W";
    default:
        return "key " + std::to_string(key);
    }
}

} // namespace

// Keeps one probe per origin cell and shares it between guards and steps, so a caller must set
// position and facing before each test: the probe still holds those of the last one.
VisionSource* Playtester::probeAt(const GridCell& origin)
{
    const std::pair<int32_t, int32_t> key(origin.x, origin.y);
    const auto found = m_probes.find(key);
    if (found != m_probes.end())
    {
        return found->second;
    }
    // A source takes its origin from where it stands at its step; it keeps that origin while
    // it is moved to each recorded sight position.
    auto* probe = new VisionSource(&m_level);
    probe->setRange(VISION_RANGE);
    probe->setSolidity(zv::Solidity::Ghost);
    probe->setPosition(zv::Vector(static_cast<float>(origin.x), static_cast<float>(origin.y)));
    probe->handleEvent(zv::EventStep());
    m_probes.emplace(key, probe);
    return probe;
}

// Where is the player's place once the given step is over. The result is an index into m_tracks,
// so 0 is a catch and callers must compare with >= 0.
int32_t Playtester::threatAt(const zv::Vector& where, int32_t step, const SearchMargins& margins)
{
    if (m_player == nullptr)
    {
        return -1;
    }
    const zv::Box body = grown(m_playerBox.movedBy(where), margins.contact);
    // The guards that cannot reach the place are left out; the rest are tried in order as all
    // would be, so the answer is the first guard that sees or touches the player.
    const std::vector<int32_t>* near = guardsNear(where, margins.contact);
    // Null means that the guards could not be narrowed down, not that nobody is near. An empty
    // list is the case where no guard can reach the place, and it falls through to -1.
    if (near == nullptr)
    {
        for (size_t g = 0; g < m_tracks.size(); ++g)
        {
            if (threatens(g, where, body, step, margins))
            {
                return static_cast<int32_t>(g);
            }
        }
        return -1;
    }
    for (const int32_t g : *near)
    {
        if (threatens(static_cast<size_t>(g), where, body, step, margins))
        {
            return g;
        }
    }
    return -1;
}

// Tries contact first, then sight, each over a window of steps around the given one. For step 10
// and a margin of 1, contact looks at steps 9 to 11 and sight at 10 to 12; with a margin of 0,
// contact still looks at 9 to 11 but sight only at 11.
bool Playtester::threatens(size_t g, const zv::Vector& where, const zv::Box& body, int32_t step,
                           const SearchMargins& margins)
{
    const GuardTrack& track = m_tracks[g];
    // Steps that fold onto a recorded step already tried (a standing guard's, the track's last)
    // would give the same answer again, and so would a second origin equal to the first.
    int32_t tried = -1;
    // Both move in the next update, in either order: the guard's place before and after counts.
    // A threat that catches by sight alone stands among the walls instead.
    const int32_t reach = std::max(margins.steps, 1);
    // The window is cut off at 0, the loaded level, which has a recorded position. The sight loop
    // further down starts at 1 instead, because no sight test ran before the first step.
    for (int32_t at = std::max(step - reach, 0); track.touchCatches && at <= step + reach; ++at)
    {
        // With a loop from step 20 and a period of 8, step 27 is read as recorded and step 30 as
        // 20 + 10 % 8 = 22. For a guard with period 1 and loop start 0, the whole window folds
        // onto step 0 and is tested once.
        const int32_t recorded = track.recordedStep(at);
        if (recorded != tried &&
            zv::boxesOverlap(body, track.box.movedBy(track.positions[static_cast<size_t>(recorded)])))
        {
            return true;
        }
        tried = recorded;
    }
    // The player's place after a step is what the guards look at in the next.
    tried = -1;
    for (int32_t at = std::max(step + 1 - margins.steps, 1); at <= step + 1 + margins.steps; ++at)
    {
        const int32_t recorded = track.recordedStep(at);
        if (recorded == tried)
        {
            continue;
        }
        tried = recorded;
        const SightState& sight = track.sights[static_cast<size_t>(recorded)];
        const GridCell origins[] = {sight.originBefore, sight.originAfter};
        // The recording does not tell which of the two cells the guard's test used, so a sighting
        // from either one counts.
        const int32_t distinct = sight.originAfter == sight.originBefore ? 1 : 2;
        for (int32_t k = 0; k < distinct; ++k)
        {
            const GridCell& origin = origins[k];
            // Leaving here also avoids making a probe for a cell that no tested place comes near.
            if (std::fabs(where.x - static_cast<float>(origin.x)) > SIGHT_REACH_ACROSS ||
                std::fabs(where.y - static_cast<float>(origin.y)) > SIGHT_REACH_DOWN)
            {
                continue;
            }
            VisionSource* probe = probeAt(origin);
            probe->setPosition(sight.from);
            probe->setFacing(sight.facing);
            // Beyond the least margin, a step of the player's either way counts too: a key
            // pressed a frame early or late leaves him that far off where the plan has him.
            for (const zv::Vector& off : margins.steps > 1 ? NEAR_PLACES : HERE)
            {
                if (probe->seesPlayerAt(where + off))
                {
                    return true;
                }
            }
        }
    }
    return false;
}

// A flood fill over the fine lattice without time or guards. A goal missed here is cut off by the
// walls, whatever the guards do.
std::vector<bool> Playtester::findReachableGoals() const
{
    std::vector<bool> reachable(m_goalBoxes.size(), false);
    if (m_fineColumns == 0 || m_fineRows == 0)
    {
        return reachable;
    }
    std::vector<uint8_t> seen(m_free.size(), 0);
    std::vector<std::pair<int32_t, int32_t>> queue{{0, 0}};
    // Points are counted from the spawn and may be negative, so both minimums are subtracted to
    // get an index. With minimums of -3 across and -2 down and 10 columns, the spawn is at 2 * 10
    // + 3 = 23.
    seen[static_cast<size_t>(-m_bMin) * static_cast<size_t>(m_fineColumns) + static_cast<size_t>(-m_aMin)] = 1;
    uint32_t reached = 0;
    for (size_t head = 0; head < queue.size(); ++head)
    {
        // The pair is copied, not referenced: emplace_back below may move the queue's storage
        // while a and b are still in use.
        const auto [a, b] = queue[head];
        for (int32_t move = 1; move < MOVES; ++move)
        {
            const int32_t da = LATTICE_ACROSS[move];
            const int32_t db = LATTICE_DOWN[move];
            if (!canStep(a, b, da, db))
            {
                continue;
            }
            reached |= goalsAt(a + da, b + db);
            const size_t index = static_cast<size_t>(b + db - m_bMin) * static_cast<size_t>(m_fineColumns) +
                                 static_cast<size_t>(a + da - m_aMin);
            if (seen[index] == 0)
            {
                seen[index] = 1;
                queue.emplace_back(a + da, b + db);
            }
        }
    }
    for (size_t g = 0; g < reachable.size(); ++g)
    {
        // Goals from number 31 on all read the top bit, so they are reported together. The cap
        // also keeps the shift below 32, where it would be undefined.
        reachable[g] = (reached & (1u << std::min<size_t>(g, 31))) != 0;
    }
    return reachable;
}

// With settle 10 and period 4, moves 10 to 13 keep their number, 14 becomes 10 again and 17
// becomes 13. Under a horizon nothing folds, so the caller must not go past the last phase.
int64_t TimeFolding::phaseOf(int64_t move) const
{
    if (horizon || move < settle)
    {
        return move;
    }
    return settle + (move - settle) % period;
}

TimeFolding Playtester::foldTime(const SearchMargins& margins, size_t points) const
{
    // Time as moves since the start. Once every guard walks its last recorded loop, states a
    // common period apart look alike; before that each move's time is a state of its own.
    TimeFolding time;
    // Starting from the steps of one move makes the common period a whole number of moves: a guard
    // with a period of 8 steps gives 40 steps, or 8 moves.
    int64_t periodSteps = STEPS_PER_MOVE;
    for (const GuardTrack& track : m_tracks)
    {
        // A loop from step 20 with period 30 and a margin of 1 gives 53 steps, rounded up to 11
        // moves. By then even the earlier steps that the margins look back to lie within the loop.
        const int64_t steps = track.loopStart + track.period + margins.steps + 2;
        time.settle = std::max(time.settle, (steps + STEPS_PER_MOVE - 1) / STEPS_PER_MOVE);
        // A period of 0 is raised to 1, as it would turn the common multiple into 0 and phaseOf()
        // would divide by it.
        periodSteps = std::lcm(periodSteps, static_cast<int64_t>(std::max(track.period, 1)));
        // Periods without common factors multiply quickly, so the product is capped before the
        // next one can overflow. A capped period is no true common period, but it is so long that
        // the test below then chooses the horizon.
        periodSteps = std::min<int64_t>(periodSteps, static_cast<int64_t>(MAX_STATES) * STEPS_PER_MOVE);
    }
    time.period = periodSteps / STEPS_PER_MOVE;
    time.phases = time.settle + time.period;
    // Compared as doubles because the product of phases and points could overflow an integer.
    if (static_cast<double>(time.phases) * static_cast<double>(points) > static_cast<double>(MAX_STATES))
    {
        time.horizon = true;
        // With 20000 lattice points, 2000 phases remain, which is 10000 steps or 200 seconds of
        // play.
        time.phases = std::max<int64_t>(1, static_cast<int64_t>(MAX_STATES / points));
    }
    return time;
}

// Walls and goals do not change with time, so this is worked out once per search, and only the
// guards are tested for each state.
std::vector<int8_t> Playtester::findMoveEnds(const SearchGrid& grid) const
{
    // What the walls allow: per lattice point and move, -1 when a step is blocked, else the step
    // (1 to 5) at which a goal is touched, or 0.
    std::vector<int8_t> moveEnds(grid.points() * MOVES, 0);
    for (int32_t j = 0; j < grid.rows; ++j)
    {
        for (int32_t i = 0; i < grid.columns; ++i)
        {
            const int32_t a = FINE_PER_MOVE * (i + grid.iMin);
            const int32_t b = FINE_PER_MOVE * (j + grid.jMin);
            const size_t point = static_cast<size_t>(j) * static_cast<size_t>(grid.columns) + static_cast<size_t>(i);
            for (int32_t move = 1; move < MOVES; ++move)
            {
                int8_t end = 0;
                // Stops at the first wall or goal, whichever comes first: a goal touched at step 3
                // counts even if a wall would block step 4.
                for (int32_t k = 1; k <= STEPS_PER_MOVE && end == 0; ++k)
                {
                    const int32_t fromA = a + (k - 1) * LATTICE_ACROSS[move];
                    const int32_t fromB = b + (k - 1) * LATTICE_DOWN[move];
                    if (!canStep(fromA, fromB, LATTICE_ACROSS[move], LATTICE_DOWN[move]))
                    {
                        end = -1;
                    }
                    else if (goalsAt(fromA + LATTICE_ACROSS[move], fromB + LATTICE_DOWN[move]) != 0)
                    {
                        end = static_cast<int8_t>(k);
                    }
                }
                moveEnds[point * MOVES + static_cast<size_t>(move)] = end;
            }
        }
    }
    return moveEnds;
}

// A wait is tested too, since the guards move on while the player stands. The step number goes on
// from the moves before: step 1 of move 7 is step 36 of the level.
bool Playtester::isMoveSafe(int32_t a, int32_t b, int32_t m, int32_t steps, int64_t move, const SearchMargins& margins)
{
    for (int32_t k = 1; k <= steps; ++k)
    {
        const zv::Vector place = finePlace(a + k * LATTICE_ACROSS[m], b + k * LATTICE_DOWN[m]);
        if (threatAt(place, static_cast<int32_t>(move) * STEPS_PER_MOVE + k, margins) >= 0)
        {
            return false;
        }
    }
    return true;
}

// Measures in a straight line, through walls, and serves only the text of a failed search; it does
// not steer the search.
void Playtester::noteClosest(int32_t a, int32_t b, SearchTree& tree) const
{
    for (const zv::Vector& goal : m_goalPlaces)
    {
        const zv::Vector place = finePlace(a, b);
        const float distance = (place - goal).getMagnitude();
        if (distance < tree.closest)
        {
            tree.closest = distance;
            tree.closestPlace = place;
        }
    }
}

// The cheap tests come first: the wall table, then the visited state, and only then the guards,
// whose sight tests cost the most.
void Playtester::expandNode(size_t n, int64_t move, bool lastPhase, const SearchContext& context, SearchTree& tree)
{
    const SearchGrid& grid = context.grid;
    const int32_t point = tree.nodePoint[n];
    // Unpacks the point into column and row and scales them to fine steps. With 20 columns, point
    // 47 is column 7 of row 2.
    const int32_t a = FINE_PER_MOVE * (point % grid.columns + grid.iMin);
    const int32_t b = FINE_PER_MOVE * (point / grid.columns + grid.jMin);
    noteClosest(a, b, tree);
    // Carrying on as before comes first: plans with fewer changes of keys.
    const int32_t previous = tree.nodeMove[n];
    for (int32_t order = 0; order < MOVES; ++order)
    {
        // Puts the previous move first and shifts those before it by one, so each move is tried
        // once. After move 3 the order is 3, 0, 1, 2, 4 and so on.
        const int32_t m = order == 0 ? previous : (order <= previous ? order - 1 : order);
        const int8_t end = m == 0 ? 0 : context.moveEnds[static_cast<size_t>(point) * MOVES + static_cast<size_t>(m)];
        if (end < 0)
        {
            continue;
        }
        const int32_t next = point + LATTICE_ACROSS[m] + LATTICE_DOWN[m] * grid.columns;
        size_t state = 0;
        if (end == 0)
        {
            // Under a horizon there is no phase left for a state after this move, so only a move
            // that touches a goal still counts.
            if (lastPhase)
            {
                continue;
            }
            state = static_cast<size_t>(next) * static_cast<size_t>(context.time.phases) +
                    static_cast<size_t>(context.time.phaseOf(move + 1));
            if (tree.visited[state])
            {
                continue;
            }
        }
        // A winning move is checked only up to the step that touches the goal, because the level
        // ends there.
        if (!isMoveSafe(a, b, m, end > 0 ? end : STEPS_PER_MOVE, move, context.margins))
        {
            continue;
        }
        if (end > 0)
        {
            // A win at step 3 of move 12 takes 12 * 5 + 3 = 63 steps. Nodes of one layer share the
            // move number, so they compete only by this last part, and the first of equals is
            // kept.
            const int32_t total = static_cast<int32_t>(move) * STEPS_PER_MOVE + end;
            if (total < tree.bestSteps)
            {
                tree.bestSteps = total;
                tree.bestNode = static_cast<int32_t>(n);
                tree.bestMove = m;
            }
            continue;
        }
        // Marked only once the move proved safe. A state refused because of a guard on the way
        // stays open to another node that may reach it unseen.
        tree.visited[state] = true;
        tree.nodePoint.push_back(next);
        tree.nodeParent.push_back(static_cast<int32_t>(n));
        tree.nodeMove.push_back(static_cast<uint8_t>(m));
        // Checked after each new node but acted on in search(), so this node's remaining moves are
        // still tried and may pass the limit by a few.
        tree.budget = tree.nodePoint.size() >= MAX_NODES;
    }
}

// Needs a win in the tree. It follows the parents from the winning node back to the root, whose
// own move is a filler and is left out, then turns the list round.
std::vector<PlanStretch> Playtester::planOf(const SearchTree& tree)
{
    std::vector<int32_t> moves{tree.bestMove};
    for (int32_t n = tree.bestNode; tree.nodeParent[static_cast<size_t>(n)] >= 0;
         n = tree.nodeParent[static_cast<size_t>(n)])
    {
        moves.push_back(tree.nodeMove[static_cast<size_t>(n)]);
    }
    std::reverse(moves.begin(), moves.end());
    std::vector<PlanStretch> plan;
    for (size_t k = 0; k < moves.size(); ++k)
    {
        // The winning move may be cut short: 63 steps in 13 moves leave 63 - 12 * 5 = 3 for the
        // last one.
        const int32_t steps =
            k + 1 == moves.size() ? tree.bestSteps - static_cast<int32_t>(k) * STEPS_PER_MOVE : STEPS_PER_MOVE;
        plan.push_back({keysOf(moves[k]), steps});
    }
    return plan;
}

std::string Playtester::failureNote(const SearchTree& tree, size_t layerBegin, int64_t moves)
{
    const std::string why = tree.budget                          ? "the search ran out of room"
                            : layerBegin < tree.nodePoint.size() ? "the search reached its time limit"
                                                                 : "every reachable place and time was tried";
    return why + ": " + std::to_string(tree.nodePoint.size()) + " places and times, over " +
           formatNumber(static_cast<double>(moves) * STEPS_PER_MOVE / STEPS_PER_SECOND) +
           " s of play; the closest the player got to a goal was " + formatNumber(tree.closest) + " cells, at (" +
           formatNumber(tree.closestPlace.x) + ", " + formatNumber(tree.closestPlace.y) + ")";
}

SearchResult Playtester::search(const SearchMargins& margins)
{
    SearchResult result;
    SearchGrid grid;
    grid.iMin = m_aMin / FINE_PER_MOVE;
    grid.jMin = m_bMin / FINE_PER_MOVE;
    grid.columns = (m_fineColumns - 1) / FINE_PER_MOVE + 1;
    grid.rows = (m_fineRows - 1) / FINE_PER_MOVE + 1;
    // An empty lattice must be caught by its fine size, because (0 - 1) / 5 + 1 above gives 1
    // column, not 0.
    if (m_player == nullptr || m_fineColumns == 0 || m_fineRows == 0 || m_goalBoxes.empty())
    {
        result.note = "nothing to search";
        return result;
    }
    // The context keeps references to the grid and the margins, so the grid must be filled in
    // before this and both must outlive it.
    const SearchContext context{grid, foldTime(margins, grid.points()), findMoveEnds(grid), margins};

    SearchTree tree;
    tree.visited.assign(grid.points() * static_cast<size_t>(context.time.phases), false);
    // The spawn's point, counted from the grid's corner: with iMin -4, jMin -2 and 9 columns it is
    // 2 * 9 + 4 = 22.
    const int32_t start = -grid.jMin * grid.columns - grid.iMin;
    tree.nodePoint.push_back(start);
    tree.nodeParent.push_back(-1);
    tree.nodeMove.push_back(0);
    tree.visited[static_cast<size_t>(start) * static_cast<size_t>(context.time.phases)] = true;

    // Breadth first, a layer of nodes per move, so the first win found is among the fastest.
    int64_t move = 0;
    size_t layerBegin = 0;
    // A layer that holds a win is still finished, as another node may win a few steps sooner.
    // Later layers cannot, since each starts five steps after the one before.
    for (; layerBegin < tree.nodePoint.size() && tree.bestNode < 0 && !tree.budget; ++move)
    {
        // Taken before the loop because expanding appends the next layer to the same vectors.
        const size_t layerEnd = tree.nodePoint.size();
        const bool lastPhase = context.time.horizon && move + 1 >= context.time.phases;
        for (size_t n = layerBegin; n < layerEnd && !tree.budget; ++n)
        {
            expandNode(n, move, lastPhase, context, tree);
        }
        layerBegin = layerEnd;
    }

    // Only the missing win counts as failure: a plan found before the room ran out is still
    // returned.
    if (tree.bestNode < 0)
    {
        result.note = failureNote(tree, layerBegin, move);
        return result;
    }
    result.plan = planOf(tree);
    result.found = true;
    result.steps = tree.bestSteps;
    return result;
}

// Spreads the plan into one entry per step, the form the engine run takes, and turns the outcome
// into a note.
ReplayResult Playtester::replay(const std::string& prefix, LogCapture& log, const std::vector<PlanStretch>& plan)
{
    std::vector<uint8_t> moves;
    for (const PlanStretch& stretch : plan)
    {
        moves.insert(moves.end(), static_cast<size_t>(stretch.steps), RunPlayer::movesOf(stretch.keys));
    }
    // An empty plan has no last stretch whose keys could be held on.
    if (!plan.empty())
    {
        moves.insert(moves.end(), static_cast<size_t>(REPLAY_SLACK_STEPS), RunPlayer::movesOf(plan.back().keys));
    }
    const PlayedRun run = RunPlayer::play(prefix, log, moves, true);
    ReplayResult result;
    result.moves = run.moves;
    result.digests = run.digests;
    result.places = run.places;
    if (run.ended)
    {
        // Steps is set for a lost game as well, so won must be read first.
        result.won = run.won;
        result.steps = run.steps;
        result.note = result.won ? "" : "game over at step " + std::to_string(result.steps);
    }
    else if (run.caughtStep > 0)
    {
        result.note = std::string("the ") + run.catcherKind + " from line " + std::to_string(run.catcherLine) +
                      " caught the player at step " + std::to_string(run.caughtStep);
    }
    else
    {
        result.note = "the plan ended at step " + std::to_string(run.steps) + " without reaching a goal";
    }
    return result;
}

// Tests only where the agent stood, without regard to keys or lattice, so it also suits the places
// that a replay reports.
bool Playtester::isRunClear(const std::vector<zv::Vector>& places, const SearchMargins& margins)
{
    for (size_t k = 0; k < places.size(); ++k)
    {
        if (threatAt(places[k], static_cast<int32_t>(k + 1), margins) >= 0)
        {
            return false;
        }
    }
    return true;
}

std::string Playtester::describe(const std::vector<PlanStretch>& plan)
{
    std::string text;
    // Has no increment of its own: k jumps to the end of each run of equal keys, which is at least
    // one further on. Stretches of D for 5 and 3 steps become "D x8".
    for (size_t k = 0; k < plan.size();)
    {
        int32_t steps = 0;
        size_t end = k;
        for (; end < plan.size() && plan[end].keys == plan[k].keys; ++end)
        {
            steps += plan[end].steps;
        }
        std::string keys;
        for (const int32_t key : plan[k].keys)
        {
            keys += (keys.empty() ? "" : "+") + keyName(key);
        }
        text += (text.empty() ? "" : ", ") + (keys.empty() ? std::string("wait") : keys) + " x" + std::to_string(steps);
        k = end;
    }
    return text;
}
