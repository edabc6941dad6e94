// SPDX-License-Identifier: MIT
#include "Replay.h"

#include "Course.h"
#include "EventStep.h"
#include "GameManager.h"
#include "Level.h"
#include "LogManager.h"
#include "StateDigest.h"
#include "WorldManager.h"

#include <cinttypes>
#include <cstdio>

namespace
{

// Plays a recording in a level of its own and checks that the run goes as recorded. The
// constructor makes the level and ties itself to its course; movesAt then supplies the recorded
// moves and afterStep compares each step's digest and ending with the recording. The first
// difference, the recorded end or the back key settles the verdict through conclude, and later
// calls leave it alone. A countdown run by step events then ends the whole program's game or, in
// game, removes the level and the replay.
std::string hex(uint64_t value)
{
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, value);
    return text;
}

} // namespace

std::string runEndWords(RunEnd end)
{
    switch (end)
    {
    case RunEnd::Won:
        return "won";
    case RunEnd::Caught:
        return "caught";
    case RunEnd::GaveUp:
        return "given up";
    case RunEnd::Restarted:
        return "restarted";
    case RunEnd::Left:
        return "left";
    }
    // Reached only by a value outside the cases; with no default label, a compiler can warn of a
    // RunEnd left without words.
    return "ended";
}

Replay::Replay(const Recording& recording, int32_t level, bool inGame) : m_recording(recording), m_inGame(inGame)
{
    setTypeName(REPLAY_TYPE);
    setDrawingTracked(true);
    setSolidity(zv::Solidity::Ghost);
    m_level = new Level();
    // Set before startLevel, so the course already knows of the replay when the level starts.
    m_level->getCourse()->setReplay(this);
    m_level->startLevel(level);
}

Replay::~Replay()
{
    if (m_level != nullptr)
    {
        m_level->getCourse()->setReplay(nullptr);
    }
}

// Must be called before the level is deleted, or the destructor would reach into it. A call for
// another level changes nothing.
void Replay::forgetLevel(const Level* level)
{
    if (m_level == level)
    {
        m_level = nullptr;
    }
}

int Replay::handleEvent(const zv::Event& event)
{
    if (event.getTypeName() != zv::STEP_EVENT)
    {
        return 0;
    }
    // Below 0 the count is idle. A count of 1 falls to 0 and ends the replay in this same call.
    if (m_countdown > 0)
    {
        --m_countdown;
    }
    if (m_countdown == 0)
    {
        if (m_inGame)
        {
            endInGame();
        }
        else
        {
            zv::GameManager::instance().setGameOver(true);
        }
    }
    return 1;
}

void Replay::endInGame()
{
    // Idle again, so a step that comes before the removal does not end it twice.
    m_countdown = -1;
    if (m_level != nullptr)
    {
        Level* level = m_level;
        m_level = nullptr;
        // Still a replay while it goes, so nothing of this run is kept.
        if (!level->isLeaving())
        {
            // A level already leaving has made its next screen; giving up again would add a second
            // title screen.
            level->giveUp();
        }
        level->getCourse()->setReplay(nullptr);
    }
    zv::WorldManager::instance().scheduleRemoval(this);
}

uint8_t Replay::movesAt(int32_t step) const
{
    const std::vector<uint8_t>& moves = m_recording.getMoves();
    // Steps count from 1: step 1 reads moves[0]. Step 0 and steps past the end give 0.
    return step >= 1 && step <= m_recording.getSteps() ? moves[static_cast<size_t>(step - 1)] : 0;
}

void Replay::afterStep(Level& level, const Recording& attempt, bool ending, RunEnd end)
{
    if (m_over)
    {
        return;
    }
    const int32_t step = attempt.getSteps();
    uint64_t recorded = 0;
    const std::vector<RecordedDigest>& digests = attempt.getDigests();
    // Compared only when the attempt took a digest at this very step and the recording has one for
    // it too. This comes before the check of the ending, so a state that differs is reported
    // first.
    if (!digests.empty() && digests.back().step == step && m_recording.findDigest(step, recorded))
    {
        if (recorded != digests.back().value)
        {
            part(step, "the state is not the recorded one (digest " + hex(digests.back().value) + ", recorded " +
                           hex(recorded) + "): " + describeState(level));
            return;
        }
        ++m_digestsMatched;
    }
    const int32_t steps = m_recording.getSteps();
    const RunEnd recordedEnd = m_recording.getEnd();
    // These two ends must arise from play itself. A recording won at step 200 needs a win at
    // exactly 200: one at 199 parts, and so does a run still going at 200.
    const bool endsInPlay = recordedEnd == RunEnd::Won || recordedEnd == RunEnd::Caught;
    if (ending)
    {
        if (endsInPlay && end == recordedEnd && step == steps)
        {
            conclude(end == RunEnd::Won ? REPLAY_WON : REPLAY_NOT_WON,
                     runEndWords(end) + " at step " + std::to_string(step) + ", as recorded" + digestsNote(),
                     REPLAY_AFTER_STEPS);
            return;
        }
        part(step, "the run was " + runEndWords(end) + "; the recording was " + runEndWords(recordedEnd) + " at step " +
                       std::to_string(steps));
        return;
    }
    if (step < steps)
    {
        return;
    }
    if (endsInPlay)
    {
        part(step, "the recording was " + runEndWords(recordedEnd) + " at this step, but the run goes on");
        return;
    }
    // Other ends do not arise from play, so reaching the last step is enough. Concluding first
    // sets m_over, so a call back into the replay from giveUp or restartLevel cannot change the
    // verdict.
    conclude(REPLAY_NOT_WON,
             runEndWords(recordedEnd) + " at step " + std::to_string(step) + ", as recorded" + digestsNote(),
             REPLAY_AFTER_STEPS);
    // The recorded key, so that what follows it shows.
    if (recordedEnd == RunEnd::GaveUp)
    {
        level.giveUp();
    }
    else if (recordedEnd == RunEnd::Restarted)
    {
        level.getCourse()->restartLevel();
    }
}

std::string Replay::digestsNote() const
{
    // With no digest compared, the message claims no check.
    return m_digestsMatched == 0 ? "" : " (" + std::to_string(m_digestsMatched) + " digests equal)";
}

void Replay::onBack()
{
    if (!m_over)
    {
        conclude(REPLAY_NOT_WON, "left with the back key", 0);
    }
}

void Replay::part(int32_t step, const std::string& what)
{
    conclude(REPLAY_PARTED, "step " + std::to_string(step) + ": the replay parts from the recording: " + what, 0);
}

// An afterSteps of 0 asks for no wait: outside the game it ends at once, while a recorded end
// leaves time to see what follows.
void Replay::conclude(int status, const std::string& message, int32_t afterSteps)
{
    m_over = true;
    m_status = status;
    m_message = "replay of \"" + m_recording.getLevelName() + "\": " + message;
    zv::LogManager::instance().write("%s\n", m_message.c_str());
    m_countdown = afterSteps;
    if (m_inGame)
    {
        // Ended in the step after, outside the level's own handling of this one.
        m_countdown = afterSteps > 0 ? afterSteps : 1;
    }
    else if (afterSteps == 0)
    {
        zv::GameManager::instance().setGameOver(true);
    }
}
