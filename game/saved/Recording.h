// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Movement actions held in one step: a bit set. The values are part of the recording format.
enum MoveBits : uint8_t
{
    MOVE_UP = 1,
    MOVE_LEFT = 2,
    MOVE_DOWN = 4,
    MOVE_RIGHT = 8
};
inline constexpr uint8_t MOVE_ALL = MOVE_UP | MOVE_LEFT | MOVE_DOWN | MOVE_RIGHT;

// How a recorded run ended; the file names them won, caught, gave-up, restarted, left.
enum class RunEnd
{
    Won = 0,
    Caught = 1,
    GaveUp = 2,
    Restarted = 3,
    Left = 4,
};
// The file's word for an end.
const char* runEndName(RunEnd end);

// The state digest after a step (after the world's update of that step).
struct RecordedDigest
{
    int32_t step = 0; // 1 is the level's first step
    uint64_t value = 0;
};

// Steps in a row with the same actions held.
struct MoveStretch
{
    uint8_t moves = 0; // MoveBits
    int32_t steps = 0;
};

// A run of one level, step by step: the actions held in each step from the level's first step
// (the first in which the agent can move) to the run's end, with a state digest every
// DIGEST_EVERY_STEPS steps, and a text format for it (docs/recordings.md). The class checks the
// text it reads, not the run: whether the moves win the level is for a replay to find out.
class Recording
{
public:
    static constexpr int32_t FORMAT_VERSION = 1;
    static constexpr int32_t DIGEST_EVERY_STEPS = 50;
    static constexpr int64_t MAX_BYTES = 1 << 20;      // a recording file larger than this is refused
    static constexpr int32_t MAX_STEPS = 50 * 60 * 60; // an hour of play
    static constexpr char MAGIC[] = "zorvane-recording";
    // Stretches written on one "moves" line before the next begins.
    static constexpr size_t STRETCHES_PER_LINE = 12;

    const std::string& getGameVersion() const { return m_gameVersion; }
    void setGameVersion(const std::string& version) { m_gameVersion = version; }
    const std::string& getLevelName() const { return m_levelName; }
    void setLevelName(const std::string& name) { m_levelName = name; }
    // 64 lowercase hexadecimal digits, as levelSha256 gives them.
    const std::string& getLevelSha256() const { return m_levelSha256; }
    void setLevelSha256(const std::string& sha256) { m_levelSha256 = sha256; }
    RunEnd getEnd() const { return m_end; }
    void setEnd(RunEnd end) { m_end = end; }
    // One MoveBits value per step; index 0 is step 1.
    const std::vector<uint8_t>& getMoves() const { return m_moves; }
    void setMoves(const std::vector<uint8_t>& moves) { m_moves = moves; }
    // In the order of their steps.
    const std::vector<RecordedDigest>& getDigests() const { return m_digests; }
    void setDigests(const std::vector<RecordedDigest>& digests) { m_digests = digests; }

    int32_t getSteps() const { return static_cast<int32_t>(m_moves.size()); }
    // Appends one step holding these actions.
    void addStep(uint8_t moves) { m_moves.push_back(moves); }
    void addDigest(int32_t step, uint64_t value) { m_digests.push_back({step, value}); }
    // The digest recorded for that step; false when there is none.
    bool findDigest(int32_t step, uint64_t& value) const;
    // The moves as stretches of steps holding the same actions.
    std::vector<MoveStretch> getStretches() const;

    // The whole file's text, version line first.
    std::string toText() const;
    // Writes the text beside path and renames it over, so path holds the old or the new
    // recording whatever happens. 0 on success; -1 with the system's reason in error.
    [[nodiscard]] int write(const std::string& path, std::string& error) const;
    // The same, logging a failure to the game's log.
    [[nodiscard]] int write(const std::string& path) const;
    // 0 on success; else -1 with a one-line reason in error ("file:line: what is wrong", or
    // "file: what is wrong" for the file as a whole), and out left as it was.
    [[nodiscard]] static int read(const std::string& path, Recording& out, std::string& error);
    // The same for text already read; name is the file the messages speak of.
    [[nodiscard]] static int parse(const std::string& text, const std::string& name, Recording& out,
                                   std::string& error);

    // "D+S", "A", "wait": the letters of the actions held (W up, A left, S down, D right), across
    // before up and down as the level checker writes its plans.
    static std::string describeMoves(uint8_t moves);
    // "D x85, D+W x80, wait x5".
    static std::string describeStretches(const std::vector<MoveStretch>& stretches);

    // SHA-256 over the layout file's bytes followed by the entity file's, in lowercase hex; ""
    // when either cannot be read (missing, not a regular file, over the level files' caps).
    static std::string levelSha256(const std::string& layoutPath, const std::string& entitiesPath);
    // A whole decimal number from low to high with no sign and no blanks, as the run and pack
    // formats write their counts; false, value untouched, otherwise.
    static bool readCount(const std::string& text, int32_t low, int32_t high, int32_t& value);

private:
    std::string m_gameVersion = ZV_VERSION;
    std::string m_levelName;
    std::string m_levelSha256;
    RunEnd m_end = RunEnd::Won;
    std::vector<uint8_t> m_moves;
    std::vector<RecordedDigest> m_digests;
};
