// SPDX-License-Identifier: MIT
#include "LevelPack.h"

#include "Level.h"
#include "LevelFile.h"
#include "ParTimes.h"
#include "Platform.h"
#include "Recording.h"
#include "Sha256.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

// The text, line by line: "zorvane-pack 1", then "name", "author" and "version" lines, then per
// level a "level NAME" line, an optional "par STEPS", and sections "layout N", "entities N" and
// an optional "recording N", each followed by exactly N lines taken as they are. Counted
// sections, not end markers, because a layout or entity line may hold any text at all: no fence
// line could be kept out of them. "#" comments and blank lines are allowed between sections.

namespace
{

// Turns a pack's text into a LevelPack and back, and lays its levels out as files in a folder.
// PackParser walks the lines with one cursor, m_next: readHeader passes each level to readLevel,
// which passes counted sections to readSection. A failure comes back as -1 with its message, and
// the caller's pack is replaced only after the whole text was accepted. Writing works from the
// same vectors of lines, so what joinLines puts together must stay what splitLines takes apart.
constexpr int32_t MAX_SECTION_LINES = 100000;

// The last line gets a line feed too, so that in toText the keyword after a section starts on a
// line of its own: {"a", "b"} becomes "a\nb\n".
std::string joinLines(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const std::string& line : lines)
    {
        bytes += line;
        bytes += '\n';
    }
    return bytes;
}

// A level file's bytes from its lines as LevelFile::readLines gives them: a line feed between
// each two, so a file that ended with one has an empty last line.
std::string joinFileLines(const std::vector<std::string>& lines)
{
    std::string bytes = joinLines(lines);
    // No lines leave nothing to take off, and pop_back on an empty string is undefined. Just one
    // line feed goes: {"ab", ""} is joined as "ab\n\n" and becomes "ab\n".
    if (!bytes.empty())
    {
        bytes.pop_back();
    }
    return bytes;
}

// Splits at line feeds, dropping a carriage return before one; a final line feed ends the last line.
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
        {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
        {
            line.pop_back();
        }
        lines.push_back(line);
        // With no line feed left, end is the text's size, so start passes it and the loop ends.
        // "a\n" gives one line, "a\n\n" gives "a" and an empty one.
        start = end + 1;
    }
    return lines;
}

// "word rest" into word and rest (rest without its leading blanks).
void splitWord(const std::string& line, std::string& word, std::string& rest)
{
    const size_t blank = line.find(' ');
    word = line.substr(0, blank);
    // When only blanks follow the word, find_first_not_of gives npos, which substr would throw on;
    // min brings it down to the line's size, where substr gives an empty text. Trailing blanks
    // stay in rest.
    rest = blank == std::string::npos ? "" : line.substr(std::min(line.find_first_not_of(' ', blank), line.size()));
}

// The limit counts bytes, not letters, so a name in UTF-8 letters of two bytes each has room for
// 100 of them.
bool isCleanText(const std::string& text)
{
    if (text.empty() || text.size() > LevelPack::MAX_TEXT_CHARS)
    {
        return false;
    }
    for (const char c : text)
    {
        // Where char is signed, bytes from 0x80 up are negative and would be refused as control
        // characters without the cast.
        if (static_cast<unsigned char>(c) < 0x20)
        {
            return false;
        }
    }
    return true;
}

// Reads a pack's text, keeping the line it is at for its messages.
class PackParser
{
public:
    PackParser(const std::string& text, const std::string& name) : m_lines(splitLines(text)), m_name(name) {}

    int parse(LevelPack& pack, std::string& error);

private:
    int fail(int32_t line, const std::string& message)
    {
        m_error = m_name + ":" + std::to_string(line) + ": " + message;
        return -1;
    }
    // The next line that is not blank nor a comment, or false at the end.
    bool nextLine(std::string& line)
    {
        while (m_next < m_lines.size())
        {
            line = m_lines[m_next++];
            if (!line.empty() && line[0] != '#' && line.find_first_not_of(' ') != std::string::npos)
            {
                return true;
            }
        }
        return false;
    }
    // m_next counts from 0 and has already moved past the line just read, so it equals that line's
    // number counted from 1.
    int32_t lineNumber() const { return static_cast<int32_t>(m_next); }
    int readHeader(LevelPack& pack);
    int readLevel(const std::string& name, PackLevel& level);
    int readSection(const std::string& count, int64_t maxBytes, std::vector<std::string>& lines, int32_t& first);
    int checkRecording(const PackLevel& level);

    std::vector<std::string> m_lines;
    std::string m_name;
    size_t m_next = 0; // index of the next line to read
    std::string m_error;
};

