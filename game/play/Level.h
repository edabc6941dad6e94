// SPDX-License-Identifier: MIT
#pragma once

#include "LevelGrid.h"
#include "Object.h"
#include "PlayClock.h"
#include "RemovalQueue.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Course;
class Tile;
class TransitionScreen;
struct EntityFileReport;

inline constexpr char LEVEL_TYPE[] = "level";
inline constexpr char LEVEL_LIST_PATH[] = "levels/names.txt";
inline constexpr char LEVEL_FILE_STEM[] = "levels/level";
inline constexpr char LAYOUT_SUFFIX[] = "-layout.txt";
inline constexpr char ENTITIES_SUFFIX[] = "-entities.txt";
// Steps between a win or a capture and what follows it; the action comes on the step after.
inline constexpr int32_t LEVEL_END_PAUSE_STEPS = 10;
// Carries one game from the title screen to the win screen: the level list, the flow from level
// to level, the play-time clock and the current level's records (its grid, read by LevelGrid, and
// its actors, read by the EntityReader and made by the EntitySpawner). What the game does around
// that (pauses, restarting, recording, what a win keeps) is the Course the Level runs with.
class Level : public zv::Object
{
public:
    // Starts the level music and the clock, reads the level list and runs with the game's own
    // course; starts no level.
    Level();
    // The seam for the tools that put one level in play with no game around it (the editor's
    // preview, the level checker): the level runs with the course given, or with none, and starts
    // no music and reads no list. With no course the level has only its own files and flow: a
    // win or a capture clears it and counts down; nothing pauses, records or is kept.
    explicit Level(std::unique_ptr<Course> course);
    ~Level() override;

    int handleEvent(const zv::Event& event) override;

    // Makes level n current and shows its transition screen; a number outside the list shows an
    // empty name. A transition screen still counting is replaced by the new one.
    void startLevel(int32_t n);
    // After a won level: the next one, or the win screen after the last.
    void nextLevel();
    // Loads the current level again from its files, with no name screen: its tiles and actors go
    // now and the new ones come two steps later, once the old are gone. The course decides when
    // (Course::restartLevel).
    void reloadLevel();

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
    // The course the level runs with: the game's, or nullptr for a level a tool staged.
    Course* getCourse() const { return m_course.get(); }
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

    // Gives up as the back key does: to the title screen.
    void giveUp();
    // "levels/level" + n: the start of level n's file names.
    static std::string filePrefix(int32_t n);
    // A level list's lines: a line feed (with a carriage return before it) ends a line, and the
    // end of the file ends the last one, so a final line feed yields a last, empty line. A file
    // that cannot be read (missing, not a regular file, over MAX_LEVEL_LIST_BYTES) counts as
    // empty (one empty line) and is logged.
    static std::vector<std::string> readLines(const std::string& path);

protected:
    // Where level n's files are: filePrefix(n) for the game's own levels.
    virtual std::string prefixOf(int32_t n) const { return filePrefix(n); }

private:
    int onStep();
    int onKeyboard(const zv::Event& event);
    // A win or a capture: the level is cleared now and the next one comes after the pause.
    void endAttempt(bool caught);
    // Removes the level from the world, taking its pending transition screen with it.
    void leave();
    // Takes the pending transition screen out of the world and cuts its link to this level.
    void dropTransition();

    std::string m_listPath = LEVEL_LIST_PATH;
    zv::PlayClock m_clock; // play time: pauses are left out
    std::vector<std::string> m_levelNames;
    std::vector<zv::Object*> m_entities; // owned by the world
    zv::Object* m_player = nullptr;      // owned by the world
    int32_t m_currentLevel = 0;
    int32_t m_levelCount = 0;
    int32_t m_countdown = -1; // steps; -1 while idle
    bool m_caught = false;
    bool m_restarting = false; // the countdown ends in the level loaded again, not a screen
    // Removals the world's full list refused are asked again on every event.
    RemovalQueue m_removals;
    LevelGrid m_grid{m_removals};
    TransitionScreen* m_transition = nullptr;       // owned by the world
    std::vector<TransitionScreen*> m_linkedScreens; // owned by the world; m_transition among them
    bool m_leaving = false;
    std::unique_ptr<Course> m_course; // null for a level a tool staged
};
