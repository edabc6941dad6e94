// SPDX-License-Identifier: MIT
#pragma once

#include "EntityModel.h"
#include "Vector.h"

#include <cstdint>
#include <string>
#include <vector>

struct SpawnKind;

// The editor's own steps of undo; far more than an author takes back in one sitting.
inline constexpr int32_t EDITOR_UNDO_STEPS = 500;

// The two files of a level as text: the lines of its layout and of its entity file, read and
// written by the game's line rule (a final line feed gives a last, empty line).
struct LevelText
{
    std::vector<std::string> layout = {std::string()};
    std::vector<std::string> entities = {std::string()};

    bool operator==(const LevelText& other) const { return layout == other.layout && entities == other.entities; }
    bool operator!=(const LevelText& other) const { return !(*this == other); }
};

// Something in a level's files the game reads otherwise than an author would think, or ignores.
struct DocumentProblem
{
    bool layout = false; // in the layout file, else the entity file
    int32_t line = 0;    // from 1; 0 for the file as a whole
    std::string message;
};

// A level being edited: its text, kept line for line so that what the editor does not touch is
// written back byte for byte, and the model the game's entity reader makes of its entity lines.
// Edits change as few lines as they can, found by the model's line numbers, and read it again.
class LevelDocument
{
public:
    const LevelText& getText() const { return m_text; }
    // Replaces the text and reads the entity model from it again.
    void setText(const LevelText& text);

    // Layout. Width is the longest line, height the number of lines.
    int32_t getWidth() const;
    int32_t getHeight() const { return static_cast<int32_t>(m_text.layout.size()); }
    // The character in that cell; -1 for a cell beyond its line or outside the layout.
    int cellAt(int32_t column, int32_t row) const;
    // Writes the character, padding the row with spaces and adding rows as needed; -1, changing
    // nothing, when the layout would pass the engine's limits.
    int setCell(int32_t column, int32_t row, char character);
    // A space where there is a character; nothing elsewhere.
    void blankCell(int32_t column, int32_t row);
    // Makes the cell part of the layout (spaces, empty rows), as setCell would; -1 past the limits.
    int reach(int32_t column, int32_t row);

    // Characters the layout may hold: as many as the game makes tiles of, beside these actors.
    int32_t getTileRoom() const;

    // Entities.
    const std::vector<EntityActor>& getActors() const { return m_model.actors; }
    // What reading the entity file found amiss, in line order, in the editor's words.
    const std::vector<DocumentProblem>& getProblems() const { return m_problems; }
    // The actor the game steers (the last steered one), or -1.
    int32_t playerActor() const;
    // The first actor of a kind that wins the level, or -1.
    int32_t goalActor() const;
    // The actors of kinds that take a path, in file order.
    std::vector<int32_t> pathActors() const;

    // Moves the actor of the kind (as playerActor or goalActor finds it) there, or adds one.
    int32_t placeSingle(const SpawnKind& kind, const zv::Vector& position);
    // Appends a block for a new actor there; one that takes a path starts it where it stands,
    // so that its patrol begins. Returns its index.
    int32_t addActor(const SpawnKind& kind, const zv::Vector& position);
    void moveActor(int32_t actor, const zv::Vector& position);
    // Appends a point to the actor's path; -1 when it takes none or its path is full.
    int addWaypoint(int32_t actor, const zv::Vector& point);
    // Moves a point of the actor's path there, rewriting its one line.
    void moveWaypoint(int32_t actor, int32_t waypoint, const zv::Vector& point);
    // Takes out the actor's block, with a blank line that separated it from the others.
    void removeActor(int32_t actor);
    void removeWaypoint(int32_t actor, int32_t waypoint);

    // Shortest decimal text that reads back as the same float: 12, 12.5.
    static std::string formatNumber(float value);
    // The text of a file with these lines, as the line rule would read it back.
    static std::string joinLines(const std::vector<std::string>& lines);

private:
    void readEntities();
    // A problem of the entity model as the editor lists it.
    static std::string describe(const EntityModel& model, const EntityProblem& problem);
    // Inserts line so that it becomes line number at (from 1).
    void insertEntityLine(int32_t at, const std::string& line);
    int32_t countCharacters() const;

    LevelText m_text;
    EntityModel m_model;
    std::vector<DocumentProblem> m_problems;
};

// Snapshots of a level's text for undo and redo.
class EditHistory
{
public:
    // Starts afresh from text: nothing to undo or redo.
    void reset(const LevelText& text);
    // Records text as the next step when it differs from the current one; drops what was undone.
    void record(const LevelText& text);
    // The text one step back or forward; false, changing nothing, when there is none.
    bool undo(LevelText& text);
    bool redo(LevelText& text);

    bool canUndo() const { return m_current > 0; }
    bool canRedo() const { return m_current + 1 < m_steps.size(); }
    // Marks the current step as the saved one; isSaved() while the text is that step again.
    void markSaved() { m_saved = static_cast<int64_t>(m_current); }
    bool isSaved() const { return m_saved == static_cast<int64_t>(m_current); }
    size_t getStepCount() const { return m_steps.size(); }

private:
    std::vector<LevelText> m_steps = {LevelText()};
    size_t m_current = 0;
    int64_t m_saved = 0; // the step saved last; -1 when it has been dropped
};
