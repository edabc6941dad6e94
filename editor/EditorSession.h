// SPDX-License-Identifier: MIT
#pragma once

#include "EditorCheck.h"
#include "LevelDocument.h"
#include "PackExport.h"
#include "Vector.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PreviewLevel;
struct SpawnKind;

namespace zv
{
class Event;
class Object;
} // namespace zv

inline constexpr char EDITOR_WINDOW_TITLE[] = "Zorvane editor";

// What the editor opens: level number of the run folder's list and its name there.
struct EditorLevel
{
    int32_t number = 0;
    std::string name;
    std::vector<std::string> list; // the level list's lines as read
    bool listExists = false;
    bool inList = false; // false: a new level, added to the list when first saved
    bool renamed = false;
};

// One sitting of the level editor: the level's text with its undo history, the cursor and the
// view, and the editor's world (the preview level and the screen that draws and takes the keys),
// which is made afresh after every check and play, so those can have the world to themselves.
class EditorSession
{
public:
    explicit EditorSession(EditorLevel level);

    // Reads the level's files; what they hold that the game would not read as an author means
    // is listed on the screen and in the log.
    void open();
    // Runs the editor until the author leaves (or a close request or quit signal ends it), then
    // finishes.
    void run();
    // After the run: when a close request or quit signal ended it, unsaved changes are kept
    // beside the level's files (".unsaved"), to be offered at the next open.
    void finish();

    // For the screen.
    int handleEvent(const zv::Event& event);
    // The layer under the actors, or the one over everything.
    void draw(bool over);

    // For tests and the benchmark: the editor's state as the keys leave it.
    const LevelDocument& getDocument() const { return m_document; }
    const EditHistory& getHistory() const { return m_history; }
    EditorCell getCursor() const { return m_cursor; }
    bool isPreviewOn() const { return m_preview; }
    void setPreview(bool on) { m_preview = on; }
    const std::vector<std::string>& getPanel() const { return m_panel; }
    const std::string& getStatus() const { return m_status; }
    // What the status line shows: the level and the last key's outcome, or a question.
    std::string getStatusLine() const;
    // The source checkout's levels folder the saves also go to; empty when there is none.
    const std::string& getSourceLevels() const { return m_sourceLevels; }
    // The level checker program F8 and the export run: by default the one findLevelChecker finds.
    void setLevelChecker(const std::string& path) { m_checker = path; }
    // Whether a pack export is checking the levels; a step takes its end and writes the pack.
    bool isExporting() const;
    // Waits for a running export to end, then writes the pack as a step would.
    void finishExport();
    // Makes the editor's world: the preview level and the screen.
    void buildWorld();
    // Brings the preview's tiles and guards up to date with the text.
    void updatePreview();

private:
    enum class PackQuestion
    {
        None,
        Name,
        Author,
    };
    enum class Request
    {
        None,
        Leave,
        Play,
    };

    void onKey(const zv::Event& event);
    void onText(uint32_t character);
    void onMouse(const zv::Event& event);
    void onStep();
    bool onCommandKey(const zv::Event& event);
    void moveCursor(int32_t dx, int32_t dy);
    void type(char character);
    void paintTo(const EditorCell& cell);
    // Ends a drag whose button has come up: its painting becomes one step of the history.
    void finishDrag();
    void placeSingle(bool goal);
    void addGuard();
    void addCamera();
    // F4: picks up the waypoint under the cursor, puts a picked-up one down here, or adds one to
    // the selected guard's path; each keeps its leg's axis where it can.
    void placeWaypoint();
    void addWaypoint();
    // Shift and an arrow: the waypoint picked up, or the selected guard's under the cursor, moves
    // half a cell; false when there is none.
    bool nudgeWaypoint(int32_t dx, int32_t dy);
    // The waypoint in the cell: the selected guard's first, then the others'; false for none.
    bool findWaypoint(const EditorCell& cell, int32_t& actor, int32_t& waypoint) const;
    // Control and M, R, L, C or V: the corner mark, the rectangle and the line of walls, copy and
    // paste; false for another key.
    bool onToolKey(const zv::Event& event);
    void markCorner();
    void drawWalls(bool rectangle);
    void copyRegion();
    void pasteRegion();
    // The characters the layout uses, each once, in the order they first appear.
    std::string palette() const;
    // A new level's layout: walls around the window's level rows.
    static std::vector<std::string> startingRoom();
    void nextGuard();
    void removeUnderCursor();
    void save();
    // Ctrl+S: asks first when the last check found the level as it stands cannot be won.
    void requestSave();
    // Y or N to "save it anyway?"; false when that question is not showing.
    bool answerSave(const zv::Event& event);
    // Ctrl+E: asks for the pack's name, then its author, then exports.
    void askPackName();
    // A key while the pack's name or author is asked: Enter confirms, Escape cancels, Backspace
    // takes back a character; false when no question is showing.
    bool answerPackQuestion(const zv::Event& event);
    // A character typed while the question shows.
    void typePackAnswer(uint32_t character);
    std::string packQuestionLine() const;
    // Reads the player's levels and starts checking them for the pack.
    void startExport();
    // Takes the running export's end once it has come, and writes the pack.
    void pollExport();
    void writePack();
    // At the end of the sitting: leaving the author's way lets the export end and write its
    // pack; a close request or a quit signal cannot wait for the checks, and stops them.
    void endExport(bool quitting);
    // "  Exporting 1/3..." for the status line while the levels are checked; empty otherwise.
    std::string exportProgress() const;
    void undo(bool back);
    void leave();
    void endRun(Request request);
    // After an edit: a new step of the history; what a check showed is out of date.
    void changed();
    void keepCursorInView();
    EditorCell cellAtPixel(const zv::Vector& pixel) const;

