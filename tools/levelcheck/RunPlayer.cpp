// SPDX-License-Identifier: MIT
#include "RunPlayer.h"

#include "Key.h"
#include "Level.h"
#include "LevelStage.h"
#include "SpawnTable.h"
#include "StateDigest.h"
#include "Threat.h"

#include <utility>

namespace
{

// The default keys of the movement actions, in the order plans name them.
struct MoveKey
{
    uint8_t bit;
    int32_t key;
};
// Both directions read this one table: keysOf walks it from top to bottom, which fixes the order
// of the keys it returns, and movesOf searches it. Each row pairs a single bit with a single key.
constexpr MoveKey MOVE_KEYS[] = {
    {MOVE_RIGHT, zv::Key::D},
    {MOVE_LEFT, zv::Key::A},
    {MOVE_DOWN, zv::Key::S},
    {MOVE_UP, zv::Key::W},
};

// Where the world moves the agent in the coming update, computed as the world computes it.
zv::Vector nextPlace(const zv::Object& agent)
{
    const zv::Vector& position = agent.getPosition();
    const zv::Vector direction = agent.getDirection();
    const float speed = agent.getSpeed();
    return {direction.x * speed + position.x, direction.y * speed + position.y};
}

} // namespace

std::vector<int32_t> RunPlayer::keysOf(uint8_t moves)
{
    std::vector<int32_t> keys;
    // MOVE_UP and MOVE_RIGHT together give D, then W, whatever order the bits have in the value.
    for (const MoveKey& key : MOVE_KEYS)
    {
        if ((moves & key.bit) != 0)
        {
            keys.push_back(key.key);
        }
    }
    return keys;
}

uint8_t RunPlayer::movesOf(const std::vector<int32_t>& keys)
{
    uint8_t moves = 0;
    for (const int32_t held : keys)
    {
        for (const MoveKey& key : MOVE_KEYS)
        {
            // Or-ing makes a key listed twice harmless, and an unknown key adds 0.
            moves = static_cast<uint8_t>(moves | (held == key.key ? key.bit : 0));
        }
    }
    return moves;
}

PlayedRun RunPlayer::play(const std::string& prefix, LogCapture& log, const std::vector<uint8_t>& moves,
                          bool stopAtCatch, const std::vector<RecordedDigest>* expected)
{
    PlayedRun run;
    LevelStage stage(prefix, log);
    const Level& level = stage.getLevel();
    // Holds addresses of the report's own entries, so it is good only while the stage lives.
    std::vector<std::pair<const Threat*, const EntityFileReport::Actor*>> guards;
    for (const EntityFileReport::Actor& actor : stage.getReport().actors)
    {
        if (const Threat* guard = threatOf(actor))
        {
            guards.emplace_back(guard, &actor);
        }
    }
    size_t nextExpected = 0;
    zv::Vector place = level.getPlayer() != nullptr ? level.getPlayer()->getPosition() : zv::Vector();
    for (const uint8_t held : moves)
    {
        stage.holdKeys(keysOf(held));
        stage.broadcastStep();
        // Read between the step event and the update: the held keys have been handed over by then,
        // and the update may remove the agent, leaving this forecast as its last place.
        if (const zv::Object* agent = level.getPlayer())
        {
            place = nextPlace(*agent);
        }
        stage.updateWorld();
        // A won or lost level is cleared in its last step: the agent is gone, where it went stays.
        if (const zv::Object* agent = level.getPlayer())
        {
            place = agent->getPosition();
        }
        const int32_t step = stage.getSteps();
        run.steps = step;
        run.moves.push_back(held);
        run.places.push_back(place);
        // Taken before the tests that can end the run, so a last step that falls on the interval
        // still gets its digest.
        if (step % Recording::DIGEST_EVERY_STEPS == 0)
        {
            run.digests.push_back({step, stateDigest(level)});
        }
        // The cursor moves on only after a match, so the expected digests must be in ascending
        // order of step.
        if (expected != nullptr && nextExpected < expected->size() && (*expected)[nextExpected].step == step)
        {
            const uint64_t value = stateDigest(level);
            if (value != (*expected)[nextExpected].value)
            {
                run.partedStep = step;
                run.partedValue = value;
                run.partedState = describeState(level);
                return run;
            }
            ++nextExpected;
        }
        // Has to come before the loop over the guards: the step that ends a level clears it, and
        // the threats gathered at the start may be gone.
        if (level.getCountdown() >= 0)
        {
            run.ended = true;
            run.won = !level.isCaught();
            return run;
        }
        for (const auto& [guard, actor] : guards)
        {
            // The first catch is kept for good; when two guards catch in the same step, the one
            // earlier in the report is named.
            if (run.caughtStep == 0 && guard->getCaughtCountdown() >= 0)
            {
                run.caughtStep = step;
                run.catcherLine = actor->blockLine;
                run.catcherKind = actor->kind->keyword;
            }
        }
        if (stopAtCatch && run.caughtStep > 0)
        {
            return run;
        }
    }
    return run;
}
