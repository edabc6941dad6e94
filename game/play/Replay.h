// SPDX-License-Identifier: MIT
#pragma once

#include "Object.h"
#include "Recording.h"

#include <cstdint>
#include <string>

class Level;

inline constexpr char REPLAY_TYPE[] = "Replay";
// The program's exit status after a replay.
inline constexpr int REPLAY_WON = 0;      // ended as recorded, with a win
inline constexpr int REPLAY_NOT_WON = 1;  // ended as recorded without a win, or was left
inline constexpr int REPLAY_UNUSABLE = 2; // an unusable file, or no level of the list matches
inline constexpr int REPLAY_PARTED = 3;   // ended otherwise than recorded
// Steps the game goes on after the recorded run ended, showing what comes next: 2 s.
inline constexpr int32_t REPLAY_AFTER_STEPS = 100;

// Plays a recording in the game's own level, step by step: the level's agent takes the
// recording's moves, not the keys, and after every step the replay compares the attempt with the
// recording (its digests, its end and its step count). Once the recorded run is over, as recorded
// or not, the game goes on for REPLAY_AFTER_STEPS steps and then ends; a replay that parts from
// the recording, or is left with the back key, ends the game at once. What it found is its status,
// with a line for the player (getMessage) written to the log.
class Replay : public zv::Object
{
public:
    // Makes a Level for the game and starts level n of its list, name screen first. A replay
    // within the game (inGame) ends by going back to the title screen, not by ending the game.
    Replay(const Recording& recording, int32_t level, bool inGame = false);
    ~Replay() override;

    // Counts the steps after the end; 1 for a step event, else 0.
    int handleEvent(const zv::Event& event) override;
    int draw() override { return 0; }

    // The recorded moves of step (1 for the level's first step); none past the end.
    uint8_t movesAt(int32_t step) const;
    // Called by the level after each step of an attempt, with the attempt so far and whether it
    // ends with this step (and how).
    void afterStep(Level& level, const Recording& attempt, bool ending, RunEnd end);
    // The player gave up with the back key.
    void onBack();
    // The level is going; the replay no longer reaches it.
    void forgetLevel(const Level* level);

    int getStatus() const { return m_status; }
    const std::string& getMessage() const { return m_message; }
    // Whether the recorded run is over (as recorded or not).
    bool isOver() const { return m_over; }
    // Recorded digests found equal to the game's so far.
    int32_t getDigestsMatched() const { return m_digestsMatched; }
    const Recording& getRecording() const { return m_recording; }
    Level* getLevel() const { return m_level; }

private:
    // The run is over: status and message kept; the game ends after afterSteps more steps.
    void conclude(int status, const std::string& message, int32_t afterSteps);
    void part(int32_t step, const std::string& what);
    // " (18 digests equal)", or "" when the recording had none to compare.
    std::string digestsNote() const;

    // The end of a replay within the game: the level given up (unless it went already), back to
    // the title, the replay gone.
    void endInGame();

    Recording m_recording;
    bool m_inGame = false;
    Level* m_level = nullptr; // owned by the world; see forgetLevel
    int m_status = REPLAY_NOT_WON;
    std::string m_message;
    bool m_over = false;
    int32_t m_digestsMatched = 0;
    int32_t m_countdown = -1; // steps left before the game ends; -1 while the run goes on
};

// The words a recording uses for an end: "won", "caught", "gave up", ...
std::string runEndWords(RunEnd end);
