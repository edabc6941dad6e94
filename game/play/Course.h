// SPDX-License-Identifier: MIT
#pragma once

#include "CoursePaths.h"
#include "PlayClock.h"
#include "WorldManager.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Level;
class OptionsScreen;
class ParTimes;
class PauseBanner;
class Recording;
class RemovalQueue;
class Replay;
struct RunBest;
enum class RunEnd; // Recording.h

namespace zv
{
class Event;
class Object;
} // namespace zv

// The game around the level in play, beyond the level's own files and flow: the pause and the
// options over it, restarting at once, where a game began (continued, or chosen on the levels
// screen), each level's own clock and par, the attempt recorded step by step with its state
// digests, the replay it may follow, the ghost of the level's kept best run and what a win keeps
// (progress, best time, the run). The Level asks it at fixed points of its flow; a level a tool
// stages runs with no course, so none of this happens there. Each attempt at a level is recorded
// step by step, from the first step after the level is loaded (the first in which the agent can
// move) to the step in which it is won or lost, or to the key that gives up or starts it again;
// the step count and digests are taken once the world's update of a step is over.
class Course : private zv::UpdateListener
{
public:
    // Reads the pars of paths.pars; runs nothing until attached.
    explicit Course(const CoursePaths& paths = CoursePaths::ofGame());
    ~Course() override;
    Course(const Course&) = delete;
    Course& operator=(const Course&) = delete;

    // The level this course runs, and the queue its removals go through (both the level's, which
    // owns the course); from now on the course records the level's attempts after every update.
    void attach(Level& level, RemovalQueue& removals);

    // Starts the current level again at once from its files, with no name screen. Refused (-1)
    // in a replay, after a win, while the level is leaving, or already restarting.
    int restartLevel();
    // Whether a catch starts the level again as restartLevel does, with no pause and no name
    // screen, for the whole game ("quick retry = on").
    static bool isQuickRetry();
    static void setQuickRetry(bool quick);
    // Whether this course's catches do so now: quick retry is on and no replay is watched (a
    // replay shows its catch as it was).
    bool retriesAtOnce() const;
    // Stops the whole game (GameManager::setPaused) and shows the pause banner, or goes on.
    void setPaused(bool paused);
    bool isPaused() const { return m_banner != nullptr; }

    // The level this game started at: 0 from the title's Space, further on when continued.
    int32_t getFirstLevel() const { return m_firstLevel; }
    // A game started from the levels screen: timed and shown on the win screen like a continued
    // one, never a whole-run record, whichever level it began at.
    void setChosen(bool chosen) { m_chosen = chosen; }
    bool isChosen() const { return m_chosen; }
    // Play time since the current level first started, replays included; pauses left out.
    const zv::PlayClock& getLevelClock() const { return m_levelClock; }

    // The attempt at the level in play, or the last one, as recorded so far.
    const Recording& getAttempt() const { return *m_attempt; }
    // Whether an attempt is being recorded: from its level's loading to its end.
    bool isAttemptLive() const { return m_attemptState != AttemptState::None; }
    // The moves the agent takes in this step: those held, or in a replay the recording's. The
    // level's agent asks once a step, as it steers.
    uint8_t steerMoves(uint8_t held);
    // Plays a recording's moves instead of the keys, and tells it of every step (borrowed: the
    // replay and the course each let go of the other when they go). R does nothing in a replay.
    void setReplay(Replay* replay) { m_replay = replay; }
    Replay* getReplay() const { return m_replay; }

    // What level n's name screen tells under the name once the level has a best time: "Par 5.6
    // s   Best 4.9 s" (tenths of seconds, rounded up), "Best 4.9 s" without a par; else "".
    std::string scoreLine(int32_t n) const;
    // The par of level n in steps from the course's par file, or NO_PAR.
    int32_t getPar(int32_t n) const;
    // "5.6": milliseconds as seconds in tenths, rounded up, so a time shown never flatters.
    static std::string tenthsUp(int64_t milliseconds);

    // The level's calls, in the order of its flow.
    // A step: true when the course holds it, as when the window has lost the focus (the game
    // then pauses, since a player who turns to another window expects it to wait).
    bool holdsStep();
    // A key the level has not refused: 1 when the course took it (the help, the options, the
    // pause, restart), else 0; the back key is left to the level, once a replay has heard it.
    int onKeyboard(const zv::Event& event);
    // Level n made current: the game's first level, and n's clock when n is new.
    void onStart(int32_t n);
    // The level was loaded from the files of prefix: a new attempt. Returns the ghost of the
    // level's kept best run for the level to hold among its actors, or nullptr.
    zv::Object* onLoaded(const std::string& prefix);
    // Where the layout names the default move keys and others are bound, the bound ones over them.
    void addKeyHints(const std::string& layoutPath);
    // The briefcase arrow among the hints, while arrows are on and an agent is in play.
    void addArrow();
    // Hands the key hints (and the arrow) to the world for removal; called as the level is cleared.
    void clearKeyHints();
    // A win or a capture in the step under way: the attempt ends with the step.
    void onEnd(bool caught);
    // The level's countdown after a win ran out: the win is kept.
    void keepWin();
    // Giving up: the attempt ends so.
    void onGiveUp();
    // The last level won after seconds of play: what the win screen tells of records and pars.
    RunBest runBest(int32_t seconds) const;

private:
    enum class AttemptState
    {
        None,    // no level in play
        Loading, // loaded in the step under way (or, outside a step, before the next update)
        Live,
        Ending, // won or lost in this step: it ends with the step
    };

    void afterUpdate() override;
    // Ends the attempt as end says: kept among the runs, or handed to the replay.
    void finishAttempt(RunEnd end);

    Level* m_level = nullptr;           // borrowed: the level owns the course
    RemovalQueue* m_removals = nullptr; // borrowed: the level's
    int32_t m_firstLevel = -1;
    bool m_chosen = false;
    int32_t m_timedLevel = -1;            // the level m_levelClock times
    zv::PlayClock m_levelClock;           // since m_timedLevel first started
    std::unique_ptr<ParTimes> m_pars;     // never null
    std::unique_ptr<Recording> m_attempt; // never null
    AttemptState m_attemptState = AttemptState::None;
    RunEnd m_attemptEnd{};               // how an ending attempt ends
    uint8_t m_stepMoves = 0;             // MoveBits the agent took in it
    bool m_attemptTooLong = false;       // past Recording::MAX_STEPS: no longer recorded, not kept
    bool m_attemptSlowed = false;        // a step of it ran below full speed: its win is no record
    bool m_slowed = false;               // the same for any step of the game
    int32_t m_slowedWinMs = -1;          // a slowed win's time, kept apart from the bests; or NO_BEST_TIME
    std::unique_ptr<Recording> m_wonRun; // kept once the pause after the win is over; never null
    bool m_hasWonRun = false;
    Replay* m_replay = nullptr;         // borrowed; see setReplay
    PauseBanner* m_banner = nullptr;    // owned by the world; shown while paused
    OptionsScreen* m_options = nullptr; // owned by the world; open over a pause
    std::vector<zv::Object*> m_hints;   // owned by the world; KeyHints over the layout, the arrow
};
