// SPDX-License-Identifier: MIT
#include "Recording.h"

#include "LevelFile.h"
#include "LogManager.h"
#include "Platform.h"
#include "Sha256.h"
#include "TextLineReader.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace
{

// Turns a recorded run into text and back, and hashes the level files it belongs to. Reading
// starts in read or parse, which split the input into numbered lines and feed them one at a time
// to a Parser; finish must follow the last line, since it makes the whole-file checks and hands
// the moves over. The caller's recording is assigned only after that, so a failure leaves it
// alone. Writing packs equal consecutive steps into stretches, which the parser unpacks again.
// Both directions share the tables of end words and action letters, so a change there alters what
// is written and what is accepted.
constexpr char BLANKS[] = " \t";
constexpr size_t SHA256_DIGITS = 64;
// Sixteen digits of four bits each fill exactly the 64 bits of a digest value.
constexpr size_t DIGEST_DIGITS = 16;
constexpr char WAIT_WORD[] = "wait";

// The end words of the file, by RunEnd value.
constexpr const char* END_NAMES[] = {"won", "caught", "gave-up", "restarted", "left"};

// The action letters in the order they are written: across, then up and down.
struct MoveLetter
{
    char letter;
    uint8_t bit;
};
// The order matters only for writing: readMoves takes "S+D" as readily as "D+S" and gets 12 for
// both, while describeMoves turns 12 into "D+S".
constexpr MoveLetter MOVE_LETTERS[] = {{'A', MOVE_LEFT}, {'D', MOVE_RIGHT}, {'W', MOVE_UP}, {'S', MOVE_DOWN}};

// The header fields, each on a line of its own, each exactly once.
enum Field
{
    FIELD_GAME,
    FIELD_LEVEL,
    FIELD_SHA256,
    FIELD_STEPS,
    FIELD_END,
    // Not a field but the size of the arrays indexed by Field, so it has to stay last.
    FIELD_COUNT
};
// Indexed by Field, so the order must match the enum. toText spells the same words out itself;
// renaming one here alone would make the parser refuse what toText writes.
constexpr const char* FIELD_WORDS[FIELD_COUNT] = {"game", "level", "sha256", "steps", "end"};

// Strips spaces and tabs from both ends; text that is empty or all blanks gives "".
std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(BLANKS);
    if (first == std::string::npos)
    {
        return "";
    }
    // A non-blank character is known to exist here, so the search from the end finds one too. For
    // " ab " first is 1 and the last is 2, which gives 2 characters.
    return text.substr(first, text.find_last_not_of(BLANKS) - first + 1);
}

