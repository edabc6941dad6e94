// SPDX-License-Identifier: MIT
#pragma once

#include "LevelGrid.h"
#include "Object.h"
#include "PlayClock.h"
#include "RemovalQueue.h"
#include "WorldManager.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ParTimes;
class OptionsScreen;
class PauseBanner;
class Recording;
class Replay;
class Tile;
class TransitionScreen;
struct EntityFileReport;
enum class RunEnd; // Recording.h

inline constexpr char LEVEL_TYPE[] = "level";
inline constexpr char LEVEL_LIST_PATH[] = "levels/names.txt";
inline constexpr char LEVEL_FILE_STEM[] = "levels/level";
inline constexpr char LAYOUT_SUFFIX[] = "-layout.txt";
inline constexpr char ENTITIES_SUFFIX[] = "-entities.txt";
// Steps between a win or a capture and what follows it; the action comes on the step after.
inline constexpr int32_t LEVEL_END_PAUSE_STEPS = 10;
// Carries one game from the title screen to the win screen: the level list, the course from level
// to level, the play-time clock and the current level's records (its grid, read by LevelGrid, and
// its actors, read by the EntityReader and made by the EntitySpawner). Each attempt at a level is
// recorded step by step, from the first step after the level is loaded (the first in which the
// agent can move) to the step in which it is won or lost, or to the key that gives up or starts
// it again; the step count and digests are taken once the world's update of a step is over.
class Level : public zv::Object, private zv::UpdateListener
{
public:
    // Starts the level music and the clock and reads the level list; starts no level.
    Level();
    ~Level() override;

    int handleEvent(const zv::Event& event) override;

    // Makes level n current and shows its transition screen; a number outside the list shows an
    // empty name. A transition screen still counting is replaced by the new one.
    void startLevel(int32_t n);
    // After a won level: the next one, or the win screen after the last.
    void nextLevel();
    // Starts the current level again at once from its files, with no name screen: its tiles and
    // actors go now and the new ones come two steps later, once the old are gone. Refused (-1)
    // after a win, while the level is leaving, or already restarting.
    int restartLevel();
    // Stops the whole game (GameManager::setPaused) and shows the pause banner, or goes on.
    void setPaused(bool paused);
    bool isPaused() const { return m_banner != nullptr; }

    void readLevelList(const std::string& path);
    void resizeGrid(int32_t width, int32_t height) { m_grid.resize(width, height); }
    // Builds the tile grid from a layout file and sets the world boundary, never smaller than the window.
    void readLayout(const std::string& path) { m_grid.readLayout(path); }
    // The same from a layout's lines; name is the file the messages speak of.
    void readLayoutLines(const std::vector<std::string>& lines, const std::string& name)
    {
        m_grid.readLayoutLines(lines, name);
    }
    // Clears the current level, then reads prefix + "-layout.txt" and prefix + "-entities.txt".
    void loadLevel(const std::string& filePrefix);
    // Hands the level's actors and tiles to the world for removal.
    void clearLevel();
    // Creates the player, goals and guards an entity file places; a report, when given, is
    // filled with what the reading did.
    void loadEntities(const std::string& path, EntityFileReport* report = nullptr);

    // The tile in that cell; nullptr for an empty cell or one outside the grid.
    Tile* tileAt(int32_t column, int32_t row) const { return m_grid.tileAt(column, row); }
    zv::Object* getPlayer() const { return m_player; }
    int32_t getGridWidth() const { return m_grid.getWidth(); }
    int32_t getGridHeight() const { return m_grid.getHeight(); }

    const std::string& getListPath() const { return m_listPath; }
    const zv::PlayClock& getClock() const { return m_clock; }
    const std::vector<std::string>& getLevelNames() const { return m_levelNames; }
    const std::vector<zv::Object*>& getEntities() const { return m_entities; }
    const std::vector<Tile*>& getGrid() const { return m_grid.getTiles(); }
    int32_t getCurrentLevel() const { return m_currentLevel; }
    int32_t getLevelCount() const { return m_levelCount; }
    int32_t getCountdown() const { return m_countdown; }
    bool isCaught() const { return m_caught; }
    bool isRestarting() const { return m_restarting; }
    // The level this game started at: 0 from the title's Space, further on when continued.
    int32_t getFirstLevel() const { return m_firstLevel; }
    // A game started from the levels screen: timed and shown on the win screen like a continued
    // one, never a whole-run record, whichever level it began at.
    void setChosen(bool chosen) { m_chosen = chosen; }
    bool isChosen() const { return m_chosen; }
    // Play time since the current level first started, replays included; pauses left out.
    const zv::PlayClock& getLevelClock() const { return m_levelClock; }
    // The transition screen this level made and that has not yet loaded it, or nullptr.
    TransitionScreen* getTransition() const { return m_transition; }
    // Called by every transition screen made for this level, however it was made: the level
    // detaches each one still linked when it goes, so none reaches it afterwards.
    void linkTransition(TransitionScreen* screen);
    // Called by a transition screen once it has loaded the level or is going away.
    void forgetTransition(const TransitionScreen* screen);
    // Whether the level has scheduled its own removal (Q, or the last level won): it then acts
    // on no further event, so nothing it would create outlives it.
    bool isLeaving() const { return m_leaving; }

