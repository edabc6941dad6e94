// SPDX-License-Identifier: MIT
#pragma once

#include "Box.h"
#include "CampaignReport.h"
#include "PatrolRecorder.h"
#include "Recording.h"
#include "Vector.h"
#include "VisionSource.h"

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

class Level;
class LogCapture;

// What a search for a winning plan found.
struct SearchResult
{
    bool found = false;
    std::vector<PlanStretch> plan;
    int32_t steps = 0; // from the level's first step to the win
    std::string note;  // how far the search got when it found nothing
};

// What the real engine made of a plan.
struct ReplayResult
{
    bool won = false;
    int32_t steps = 0; // to the win
    std::string note;  // what happened instead
    // The run as the engine played it, step by step, to its end: the moves held and the digests.
    std::vector<uint8_t> moves;
    std::vector<RecordedDigest> digests;
    std::vector<zv::Vector> places; // the agent after each step (cells)
};

// How far a plan keeps from the guards as they were recorded.
struct SearchMargins
{
    int32_t steps = 1;    // sight tests and guard places this many steps before and after count too
    float contact = 0.1f; // cells kept between the player's box and a guard's
};

// The search's lattice of moves: one point per move's reach, counted from the grid's corner.
struct SearchGrid
{
    int32_t iMin = 0; // moves across from the spawn to the first column of points
    int32_t jMin = 0; // moves down from the spawn to the first row of points
    int32_t columns = 0;
    int32_t rows = 0;

    size_t points() const { return static_cast<size_t>(columns) * static_cast<size_t>(rows); }
};

// How the search counts time: each move its own phase until every guard walks its last loop,
// then phases a common period apart fold together; without room for that, a horizon.
struct TimeFolding
{
    int64_t settle = 0; // moves
    int64_t period = 1; // moves
    int64_t phases = 0;
    bool horizon = false; // no folding: the search stops at the last phase

    int64_t phaseOf(int64_t move) const;
};

// What every node's expansion reads.
struct SearchContext
{
    const SearchGrid& grid;
    TimeFolding time;
    std::vector<int8_t> moveEnds; // per point and move: -1 blocked, else the step touching a goal, or 0
    const SearchMargins& margins;
};

// The nodes found so far, each a lattice point reached by a move from its parent.
struct SearchTree
{
    std::vector<bool> visited; // per point and phase
    std::vector<int32_t> nodePoint;
    std::vector<int32_t> nodeParent;
    std::vector<uint8_t> nodeMove;
    int32_t bestNode = -1; // the node from which the best winning move leaves
    int32_t bestMove = 0;
    int32_t bestSteps = std::numeric_limits<int32_t>::max();
    float closest = std::numeric_limits<float>::max(); // cells from a goal
    zv::Vector closestPlace;
    bool budget = false; // out of room for nodes
};

// Which guards can see or touch a player's place at all, found by coarse cells of the level:
// a guard is listed in each cell that its whole recorded track's reach overlaps, its places
// grown by the player's box and the contact margin, and its sight origins by the sight test's
// reach. Made for one contact margin and player box.
struct ThreatIndex
{
    bool made = false;
    float contact = 0.0f;                     // cells: the contact margin it was made for
    bool everyGuard = false;                  // the tracks reach too far, or are not numbers: every guard is tried
    double left = 0.0;                        // cells
    double top = 0.0;                         // cells
    int32_t columns = 0;                      // index cells
    int32_t rows = 0;                         // index cells
    std::vector<std::vector<int32_t>> guards; // per index cell, row by row: guards in rising order
};

// Shared by the search and its grids.
inline constexpr int32_t STEPS_PER_MOVE = 5;
// Fine steps per move along each lattice axis: a move covers one cell across or half a row.
inline constexpr int32_t FINE_PER_MOVE = STEPS_PER_MOVE;
// The sight test reaches 6 rows, or 12 columns, from its origin; farther never counts.
inline constexpr float SIGHT_REACH_ACROSS = 12.5f;
inline constexpr float SIGHT_REACH_DOWN = 6.5f;