int PackParser::parse(LevelPack& pack, std::string& error)
{
    const int result = readHeader(pack);
    error = m_error;
    return result;
}

int PackParser::readHeader(LevelPack& pack)
{
    const std::string magic = std::string(LevelPack::MAGIC) + " " + std::to_string(LevelPack::FORMAT_VERSION);
    std::string line;
    if (!nextLine(line))
    {
        m_error = m_name + ": empty, not a level pack";
        return -1;
    }
    if (line != magic)
    {
        return fail(lineNumber(), line.rfind(LevelPack::MAGIC, 0) == 0
                                      ? "format version not known here (this game reads \"" + magic + "\")"
                                      : "not a level pack (it starts \"" + magic + "\")");
    }
    struct Field
    {
        const char* word;
        std::string* value;
    };
    std::string name;
    std::string author;
    std::string version;
    // A value that is still empty means its line was not read yet, which holds because isCleanText
    // refuses an empty text. The test for a second line and the check for missing ones both rest
    // on this.
    const Field fields[] = {{"name", &name}, {"author", &author}, {"version", &version}};
    std::vector<PackLevel> levels;
    while (nextLine(line))
    {
        std::string word;
        std::string rest;
        splitWord(line, word, rest);
        if (word == "level")
        {
            if (levels.size() >= static_cast<size_t>(LevelPack::MAX_LEVELS))
            {
                return fail(lineNumber(), "more than " + std::to_string(LevelPack::MAX_LEVELS) + " levels");
            }
            levels.emplace_back();
            // Takes all lines up to the next "level" line or the end. The reference into levels
            // stays valid because nothing is added to the vector until readLevel returns.
            if (readLevel(rest, levels.back()) != 0)
            {
                return -1;
            }
            continue;
        }
        const Field* field = nullptr;
        for (const Field& f : fields)
        {
            field = word == f.word ? &f : field;
        }
        if (field == nullptr || !levels.empty())
        {
            return fail(lineNumber(), "\"" + line.substr(0, 40) + "\" is not a line of a pack here");
        }
        if (!field->value->empty())
        {
            return fail(lineNumber(), std::string("a second \"") + field->word + "\" line");
        }
        if (!isCleanText(rest))
        {
            return fail(lineNumber(), std::string("\"") + field->word + "\" needs a text of 1 to " +
                                          std::to_string(LevelPack::MAX_TEXT_CHARS) + " characters");
        }
        *field->value = rest;
    }
    for (const Field& f : fields)
    {
        if (f.value->empty())
        {
            m_error = m_name + ": no \"" + f.word + "\" line";
            return -1;
        }
    }
    if (levels.empty())
    {
        m_error = m_name + ": no level";
        return -1;
    }
    pack.setName(name);
    pack.setAuthor(author);
    pack.setVersion(version);
    pack.getLevels() = levels;
    return 0;
}

int PackParser::readLevel(const std::string& name, PackLevel& level)
{
    level.line = lineNumber();
    if (!isCleanText(name))
    {
        return fail(level.line,
                    "\"level\" needs a name of 1 to " + std::to_string(LevelPack::MAX_TEXT_CHARS) + " characters");
    }
    level.name = name;
    struct Section
    {
        const char* word;
        int64_t maxBytes;
        std::vector<std::string>* lines;
        int32_t* first;
    };
    // Ties each section word to its byte limit and the fields it fills. The first-line number
    // doubles as the mark that a section was read: a real one is at least 2, so 0 means not yet.
    const Section sections[] = {
        {"layout", MAX_LAYOUT_BYTES, &level.layout, &level.layoutLine},
        {"entities", MAX_ENTITY_FILE_BYTES, &level.entities, &level.entitiesLine},
        {"recording", Recording::MAX_BYTES, &level.recording, &level.recordingLine},
    };
    std::string line;
    while (m_next < m_lines.size())
    {
        // Taken before nextLine, which may skip comments and blank lines. Going back here makes
        // readHeader skip them again and then find the same "level" line.
        const size_t before = m_next;
        if (!nextLine(line))
        {
            break;
        }
        std::string word;
        std::string rest;
        splitWord(line, word, rest);
        if (word == "level")
        {
            m_next = before; // the next level's line: read by the caller
            break;
        }
        if (word == "par")
        {
            if (level.par != NO_PAR)
            {
                return fail(lineNumber(), "a second \"par\" line in level \"" + level.name + "\"");
            }
            // The count lands in level.par itself. With 1 as the lowest value accepted it cannot
            // be NO_PAR, so the test above catches a second "par" line.
            if (!Recording::readCount(rest, 1, Recording::MAX_STEPS, level.par))
            {
                return fail(lineNumber(),
                            "\"par\" needs a number of steps from 1 to " + std::to_string(Recording::MAX_STEPS));
            }
            continue;
        }
        const Section* section = nullptr;
        for (const Section& s : sections)
        {
            section = word == s.word ? &s : section;
        }
        if (section == nullptr)
        {
            return fail(lineNumber(), "\"" + line.substr(0, 40) + "\" is not a line of a level here");
        }
        if (*section->first != 0)
        {
            return fail(lineNumber(),
                        std::string("a second \"") + section->word + "\" section in level \"" + level.name + "\"");
        }
        if (readSection(rest, section->maxBytes, *section->lines, *section->first) != 0)
        {
            return -1;
        }
    }
    const char* missing = level.layoutLine == 0 ? "layout" : level.entitiesLine == 0 ? "entities" : nullptr;
    if (missing != nullptr)
    {
        return fail(level.line, "level \"" + level.name + "\" has no \"" + missing + "\" section");
    }
    return level.recordingLine == 0 ? 0 : checkRecording(level);
}