    void keepUnsaved();
    // Kept unsaved work found at the open: the question, and its answer.
    void offerKept();
    void answerOffer(bool restore);
    void removeKept();
    std::string keptName(const std::string& name) const;
    // The journal of the level's saves, beside its files.
    std::string journalName() const;
    void tearDownWorld();
    // Starts the level checker on the level as it stands, stopping one still running.
    void startCheck();
    // Takes the running check's answer once it has come.
    void pollCheck();
    // Stops a running check whose level has changed since.
    void stopCheck(const std::string& why);
    // Sets the level's par in the par file of the folder the editor saves to, or takes it out
    // for NO_PAR; the file is left alone when that changes nothing.
    void keepPar(int32_t steps);
    // The par file's text with the level's par set to steps (NO_PAR: taken out), and what that
    // does in a line for the log; false when it changes nothing.
    bool parFileWith(int32_t steps, std::string& text, std::string& note) const;
    void play();
    void drawText(int32_t column, int32_t row, const std::string& text, int colour) const;
    void drawLevelMarks() const;
    void drawPaths() const;
    void drawActors() const;
    void drawPanel() const;
    void drawHelp() const;
    void drawStatus() const;
    void showPanel(const std::vector<std::string>& lines);
    const SpawnKind* kindWith(bool (*test)(const SpawnKind& kind)) const;
    std::string layoutName() const;
    std::string entitiesName() const;
    std::string describe() const;

    EditorLevel m_level;
    LevelDocument m_document;
    EditHistory m_history;
    bool m_layoutWritable = true;   // false: the file could not be read, so it is not replaced
    bool m_entitiesWritable = true; // likewise
    EditorCell m_cursor;
    int32_t m_viewColumn = 0; // the view's corner, cells
    int32_t m_viewRow = 0;
    int32_t m_selected = -1; // the selected guard, counted among the actors with a path
    char m_brush = 0;        // the last character typed, which a drag paints; 0 before any
    bool m_dragging = false;
    EditorCell m_dragCell;
    int32_t m_heldMove = -1; // the arrow held down, as an index into the moves; -1 for none
    int32_t m_heldSteps = 0; // steps
    bool m_marked = false;   // a corner is marked for the tools
    bool m_boxDrag = false;  // a drag with Shift held: walls around its ends when the button comes up
    EditorCell m_mark;
    std::vector<std::vector<int>> m_clipboard; // the region copied, by rows; -1 for no cell
    int32_t m_heldActor = -1;                  // the waypoint F4 picked up, by actor and point; -1 for none
    int32_t m_heldWaypoint = -1;
    bool m_preview = false;
    bool m_help = false;
    bool m_asking = false;     // "leave without saving?" is showing
    bool m_askingSave = false; // "save it anyway?" is showing, for a level the last check could not win
    bool m_answered = false;   // a key answered a question in this poll: its character is no text
    bool m_offering = false;   // kept unsaved work is offered: R restores it, D discards it
    std::string m_keptDate;    // when that work was kept, as the question tells it
    // A key answered a question or closed an overlay: the text of that same key is not typed.
    bool m_swallowText = false;
    std::string m_sourceLevels; // see getSourceLevels()
    std::vector<std::string> m_panel;
    EditorCheckResult m_check;
    std::unique_ptr<EditorCheckRun> m_checkRun;
    std::string m_checker = findLevelChecker(); // see setLevelChecker()
    PackQuestion m_packQuestion = PackQuestion::None;
    std::string m_packAnswer; // what is typed so far
    std::string m_packName;   // the name given, while the author is asked and the export runs
    std::string m_packAuthor;
    std::string m_packNote; // a word on the answer, as the question shows it
    std::unique_ptr<PackExport> m_export;
    // A par belongs to the files it was proven on: the text the last winning check proved and
    // its steps, and the text of the level's files as last read or saved.
    LevelText m_provenText;
    int32_t m_provenSteps = 0;
    LevelText m_savedText;
    std::string m_status;
    Request m_request = Request::None;
    std::string m_playMessage;

    PreviewLevel* m_previewLevel = nullptr; // owned by the world
    zv::Object* m_screen = nullptr;         // owned by the world
    std::vector<zv::Object*> m_guards;      // owned by the world; the preview's walking guards
    LevelText m_builtText;                  // what the preview was last built from
    bool m_guardsBuilt = false;
};
