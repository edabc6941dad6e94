// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One level of a pack: its name, its two files as lines, and optionally its par and a winning run.
struct PackLevel
{
    std::string name;
    int32_t par = -1;                   // steps; -1 (NO_PAR) for none
    std::vector<std::string> layout;    // the layout file's lines
    std::vector<std::string> entities;  // the entity file's lines
    std::vector<std::string> recording; // a recording's lines; empty for none
    // Where each part starts in the pack (line numbers from 1), for messages; 0 when not read.
    int32_t line = 0;          // the "level" line
    int32_t layoutLine = 0;    // the layout's first line
    int32_t entitiesLine = 0;  // the entity file's first line
    int32_t recordingLine = 0; // the recording's first line

    // The bytes the level's files hold when unpacked: a line feed between each two lines (a file
    // ending in a line feed has an empty last line, as LevelFile::readLines reads it).
    std::string layoutBytes() const;
    std::string entitiesBytes() const;
    // SHA-256 over the two files' bytes, as a folder level's recording names its level.
    std::string sha256() const;
};

// A pack: levels people share as one text file (docs/packs.md). The class reads and writes the
// text and unpacks it as a levels folder the game and the checker read; it does not check the
// levels themselves, which is the checker's work.
class LevelPack
{
public:
    static constexpr int32_t FORMAT_VERSION = 1;
    static constexpr char MAGIC[] = "zorvane-pack";
    static constexpr char EXTENSION[] = ".zvpack";
    static constexpr int64_t MAX_BYTES = int64_t{16} << 20; // a larger file is refused unread
    static constexpr int32_t MAX_LEVELS = 200;
    static constexpr size_t MAX_TEXT_CHARS = 200; // a name, an author, a version
    static constexpr size_t MAX_FOLDER_CHARS = 64;

    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    const std::string& getAuthor() const { return m_author; }
    void setAuthor(const std::string& author) { m_author = author; }
    const std::string& getVersion() const { return m_version; }
    void setVersion(const std::string& version) { m_version = version; }
    const std::vector<PackLevel>& getLevels() const { return m_levels; }
    std::vector<PackLevel>& getLevels() { return m_levels; }

    std::string toText() const;
    // Writes the text beside path and renames it over. -1 with the reason in error.
    [[nodiscard]] int write(const std::string& path, std::string& error) const;
    // 0, or -1 with one line in error ("file:line: what is wrong", "file: what is wrong"), out
    // left as it was. A recording inside is checked as a recording file is.
    [[nodiscard]] static int read(const std::string& path, LevelPack& out, std::string& error);
    [[nodiscard]] static int parse(const std::string& text, const std::string& name, LevelPack& out,
                                   std::string& error);

    // Writes the levels into folder (made when missing) as a levels folder: names.txt,
    // levelN-layout.txt and levelN-entities.txt, par.txt when a level has a par, levelN.zvrec
    // for each recording. -1 with the reason in error.
    [[nodiscard]] int unpack(const std::string& folder, std::string& error) const;
    // A folder name made of the pack's name: lowercase letters, digits and '-' only, so it
    // cannot climb out of the folder it is put in; "pack" when nothing is left.
    std::string folderName() const;

private:
    std::string m_name;
    std::string m_author;
    std::string m_version;
    std::vector<PackLevel> m_levels;
};