// The length must match exactly, so a short or padded number fails; both letter cases pass.
bool isHex(const std::string& text, size_t digits)
{
    return text.size() == digits && text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

// Works on its own copy and changes only A to Z, so the result does not depend on the locale.
std::string lowercase(std::string text)
{
    for (char& c : text)
    {
        if (c >= 'A' && c <= 'Z')
        {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// "D+S" or "wait" to MoveBits; false for anything else (an unknown letter, one named twice).
bool readMoves(const std::string& text, uint8_t& moves)
{
    moves = 0;
    // Waiting is the whole text or nothing: "wait+D" falls through to the loop and fails on its
    // first letter.
    if (text == WAIT_WORD)
    {
        return true;
    }
    size_t at = 0;
    while (true)
    {
        // Reached with nothing left when the text is empty or ends in a plus, as "D+" does; a
        // letter is required at this point.
        if (at >= text.size())
        {
            return false;
        }
        uint8_t bit = 0;
        for (const MoveLetter& letter : MOVE_LETTERS)
        {
            // Letters in the table differ, so at most one matches and the later rounds keep its
            // bit. A character that matches none leaves 0.
            bit = text[at] == letter.letter ? letter.bit : bit;
        }
        // A bit already set means the letter was named before, as in "D+D". For "D+S" the set
        // grows from 0 to 8 and then to 12.
        if (bit == 0 || (moves & bit) != 0)
        {
            return false;
        }
        moves = static_cast<uint8_t>(moves | bit);
        ++at;
        if (at == text.size())
        {
            return true;
        }
        if (text[at] != '+')
        {
            return false;
        }
        ++at;
    }
}

// Reads the lines of a recording, field by field, into a recording of its own; the first fault
// stops it.
class Parser
{
public:
    explicit Parser(const std::string& name) : m_name(name) {}

    // False with the reason in error at the first fault.
    bool line(int32_t number, const std::string& text);
    // The checks that need the whole file; false with the reason in error.
    bool finish();

    Recording recording;
    std::string error;

private:
    // Puts the message together in error and returns false, so that a caller can return its result
    // directly.
    bool fail(int32_t number, const std::string& what);
    bool readField(Field field, int32_t number, const std::string& value);
    bool readMovesLine(int32_t number, const std::string& value);
    bool readDigest(int32_t number, const std::string& value);

    // A reference, not a copy: the string given to the constructor must outlive the parser. In
    // read and parse it is the caller's argument, which does.
    const std::string& m_name;
    bool m_sawVersion = false;
    // The line on which each field was seen, 0 for not yet. Line numbers start at 1, so 0 is free
    // for that, and the number also serves the messages about duplicates and wrong step counts.
    int32_t m_fieldLines[FIELD_COUNT] = {};
    int32_t m_steps = 0; // from the "steps" line
    // Gathered here over all "moves" lines and given to the recording only by finish, once the
    // total agrees with the "steps" line.
    std::vector<uint8_t> m_moves;
    // Kept so that finish can point at the last digest, whose step can be checked only when the
    // whole file is known.
    int32_t m_lastDigestLine = 0;
};

bool Parser::fail(int32_t number, const std::string& what)
{
    error = m_name + (number > 0 ? ":" + std::to_string(number) : std::string()) + ": " + what;
    return false;
}

bool Parser::line(int32_t number, const std::string& text)
{
    // Comes before everything else, so a NUL byte is refused even inside a comment or on the
    // version line.
    if (text.find('\0') != std::string::npos)
    {
        return fail(number, "not text: the line holds a NUL byte");
    }
    const std::string content = trimmed(text);
    if (!m_sawVersion)
    {
        // The version line comes first, before any comment, so a file is known by its start.
        const std::string expected = std::string(Recording::MAGIC) + " " + std::to_string(Recording::FORMAT_VERSION);
        const size_t blank = content.find_first_of(BLANKS);
        // Without a blank the position is npos and substr takes the whole content, so a bare magic
        // word passes here and is then refused for its empty version.
        if (content.substr(0, blank) != Recording::MAGIC)
        {
            return fail(number, "not a recording: the first line must be \"" + expected + "\"");
        }
        const std::string version = blank == std::string::npos ? std::string() : trimmed(content.substr(blank));
        // Compared as text, not as a number: "01" or "1 x" is refused although each begins like a
        // number.
        if (version != std::to_string(Recording::FORMAT_VERSION))
        {
            return fail(number, "recording format version \"" + zv::TextLineReader::quoted(version) +
                                    "\" is not known: this game reads version " +
                                    std::to_string(Recording::FORMAT_VERSION));
        }
        m_sawVersion = true;
        return true;
    }
    // Blank lines and comments count towards the line numbers but leave no other trace.
    if (content.empty() || content[0] == '#')
    {
        return true;
    }
    const size_t blank = content.find_first_of(BLANKS);
    const std::string word = content.substr(0, blank);
    const std::string value = blank == std::string::npos ? std::string() : trimmed(content.substr(blank));
    // Has to come before the loop over the fields, which would pass on the trimmed value and lose
    // blanks that belong to the name.
    if (word == FIELD_WORDS[FIELD_LEVEL])
    {
        // A level's name is kept as written, blanks and all: everything after "level ".
        const std::string line = text.substr(text.find_first_not_of(BLANKS));
        // Cuts the word and exactly one blank after it, so "level  Two " gives " Two " with its
        // outer blanks. A line with nothing after the word gives "", which readField accepts for
        // this field.
        return readField(FIELD_LEVEL, number, line.size() > word.size() ? line.substr(word.size() + 1) : "");
    }
    for (int32_t field = 0; field < FIELD_COUNT; ++field)
    {
        if (word == FIELD_WORDS[field])
        {
            return readField(static_cast<Field>(field), number, value);
        }
    }
    if (word == "moves")
    {
        return readMovesLine(number, value);
    }
    if (word == "digest")
    {
        return readDigest(number, value);
    }
    return fail(number, "\"" + zv::TextLineReader::quoted(word) +
                            "\" is not a recording's line: game, level, sha256, steps, end, moves or digest");
}

// Handles the fields that may appear once. Their order in the file is free, because finish checks
// only that each was seen.
bool Parser::readField(Field field, int32_t number, const std::string& value)
{
    const std::string word = FIELD_WORDS[field];
    if (m_fieldLines[field] > 0)
    {
        return fail(number,
                    "a second \"" + word + "\" line (the first is line " + std::to_string(m_fieldLines[field]) + ")");
    }
    // Recorded before the value is checked. That does no harm, because a bad value ends the parse
    // anyway.
    m_fieldLines[field] = number;
    switch (field)
    {
    case FIELD_GAME:
        if (value.empty())
        {
            return fail(number, "\"game\" names no version");
        }
        recording.setGameVersion(value);
        return true;
    case FIELD_LEVEL:
        recording.setLevelName(value);
        return true;
    case FIELD_SHA256:
        if (!isHex(value, SHA256_DIGITS))
        {
            return fail(number,
                        "\"sha256\" must be 64 hexadecimal digits, not \"" + zv::TextLineReader::quoted(value) + "\"");
        }
        // Brought to lowercase, the form levelSha256 gives, so that the two can be compared as
        // plain strings.
        recording.setLevelSha256(lowercase(value));
        return true;
    case FIELD_STEPS:
        // Only stored for now: the moves may come before or after this line, so the comparison
        // waits for finish.
        if (!Recording::readCount(value, 0, Recording::MAX_STEPS, m_steps))
        {
            return fail(number, "\"steps\" must be a number from 0 to " + std::to_string(Recording::MAX_STEPS) +
                                    ", not \"" + zv::TextLineReader::quoted(value) + "\"");
        }
        return true;
    case FIELD_END:
        for (size_t end = 0; end < std::size(END_NAMES); ++end)
        {
            if (value == END_NAMES[end])
            {
                // The position in END_NAMES is the RunEnd value, so "gave-up" at index 2 becomes
                // RunEnd::GaveUp.
                recording.setEnd(static_cast<RunEnd>(end));
                return true;
            }
        }
        return fail(number, "\"end " + zv::TextLineReader::quoted(value) +
                                "\" is not one of won, caught, gave-up, restarted, left");
    case FIELD_COUNT:
        break;
    }
    return fail(number, "unknown field");
}

// Splits the value at commas and expands each stretch into one entry per step. Lines add up in
// file order, so where toText broke the line has no meaning.
bool Parser::readMovesLine(int32_t number, const std::string& value)
{
    size_t start = 0;
    // The bound includes the end of the text, so an empty value or a trailing comma yields one
    // empty item. That item is then refused instead of being skipped.
    while (start <= value.size())
    {
        size_t comma = value.find(',', start);
        if (comma == std::string::npos)
        {
            comma = value.size();
        }
        const std::string item = trimmed(value.substr(start, comma - start));
        const size_t blank = item.find_first_of(BLANKS);
        const std::string keys = item.substr(0, blank);
        const std::string count = blank == std::string::npos ? std::string() : trimmed(item.substr(blank));
        uint8_t moves = 0;
        int32_t steps = 0;
        // The count needs the x and at least one digit, and readCount refuses a blank after the x.
        // In "D+S x15" the keys give 12 and the count "x15" gives 15 steps.
        if (!readMoves(keys, moves) || count.size() < 2 || count[0] != 'x' ||
            !Recording::readCount(count.substr(1), 1, Recording::MAX_STEPS, steps))
        {
            return fail(number, "\"" + zv::TextLineReader::quoted(item) +
                                    "\" is not a stretch of moves: the keys held (W, A, S, D joined by +, or "
                                    "wait), a blank, then x and the number of steps, as in \"D+S x15\"");
        }
        // Checked before the insert, so the vector never grows past MAX_STEPS whatever the file
        // asks for. With 179990 of the 180000 steps held, "x15" is refused because only 10 are
        // left.
        if (steps > Recording::MAX_STEPS - static_cast<int32_t>(m_moves.size()))
        {
            return fail(number, "the moves come to more than " + std::to_string(Recording::MAX_STEPS) +
                                    " steps, the most a recording holds");
        }
        m_moves.insert(m_moves.end(), static_cast<size_t>(steps), moves);
        start = comma + 1;
    }
    return true;
}

bool Parser::readDigest(int32_t number, const std::string& value)
{
    const size_t blank = value.find_first_of(BLANKS);
    const std::string stepText = value.substr(0, blank);
    const std::string hex = blank == std::string::npos ? std::string() : trimmed(value.substr(blank));
    int32_t step = 0;
    if (!Recording::readCount(stepText, 1, Recording::MAX_STEPS, step) || !isHex(hex, DIGEST_DIGITS))
    {
        return fail(number, "\"digest " + zv::TextLineReader::quoted(value) +
                                "\" is not a digest: a step from 1, a blank, then 16 hexadecimal digits");
    }
    const std::vector<RecordedDigest>& digests = recording.getDigests();
    // Steps must rise strictly, so a repeated step is refused too. finish relies on this order
    // when it looks at the last digest alone.
    if (!digests.empty() && step <= digests.back().step)
    {
        return fail(number, "the digest of step " + std::to_string(step) + " comes after that of step " +
                                std::to_string(digests.back().step) + ": digests go in the order of their steps");
    }
    // isHex has passed exactly 16 digits, so the conversion can neither stop early nor overflow 64
    // bits.
    recording.addDigest(step, std::strtoull(hex.c_str(), nullptr, 16));
    m_lastDigestLine = number;
    return true;
}

// Checks in order of dependence: a missing "steps" line is reported as such before m_steps, still
// 0 then, is compared with the moves.
bool Parser::finish()
{
    if (!m_sawVersion)
    {
        return fail(0, "empty: a recording starts with \"" + std::string(Recording::MAGIC) + " " +
                           std::to_string(Recording::FORMAT_VERSION) + "\"");
    }
    for (int32_t field = 0; field < FIELD_COUNT; ++field)
    {
        if (m_fieldLines[field] == 0)
        {
            return fail(0, std::string("no \"") + FIELD_WORDS[field] + "\" line");
        }
    }
    if (static_cast<int32_t>(m_moves.size()) != m_steps)
    {
        return fail(m_fieldLines[FIELD_STEPS], "\"steps " + std::to_string(m_steps) + "\", but the moves come to " +
                                                   std::to_string(m_moves.size()) + " steps");
    }
    const std::vector<RecordedDigest>& digests = recording.getDigests();
    // The last digest has the highest step, so if it lies within the run all the others do.
    if (!digests.empty() && digests.back().step > m_steps)
    {
        return fail(m_lastDigestLine, "a digest of step " + std::to_string(digests.back().step) +
                                          ", after the run's last step " + std::to_string(m_steps));
    }
    recording.setMoves(m_moves);
    return true;
}

// Words for the failures that need no numbers. TooLarge gets its own text from tooLarge, which
// read picks before it comes here.
const char* textStatus(zv::TextFileStatus status)
{
    switch (status)
    {
    case zv::TextFileStatus::Missing:
        return "no such file";
    case zv::TextFileStatus::NotRegular:
        return "not a regular file";
    case zv::TextFileStatus::TooLarge:
        break;
    case zv::TextFileStatus::Unreadable:
        return "cannot be read";
    case zv::TextFileStatus::Ok:
        break;
    }
    return "cannot be read";
}

std::string tooLarge()
{
    return "larger than " + std::to_string(Recording::MAX_BYTES) + " bytes, more than any recording holds";
}

// The file's bytes, up to maxBytes; false when it cannot be had whole.
bool readBytes(const std::string& path, int64_t maxBytes, std::string& bytes)
{
    zv::ReadOnlyFile file;
    // The size is tested first so that a file over the cap is refused without reading any of it.
    if (file.open(path) != zv::FileOpenResult::Opened || file.getSize() > maxBytes)
    {
        return false;
    }
    bytes.clear();
    char buffer[65536];
    for (;;)
    {
        const int64_t got = file.read(buffer, sizeof buffer);
        if (got < 0)
        {
            return false;
        }
        if (got == 0)
        {
            return true;
        }
        bytes.append(buffer, static_cast<size_t>(got));
        // Tested again while reading, because a file can grow after its size was taken. On failure
        // bytes may hold a part of the file, so callers must not use it.
        if (static_cast<int64_t>(bytes.size()) > maxBytes)
        {
            return false;
        }
    }
}

} // namespace

// Stops the build when the table and the enum values up to Left disagree in number; the words are
// looked up by value in both directions.
static_assert(std::size(END_NAMES) == static_cast<size_t>(RunEnd::Left) + 1, "one word per run end");

const char* runEndName(RunEnd end)
{
    const auto index = static_cast<size_t>(end);
    // A value outside the enum gives "unknown" instead of reading past the table; a negative one
    // becomes a huge index and ends up here as well.
    return index < std::size(END_NAMES) ? END_NAMES[index] : "unknown";
}

bool Recording::findDigest(int32_t step, uint64_t& value) const
{
    // A plain search through the list, which needs no order. When the step is not found, value
    // stays as it was.
    for (const RecordedDigest& digest : m_digests)
    {
        if (digest.step == step)
        {
            value = digest.value;
            return true;
        }
    }
    return false;
}

std::vector<MoveStretch> Recording::getStretches() const
{
    std::vector<MoveStretch> stretches;
    for (const uint8_t moves : m_moves)
    {
        if (stretches.empty() || stretches.back().moves != moves)
        {
            // Starts at 0 because the increment below counts this step as well. Moves 8, 8, 12
            // become {8, 2} and {12, 1}.
            stretches.push_back({moves, 0});
        }
        ++stretches.back().steps;
    }
    return stretches;
}

std::string Recording::describeMoves(uint8_t moves)
{
    std::string text;
    for (const MoveLetter& letter : MOVE_LETTERS)
    {
        if ((moves & letter.bit) != 0)
        {
            text += (text.empty() ? "" : "+") + std::string(1, letter.letter);
        }
    }
    // No known bit set means waiting. Bits outside the table are ignored, so they would also come
    // out as the wait word.
    return text.empty() ? WAIT_WORD : text;
}

std::string Recording::describeStretches(const std::vector<MoveStretch>& stretches)
{
    std::string text;
    for (const MoveStretch& stretch : stretches)
    {
        text += (text.empty() ? "" : ", ") + describeMoves(stretch.moves) + " x" + std::to_string(stretch.steps);
    }
    return text;
}

// Must write what Parser accepts, since read and parse take this text back. Equal recordings give
// equal text: nothing here depends on the time or the machine's paths.
std::string Recording::toText() const
{
    std::string text = std::string(MAGIC) + " " + std::to_string(FORMAT_VERSION) + "\n";
    text += "game " + m_gameVersion + "\n";
    text += "level " + m_levelName + "\n";
    text += "sha256 " + m_levelSha256 + "\n";
    text += "steps " + std::to_string(getSteps()) + "\n";
    text += std::string("end ") + runEndName(m_end) + "\n";
    const std::vector<MoveStretch> stretches = getStretches();
    for (size_t first = 0; first < stretches.size(); first += STRETCHES_PER_LINE)
    {
        // The last line takes what remains: 30 stretches make lines of 12, 12 and 6. A run without
        // steps gets no "moves" line, which the parser accepts with "steps 0".
        const size_t last = std::min(stretches.size(), first + STRETCHES_PER_LINE);
        text += "moves " +
                describeStretches(std::vector<MoveStretch>(stretches.begin() + static_cast<std::ptrdiff_t>(first),
                                                           stretches.begin() + static_cast<std::ptrdiff_t>(last))) +
                "\n";
    }
    for (const RecordedDigest& digest : m_digests)
    {
        // One more than the digits, for the closing NUL. The zero padding matters, since the
        // parser insists on all 16 digits: 255 is written as "00000000000000ff".
        char hex[DIGEST_DIGITS + 1];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(digest.value));
        text += "digest " + std::to_string(digest.step) + " " + hex + "\n";
    }
    return text;
}

int Recording::write(const std::string& path, std::string& error) const
{
    return zv::Platform::replaceFile(path, toText(), error);
}

int Recording::write(const std::string& path) const
{
    std::string error;
    // Any result other than 0 counts as a failure and is passed on as -1.
    if (write(path, error) == 0)
    {
        return 0;
    }
    zv::LogManager::instance().write("The recording %s cannot be written (%s)\n", path.c_str(), error.c_str());
    return -1;
}

int Recording::read(const std::string& path, Recording& out, std::string& error)
{
    std::vector<std::string> lines;
    const zv::TextFileStatus status = zv::TextLineReader::readAll(path, MAX_BYTES, lines);
    if (status != zv::TextFileStatus::Ok)
    {
        error = path + ": " + (status == zv::TextFileStatus::TooLarge ? tooLarge() : textStatus(status));
        return -1;
    }
    Parser parser(path);
    for (size_t i = 0; i < lines.size(); ++i)
    {
        // Lines are numbered from 1, as editors show them, and 0 stays free for faults of the
        // whole file.
        if (!parser.line(static_cast<int32_t>(i + 1), lines[i]))
        {
            error = parser.error;
            return -1;
        }
    }
    if (!parser.finish())
    {
        error = parser.error;
        return -1;
    }
    out = parser.recording;
    return 0;
}

int Recording::parse(const std::string& text, const std::string& name, Recording& out, std::string& error)
{
    // The same cap as for a file, so text that read would refuse for its size is refused here as
    // well.
    if (static_cast<int64_t>(text.size()) > MAX_BYTES)
    {
        error = name + ": " + tooLarge();
        return -1;
    }
    Parser parser(name);
    int32_t number = 0;
    for (size_t start = 0; start <= text.size();)
    {
        size_t end = text.find('\n', start);
        // Taken before end is moved back for a carriage return. For "a\r\nb" the newline is at 2,
        // so the next line starts at 3 while this one ends at 1. Without a newline it lies past
        // the text and ends the loop.
        const size_t next = end == std::string::npos ? text.size() + 1 : end + 1;
        if (end == std::string::npos)
        {
            end = text.size();
        }
        if (end > start && text[end - 1] == '\r')
        {
            --end;
        }
        // Text ending in a newline gives one more, empty line here, which the parser skips. Empty
        // text gives a single empty line, refused as a missing version line.
        if (!parser.line(++number, text.substr(start, end - start)))
        {
            error = parser.error;
            return -1;
        }
        start = next;
    }
    if (!parser.finish())
    {
        error = parser.error;
        return -1;
    }
    out = parser.recording;
    return 0;
}

std::string Recording::levelSha256(const std::string& layoutPath, const std::string& entitiesPath)
{
    std::string layout;
    std::string entities;
    // Both files are read whole before any hashing, so a failure of either gives "" and never the
    // hash of one file alone.
    if (!readBytes(layoutPath, MAX_LAYOUT_BYTES, layout) || !readBytes(entitiesPath, MAX_ENTITY_FILE_BYTES, entities))
    {
        return "";
    }
    zv::Sha256 hash;
    // The order is part of the result: the two files form one stream with nothing between them,
    // and swapping them would match no recorded hash.
    hash.update(layout);
    hash.update(entities);
    return hash.finishHex();
}

bool Recording::readCount(const std::string& text, int32_t low, int32_t high, int32_t& value)
{
    // Nine digits at most, so the largest value, 999999999, fits both long and int32_t and the
    // conversion cannot overflow. Leading zeros are allowed but count towards the nine.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
    {
        return false;
    }
    const long number = std::strtol(text.c_str(), nullptr, 10);
    // Both ends are included: with low 1, "0" is refused and "1" passes. value is set only after
    // this test.
    if (number < low || number > high)
    {
        return false;
    }
    value = static_cast<int32_t>(number);
    return true;
}