// Copies the lines straight out of m_lines and not through nextLine, so blank lines and lines
// starting with '#' inside a section stay part of it.
int PackParser::readSection(const std::string& count, int64_t maxBytes, std::vector<std::string>& lines, int32_t& first)
{
    const int32_t at = lineNumber();
    int32_t n = 0;
    if (!Recording::readCount(count, 1, MAX_SECTION_LINES, n))
    {
        return fail(at, "a section needs its number of lines, from 1 to " + std::to_string(MAX_SECTION_LINES));
    }
    if (m_lines.size() - m_next < static_cast<size_t>(n))
    {
        return fail(at, "the section of " + std::to_string(n) + " lines runs past the end of the file");
    }
    lines.assign(m_lines.begin() + static_cast<std::ptrdiff_t>(m_next),
                 m_lines.begin() + static_cast<std::ptrdiff_t>(m_next) + n);
    first = at + 1;
    m_next += static_cast<size_t>(n);
    // Measured as joinFileLines builds it, so a layout or entity section is held to the bytes
    // unpack would write, without the line feed its last line has in the pack.
    if (static_cast<int64_t>(joinFileLines(lines).size()) > maxBytes)
    {
        return fail(at, "the section is larger than " + std::to_string(maxBytes) + " bytes");
    }
    return 0;
}

// A recording's own message ("name:L: what" or "name: what") said at the pack's line.
int PackParser::checkRecording(const PackLevel& level)
{
    Recording recording;
    std::string error;
    const std::string inner = "recording";
    if (Recording::parse(joinLines(level.recording), inner, recording, error) == 0)
    {
        return 0;
    }
    // Takes "recording" and the colon after it off the message, 10 characters; min keeps substr
    // from throwing on a shorter one.
    std::string rest = error.substr(std::min(error.size(), inner.size() + 1));
    int32_t line = level.recordingLine - 1;
    const size_t colon = rest.find(':');
    int32_t inside = 0;
    if (colon != std::string::npos && Recording::readCount(rest.substr(0, colon), 1, MAX_SECTION_LINES, inside))
    {
        line = level.recordingLine + inside - 1;
        rest = rest.substr(colon + 1);
    }
    return fail(line, "recording of level \"" + level.name + "\":" + rest);
}

} // namespace

std::string PackLevel::layoutBytes() const
{
    return joinFileLines(layout);
}

std::string PackLevel::entitiesBytes() const
{
    return joinFileLines(entities);
}

// The layout goes in before the entities, and the order is part of the result: swapped, the same
// level would get another hash.
std::string PackLevel::sha256() const
{
    zv::Sha256 hash;
    hash.update(layoutBytes());
    hash.update(entitiesBytes());
    return hash.finishHex();
}

// Counts come from the vectors' own sizes, so they fit the lines that follow. readSection takes
// counts from 1 up, so layout and entities need a line each for the text to read back, and an
// empty recording is left out whole.
std::string LevelPack::toText() const
{
    std::string text = std::string(MAGIC) + " " + std::to_string(FORMAT_VERSION) + "\n";
    text += "name " + m_name + "\nauthor " + m_author + "\nversion " + m_version + "\n";
    for (const PackLevel& level : m_levels)
    {
        text += "\nlevel " + level.name + "\n";
        if (level.par != NO_PAR)
        {
            text += "par " + std::to_string(level.par) + "\n";
        }
        text += "layout " + std::to_string(level.layout.size()) + "\n" + joinLines(level.layout);
        text += "entities " + std::to_string(level.entities.size()) + "\n" + joinLines(level.entities);
        if (!level.recording.empty())
        {
            text += "recording " + std::to_string(level.recording.size()) + "\n" + joinLines(level.recording);
        }
    }
    return text;
}

