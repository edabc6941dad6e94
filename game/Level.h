// SPDX-License-Identifier: MIT
#pragma once

#include "Object.h"
#include "PlayClock.h"

#include <cstdint>
#include <string>
#include <vector>

class PauseBanner;
class Tile;
class TransitionScreen;

inline constexpr char LEVEL_TYPE[] = "level";
inline constexpr char LEVEL_LIST_PATH[] = "levels/names.txt";
inline constexpr char LEVEL_FILE_STEM[] = "levels/level";
inline constexpr char LAYOUT_SUFFIX[] = "-layout.txt";
inline constexpr char ENTITIES_SUFFIX[] = "-entities.txt";
// Steps between a win or a capture and what follows it; the action comes on the step after.
inline constexpr int32_t LEVEL_END_PAUSE_STEPS = 10;
// World slots a layout leaves free for the level's actors and the screens: tiles beyond that are
// left out, so an oversized layout still gets its player and guards.
inline constexpr int32_t LEVEL_SPARE_OBJECTS = 1000;
// Grid cells a layout may span (width x height); rows below that are left out, so a sparse file
// (one long line, many empty ones) cannot claim gigabytes of empty cells.
inline constexpr int64_t LEVEL_MAX_GRID_CELLS = int64_t{1} << 22;

// What one reading of an entity file did, for tools that check level files: every line it
// ignored and why, and the lines that made and placed each actor. The game asks for none.
struct EntityFileReport
{
    struct IgnoredLine
    {
        int32_t line = 0; // from 1
        std::string text;
        std::string reason;
    };
    struct Actor
    {
        zv::Object* object = nullptr;   // owned by the world
        int32_t blockLine = 0;          // the line that opened its block
        int32_t positionLine = 0;       // the "pos" line that placed it last; 0 when none did
        std::vector<int32_t> pathLines; // one per waypoint of a guard, in path order
    };

    bool readable = true; // false when the file could not be opened or read
    std::vector<IgnoredLine> ignored;
    std::vector<Actor> actors; // in creation order, as in the level's entities
    int32_t openBlockLine = 0; // the opening line of a block still open at the end; 0 when none
};

// Carries one game from the title screen to the win screen: the level list, the current level's
// tile grid and actors, the course from level to level and the play-time clock.
class Level : public zv::Object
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
    void resizeGrid(int32_t width, int32_t height);
    // Builds the tile grid from a layout file and sets the world boundary, never smaller than the window.
    void readLayout(const std::string& path);
    // Clears the current level, then reads prefix + "-layout.txt" and prefix + "-entities.txt".
    void loadLevel(const std::string& filePrefix);
    // Hands the level's actors and tiles to the world for removal.
    void clearLevel();
    // Creates the player, goals and guards an entity file places; a report, when given, is
    // filled with what the reading did.
    void loadEntities(const std::string& path, EntityFileReport* report = nullptr);

    // The tile in that cell; nullptr for an empty cell or one outside the grid.
    Tile* tileAt(int32_t column, int32_t row) const;
    zv::Object* getPlayer() const { return m_player; }
    int32_t getGridWidth() const { return m_gridWidth; }
    int32_t getGridHeight() const { return m_gridHeight; }

    const std::string& getListPath() const { return m_listPath; }
    const zv::PlayClock& getClock() const { return m_clock; }
    const std::vector<std::string>& getLevelNames() const { return m_levelNames; }
    const std::vector<zv::Object*>& getEntities() const { return m_entities; }
    const std::vector<Tile*>& getGrid() const { return m_grid; }
    int32_t getCurrentLevel() const { return m_currentLevel; }
    int32_t getLevelCount() const { return m_levelCount; }
    int32_t getCountdown() const { return m_countdown; }
    bool isCaught() const { return m_caught; }
    bool isRestarting() const { return m_restarting; }
    // The level this game started at: 0 from the title's Space, further on when continued.
    int32_t getFirstLevel() const { return m_firstLevel; }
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

    // "levels/level" + n: the start of level n's file names.
    static std::string filePrefix(int32_t n);
    // A text file's lines: a line feed (with a carriage return before it) ends a line, and the
    // end of the file ends the last one, so a final line feed yields a last, empty line. A file
    // that cannot be opened or read counts as empty (one empty line) and is logged.
    static std::vector<std::string> readLines(const std::string& path);

private:
    int onStep();
    int onKeyboard(const zv::Event& event);
    // A win or a capture: the level is cleared now and the next one comes after the pause.
    void endAttempt(bool caught);
    // Removes the level from the world, taking its pending transition screen with it.
    void leave();
    // A won level is kept: its time among the best, the next level as the progress.
    void keepWin();
    // Takes the pending transition screen out of the world and cuts its link to this level.
    void dropTransition();

    // Schedules the removal; one the world's full removal list refuses is kept and asked again.
    void removeFromWorld(zv::Object* object);
    void retryRemovals();

    std::string m_listPath = LEVEL_LIST_PATH;
    zv::PlayClock m_clock; // play time: pauses are left out
    std::vector<std::string> m_levelNames;
    std::vector<zv::Object*> m_entities; // owned by the world
    zv::Object* m_player = nullptr;      // owned by the world
    int32_t m_gridWidth = 0;             // cells
    int32_t m_gridHeight = 0;            // cells
    int32_t m_currentLevel = 0;
    int32_t m_levelCount = 0;
    int32_t m_countdown = -1; // steps; -1 while idle
    bool m_caught = false;
    bool m_restarting = false; // the countdown ends in the level loaded again, not a screen
    int32_t m_firstLevel = -1;
    int32_t m_timedLevel = -1;                      // the level m_levelClock times
    zv::PlayClock m_levelClock;                     // since m_timedLevel first started
    int32_t m_wonAfter = 0;                         // ms on m_levelClock when the level was won
    PauseBanner* m_banner = nullptr;                // owned by the world; shown while paused
    std::vector<Tile*> m_grid;                      // row-major; owned by the world
    TransitionScreen* m_transition = nullptr;       // owned by the world
    std::vector<TransitionScreen*> m_linkedScreens; // owned by the world; m_transition among them
    bool m_leaving = false;

    std::vector<zv::Object*> m_unscheduled; // removals the world refused; owned by the world
};
