// SPDX-License-Identifier: MIT
#pragma once

#include "ChildProcess.h"
#include "LevelDocument.h"

#include <cstdint>
#include <string>
#include <vector>

// A cell of the layout, column and row.
struct EditorCell
{
    int32_t column = 0;
    int32_t row = 0;

    bool operator==(const EditorCell& other) const { return column == other.column && row == other.row; }
};

// One problem or warning of a check, as the checker gave it.
struct EditorFinding
{
    bool entities = false; // in the entity file, else the layout or the level as a whole
    int32_t line = 0;      // from 1; 0 for the file as a whole
    std::string message;
};

// What checking a level found, for the editor to show.
struct EditorCheckResult
{
    bool done = false;              // a check ran to its end and this is its answer
    std::vector<std::string> lines; // each problem, each warning, then the verdict
    std::vector<EditorFinding> problems;
    std::vector<EditorFinding> warnings;
    std::vector<EditorCell> marks; // the cells the problems and warnings are about
    std::vector<EditorCell> trail; // the winning route, cell by cell; empty when there is none
    bool winnable = false;
    int32_t steps = 0; // of the winning run the engine confirmed: the level's par
};

// Reads what `zorvane-levelcheck --format lines` wrote about a level of the document, whose entity
// file the checker knew as entitiesFile, into what the editor shows.
EditorCheckResult readCheckLines(const std::string& output, const LevelDocument& document,
                                 const std::string& entitiesFile);

// The level checker program the editor runs: beside the running program (the build's run folder,
// an installed game), else in the current folder; empty when neither has it.
std::string findLevelChecker();

// A check of a level by the level checker program on a copy in a temporary folder, run beside the
// editor so that the editor's window keeps going meanwhile.
class EditorCheckRun
{
public:
    EditorCheckRun() = default;
    // Stops a check still running and removes its copy.
    ~EditorCheckRun();
    EditorCheckRun(const EditorCheckRun&) = delete;
    EditorCheckRun& operator=(const EditorCheckRun&) = delete;

    // Starts checking the document's level with the checker program; the sprites come from
    // assetsFolder. -1 with why in error when the copy cannot be made or the checker not started.
    [[nodiscard]] int start(const std::string& checker, const LevelDocument& document, const std::string& name,
                            const std::string& assetsFolder, std::string& error);
    // True, with the answer in result, once the check has ended; never waits.
    bool poll(EditorCheckResult& result);
    // The same, waiting for the end.
    void wait(EditorCheckResult& result);
    void stop();
    bool isRunning() const { return !m_prefix.empty(); }
    // The text the running check is about, or the last one checked once it has ended.
    const LevelText& getText() const { return m_document.getText(); }

private:
    void finish(EditorCheckResult& result);

    zv::ChildProcess m_process;
    LevelDocument m_document;
    std::string m_prefix; // of the copy; empty when no check runs
    std::string m_output;
};

// Writes the level as level 0 of a temporary folder "levels/" of its own: names.txt naming it and
// its two files. Returns the folder's prefix for level 0 (".../levels/level0"), or an empty string
// with why in error.
std::string writeScratchLevel(const LevelText& text, const std::string& name, std::string& error);
// Removes what writeScratchLevel made.
void removeScratchLevel(const std::string& prefix);