// The automatic playtester. It searches held keys that take the level's player from the spawn
// to a goal unseen and untouched, with the guards walking as recorded: moves of five steps (one
// cell across, half a row up or down, or both, or a wait) over the spawn's lattice, each step
// checked against the walls and against each guard's recorded place and sight test, run through
// the game's own vision code. Plans are then confirmed in a freshly loaded level.
class Playtester
{
public:
    // The level (its player, tiles and goals) and the tracks must outlive the tester. The tester
    // adds sight probes to the world, which the level's stage removes when it ends.
    Playtester(Level& level, const zv::Vector& spawn, const std::vector<const zv::Object*>& goals,
               const std::vector<GuardTrack>& tracks);

    // The guard that would see or touch the player standing at where after that many steps, or -1.
    int32_t threatAt(const zv::Vector& where, int32_t step, const SearchMargins& margins);
    // Per goal, whether any walk from the spawn reaches it, guards aside.
    std::vector<bool> findReachableGoals() const;
    SearchResult search(const SearchMargins& margins);
    // Whether the agent, standing at places[k - 1] after step k for every k, stays clear of every
    // guard at these margins by the same test the search uses.
    bool isRunClear(const std::vector<zv::Vector>& places, const SearchMargins& margins);

    // Plays the plan into a freshly loaded level as key presses and releases, then holds the last
    // keys a few steps more, and says whether the level was won.
    static ReplayResult replay(const std::string& prefix, LogCapture& log, const std::vector<PlanStretch>& plan);
    // Run-length text of the held keys: "D x35, S x20, wait x5".
    static std::string describe(const std::vector<PlanStretch>& plan);

private:
    // The place of a point of the fine lattice: a step across or down from the spawn per unit.
    zv::Vector finePlace(int32_t a, int32_t b) const;
    bool isFree(int32_t a, int32_t b) const;
    uint32_t goalsAt(int32_t a, int32_t b) const;
    // Whether one step of the player from (a, b) by (da, db) goes through as the player steers.
    bool canStep(int32_t a, int32_t b, int32_t da, int32_t db) const;
    TimeFolding foldTime(const SearchMargins& margins, size_t points) const;
    std::vector<int8_t> findMoveEnds(const SearchGrid& grid) const;
    // Whether the steps of move m from (a, b), starting at that move of the plan, keep clear of the guards.
    bool isMoveSafe(int32_t a, int32_t b, int32_t m, int32_t steps, int64_t move, const SearchMargins& margins);
    void noteClosest(int32_t a, int32_t b, SearchTree& tree) const;
    // Tries every move from node n: a win is kept if it is the fastest, a new state becomes a node.
    void expandNode(size_t n, int64_t move, bool lastPhase, const SearchContext& context, SearchTree& tree);
    static std::vector<PlanStretch> planOf(const SearchTree& tree);
    static std::string failureNote(const SearchTree& tree, size_t layerBegin, int64_t moves);
    // A vision source standing on origin, for the sight test; made on first use.
    VisionSource* probeAt(const GridCell& origin);
    // Whether guard g sees or touches the player, of box body, standing at where after that step.
    bool threatens(size_t g, const zv::Vector& where, const zv::Box& body, int32_t step, const SearchMargins& margins);
    // The guards that might threaten the place, in rising order; null when every guard must be tried.
    const std::vector<int32_t>* guardsNear(const zv::Vector& where, float contact);
    void makeThreatIndex(float contact);
    // The box with by cells more on every side (less, when by is negative).
    static zv::Box grown(const zv::Box& box, float by);

    Level& m_level;
    zv::Object* m_player = nullptr; // the level's player, owned by the world
    zv::Vector m_spawn;
    std::vector<zv::Box> m_goalBoxes;
    std::vector<zv::Vector> m_goalPlaces;
    const std::vector<GuardTrack>& m_tracks;
    zv::Box m_playerBox;
    // The fine lattice, spawn + (0.2 a, 0.1 b) in cells: the places one step of the player reaches.
    int32_t m_aMin = 0;
    int32_t m_bMin = 0;
    int32_t m_fineColumns = 0;
    int32_t m_fineRows = 0;
    std::vector<uint8_t> m_free;                                   // the player's box there clears every wall
    std::vector<uint32_t> m_goalMasks;                             // bit g: the box there touches goal g
    std::map<std::pair<int32_t, int32_t>, VisionSource*> m_probes; // owned by the world
    ThreatIndex m_threatIndex;
};