int LevelPack::write(const std::string& path, std::string& error) const
{
    return zv::Platform::replaceFile(path, toText(), error);
}

int LevelPack::read(const std::string& path, LevelPack& out, std::string& error)
{
    zv::ReadOnlyFile file;
    if (file.open(path) != zv::FileOpenResult::Opened)
    {
        error = path + ": cannot be read (missing, or not a regular file)";
        return -1;
    }
    if (file.getSize() > MAX_BYTES)
    {
        error = path + ": larger than " + std::to_string(MAX_BYTES) + " bytes, not read";
        return -1;
    }
    std::string text;
    char buffer[65536];
    for (int64_t got = file.read(buffer, sizeof buffer); got != 0; got = file.read(buffer, sizeof buffer))
    {
        // The file may grow after its size was checked, so each piece is counted again before it
        // is added. A negative count is a failed read.
        if (got < 0 || static_cast<int64_t>(text.size()) + got > MAX_BYTES)
        {
            error = path + ": cannot be read whole";
            return -1;
        }
        text.append(buffer, static_cast<size_t>(got));
    }
    return parse(text, path, out, error);
}

int LevelPack::parse(const std::string& text, const std::string& name, LevelPack& out, std::string& error)
{
    if (text.find('\0') != std::string::npos)
    {
        error = name + ": holds a zero byte, not a text file";
        return -1;
    }
    LevelPack pack;
    PackParser parser(text, name);
    if (parser.parse(pack, error) != 0)
    {
        return -1;
    }
    out = pack;
    return 0;
}

// Writes the levels' files first and names.txt after them, so a failure among the levels leaves
// the list unwritten; files already written stay. Numbers run from 0 in pack order, so the pack's
// second level becomes level1.
int LevelPack::unpack(const std::string& folder, std::string& error) const
{
    std::error_code status;
    // The result is false for a folder that was already there, so the error code decides.
    std::filesystem::create_directories(folder, status);
    if (status)
    {
        error = folder + ": cannot be made: " + status.message();
        return -1;
    }
    std::string names;
    ParTimes pars;
    bool hasPars = false;
    for (size_t n = 0; n < m_levels.size(); ++n)
    {
        const PackLevel& level = m_levels[n];
        const std::string prefix = folder + "/level" + std::to_string(n);
        // The list has no line feed after its last name: one would add a level with no name.
        names += (n == 0 ? "" : "\n") + level.name;
        if (zv::Platform::replaceFile(prefix + LAYOUT_SUFFIX, level.layoutBytes(), error) != 0 ||
            zv::Platform::replaceFile(prefix + ENTITIES_SUFFIX, level.entitiesBytes(), error) != 0 ||
            (!level.recording.empty() &&
             zv::Platform::replaceFile(prefix + ".zvrec", joinLines(level.recording), error) != 0))
        {
            return -1;
        }
        if (level.par != NO_PAR)
        {
            pars.setPar(static_cast<int32_t>(n), level.par);
            hasPars = true;
        }
    }
    if (zv::Platform::replaceFile(folder + "/names.txt", names, error) != 0)
    {
        return -1;
    }
    std::error_code ignored;
    // A par.txt from an earlier pack in the same folder would otherwise stay when no level here
    // has a par.
    std::filesystem::remove(folder + "/par.txt", ignored);
    return hasPars ? pars.write(folder + "/par.txt", error) : 0;
}

// Turns each run of other characters into one '-', with none at the start or the end: "Night Shift
// #2!" becomes "night-shift-2".
std::string LevelPack::folderName() const
{
    std::string folder;
    for (const char c : m_name)
    {
        // Plain ranges do not change with the locale as isalnum does, and the bytes of non-ASCII
        // letters count as other characters.
        const bool keep = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (keep || (c >= 'A' && c <= 'Z'))
        {
            folder += lower;
        }
        else if (!folder.empty() && folder.back() != '-')
        {
            folder += '-';
        }
        if (folder.size() >= MAX_FOLDER_CHARS)
        {
            break;
        }
    }
    // Comes after the length limit, as the cut may fall just behind a '-'.
    while (!folder.empty() && folder.back() == '-')
    {
        folder.pop_back();
    }
    return folder.empty() ? "pack" : folder;
}