    // The attempt at the level in play, or the last one, as recorded so far.
    const Recording& getAttempt() const { return *m_attempt; }
    // Whether an attempt is being recorded: from its level's loading to its end.
    bool isAttemptLive() const { return m_attemptState != AttemptState::None; }
    // The moves the agent takes in this step: those held, or in a replay the recording's. The
    // level's agent asks once a step, as it steers.
    uint8_t steerMoves(uint8_t held);
    // Plays a recording's moves instead of the keys, and tells it of every step (borrowed: the
    // replay and the level each let go of the other when they go). R does nothing in a replay.
    void setReplay(Replay* replay) { m_replay = replay; }
    Replay* getReplay() const { return m_replay; }
    // Gives up as the back key does: to the title screen.
    void giveUp();
    // What level n's name screen tells under the name once the level has a best time: "Par 5.6
    // s   Best 4.9 s" (tenths of seconds, rounded up), "Best 4.9 s" without a par; else "".
    std::string scoreLine(int32_t n) const;
    // The par of level n in steps from the list's par file, or NO_PAR.
    int32_t getPar(int32_t n) const;

    // "5.6": milliseconds as seconds in tenths, rounded up, so a time shown never flatters.
    static std::string tenthsUp(int64_t milliseconds);
    // "levels/level" + n: the start of level n's file names.
    static std::string filePrefix(int32_t n);
    // A level list's lines: a line feed (with a carriage return before it) ends a line, and the
    // end of the file ends the last one, so a final line feed yields a last, empty line. A file
    // that cannot be read (missing, not a regular file, over MAX_LEVEL_LIST_BYTES) counts as
    // empty (one empty line) and is logged.
    static std::vector<std::string> readLines(const std::string& path);

protected:
    // A level that only holds a layout and actors, with no game around it: no music is started
    // and no level list is read.
    struct WithoutGame
    {
    };
    explicit Level(WithoutGame);
    // Where level n's files are: filePrefix(n) for the game's own levels.
    virtual std::string prefixOf(int32_t n) const { return filePrefix(n); }

private:
    enum class AttemptState
    {
        None,    // no level in play
        Loading, // loaded in the step under way (or, outside a step, before the next update)
        Live,
        Ending, // won or lost in this step: it ends with the step
    };

    void afterUpdate() override;
    void beginAttempt(const std::string& filePrefix);
    // The ghost of the level's kept best run, when it has one, at the agent's start.
    void addGhost();
    // Ends the attempt as end says: kept among the runs, or handed to the replay.
    void finishAttempt(RunEnd end);
    int onStep();
    int onKeyboard(const zv::Event& event);
    // A win or a capture: the level is cleared now and the next one comes after the pause.
    void endAttempt(bool caught);
    // Removes the level from the world, taking its pending transition screen with it.
    void leave();
    // A won level is kept: its time among the best, the next level as the progress.
    void keepWin();
    // Where the layout names the default move keys and others are bound, the bound ones over them.
    void addKeyHints(const std::string& layoutPath);
    // Takes the pending transition screen out of the world and cuts its link to this level.
    void dropTransition();

    std::string m_listPath = LEVEL_LIST_PATH;
    zv::PlayClock m_clock; // play time: pauses are left out
    std::vector<std::string> m_levelNames;
    std::vector<zv::Object*> m_entities; // owned by the world
    std::vector<zv::Object*> m_hints;    // owned by the world; KeyHints over the layout
    zv::Object* m_player = nullptr;      // owned by the world
    int32_t m_currentLevel = 0;
    int32_t m_levelCount = 0;
    int32_t m_countdown = -1; // steps; -1 while idle
    bool m_caught = false;
    bool m_restarting = false; // the countdown ends in the level loaded again, not a screen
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
    std::unique_ptr<Recording> m_wonRun; // kept once the pause after the win is over; never null
    bool m_hasWonRun = false;
    Replay* m_replay = nullptr;         // borrowed; see setReplay
    PauseBanner* m_banner = nullptr;    // owned by the world; shown while paused
    OptionsScreen* m_options = nullptr; // owned by the world; open over a pause
    // Removals the world's full list refused are asked again on every event.
    RemovalQueue m_removals;
    LevelGrid m_grid{m_removals};
    TransitionScreen* m_transition = nullptr;       // owned by the world
    std::vector<TransitionScreen*> m_linkedScreens; // owned by the world; m_transition among them
    bool m_leaving = false;
};
