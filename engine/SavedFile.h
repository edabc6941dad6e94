// SPDX-License-Identifier: MIT
#pragma once

#include "Platform.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zv
{

inline constexpr int SAVED_FILE_MISSING = -2;    // normal: defaults, nothing logged
inline constexpr int SAVED_FILE_UNREADABLE = -3; // logged once, kept aside as .bad, defaults
inline constexpr int64_t SAVED_FILE_MAX_BYTES = 65536;
inline constexpr char SAVED_FILE_BAD_SUFFIX[] = ".bad";
// Beside the saved files: the journal of files saved together (a win's progress and best times).
inline constexpr char SAVED_FILES_JOURNAL[] = "saving";

// One line after the version line, numbered as a text editor numbers it (the version line is 1).
struct SavedLine
{
    int32_t number = 0;
    std::string text; // without its line end
};

// A small text file the game keeps between runs (progress, best times, settings): a version line,
// then lines in a format of the caller's. Writes never leave a half-written file; files that
// cannot be read are kept aside rather than overwritten; every problem is logged once.
class SavedFile
{
public:
    // path: where the file lives; version: its exact first line; what: how the log names its
    // content, capitalised ("Progress", "Settings").
    SavedFile(const std::string& path, const std::string& version, const std::string& what);

    // Fills lines with every line after the version line, blank ones and comments included, with
    // carriage returns before the line feed removed. 0 when read; SAVED_FILE_MISSING when there is
    // no file (lines empty, nothing logged); SAVED_FILE_UNREADABLE when it is not a regular file,
    // is larger than SAVED_FILE_MAX_BYTES, holds NUL bytes or has another version line: logged
    // once and renamed to path + ".bad" (when even that fails, this run never writes over it).
    int load(std::vector<SavedLine>& lines);
    // Writes the version line and lines, each ended by a line feed, beside the file and renames it
    // over, making the file's folder first when it is missing. -1 when that fails: logged once until a save succeeds
    // again; the old file stays whole.
    int save(const std::vector<std::string>& lines);
    // Saves files[i] with lines[i], and the other files whole, as one: all are replaced or none
    // is (Platform::replaceFiles, its journal named by journal). A saved file that may not be
    // written over is left out, logged as save() would; -1 when any was not saved, with why in
    // error (the others' failure is for the caller to log).
    static int saveTogether(const std::vector<SavedFile*>& files, const std::vector<std::vector<std::string>>& lines,
                            const std::vector<FileReplacement>& others, const std::string& journal, std::string& error);
    // Puts back the files of a saveTogether that a kill cut short, logging what was done.
    static void recover(const std::string& journal);

    // Logs "<path> line <n>: <problem>" on a line of its own, for a line the caller's format rejects.
    void logBadLine(const SavedLine& line, const std::string& problem) const;

    const std::string& getPath() const { return m_path; }

    // Blank or a comment (first non-blank character '#'): lines every format skips.
    static bool isBlankOrComment(const std::string& text);
    // "key = value" with blanks around either trimmed; false when there is no '=' or no key.
    static bool splitSetting(const std::string& text, std::string& key, std::string& value);
    // A whole decimal number from low to high, blanks around it allowed; false for anything else.
    static bool readInteger(const std::string& text, int32_t low, int32_t high, int32_t& value);
    // Where the game keeps a saved file of that name: beside the log, in the folder the run
    // folder writes to; where the run folder redirects the name, when it does.
    static std::string pathFor(const std::string& fileName);
    // Where the game keeps a settings file of that name: in the config folder of an installed
    // game, else beside the log as pathFor says.
    static std::string configPathFor(const std::string& fileName);

private:
    int refuse(const std::string& reason);
    std::string contentOf(const std::vector<std::string>& lines) const;
    // Makes the file's folder; false when the file is never to be written over.
    bool prepare();
    // Keeps the failure logged once until a save succeeds again; result as save() returns it.
    int noteResult(int result, const std::string& reason);

    std::string m_path;
    std::string m_version;
    std::string m_what;
    bool m_saveFailureLogged = false; // since the last good save
    bool m_keepOff = false;           // an unreadable file could not be put aside: never write over it
};

} // namespace zv
