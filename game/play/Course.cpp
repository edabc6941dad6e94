// SPDX-License-Identifier: MIT
#include "Course.h"

#include "BriefcaseArrow.h"
#include "EventKeyboard.h"
#include "GameActions.h"
#include "GameManager.h"
#include "Ghost.h"
#include "HelpScreen.h"
#include "InputManager.h"
#include "KeyHint.h"
#include "Level.h"
#include "LevelFile.h"
#include "OptionsScreen.h"
#include "ParTimes.h"
#include "PauseBanner.h"
#include "Recording.h"
#include "RemovalQueue.h"
#include "Replay.h"
#include "RunFolder.h"
#include "SavedGame.h"
#include "StateDigest.h"
#include "WinScreen.h"

#include <algorithm>

namespace
{

bool quickRetry = false;

} // namespace

bool Course::isQuickRetry()
{
    return quickRetry;
}

void Course::setQuickRetry(bool quick)
{
    quickRetry = quick;
}

bool Course::retriesAtOnce() const
{
    return quickRetry && m_replay == nullptr;
}

Course::Course(const CoursePaths& paths)
    : m_pars(std::make_unique<ParTimes>()), m_attempt(std::make_unique<Recording>()),
      m_wonRun(std::make_unique<Recording>())
{
    // A list without par times is a list of levels no checker has timed: it shows bests alone.
    (void)m_pars->read(paths.pars);
}

Course::~Course()
{
    zv::WorldManager& world = zv::WorldManager::instance();
    if (world.getUpdateListener() == this)
    {
        world.setUpdateListener(nullptr);
    }
    // The game is closing with the level in play.
    if (isAttemptLive())
    {
        finishAttempt(RunEnd::Left);
    }
    if (m_replay != nullptr)
    {
        m_replay->forgetLevel(m_level);
        m_replay = nullptr;
    }
}

void Course::attach(Level& level, RemovalQueue& removals)
{
    m_level = &level;
    m_removals = &removals;
    zv::WorldManager::instance().setUpdateListener(this);
}

int Course::restartLevel()
{
    const Level& level = *m_level;
    const bool won = level.getCountdown() >= 0 && !level.isCaught() && !level.isRestarting();
    if (level.isLeaving() || level.isRestarting() || won)
    {
        return -1;
    }
    if (isAttemptLive())
    {
        finishAttempt(RunEnd::Restarted);
    }
    setPaused(false);
    m_level->reloadLevel();
    return 0;
}

void Course::setPaused(bool paused)
{
    if (paused == isPaused() || (paused && m_level->isLeaving()))
    {
        return;
    }
    zv::GameManager::instance().setPaused(paused);
    if (paused)
    {
        m_banner = new PauseBanner();
        return;
    }
    m_removals->remove(m_banner);
    m_banner = nullptr;
}

bool Course::holdsStep()
{
    if (zv::InputManager::instance().hasFocus())
    {
        return false;
    }
    setPaused(true);
    return true;
}

int Course::onKeyboard(const zv::Event& event)
{
    // Under the help the level stands still and its keys wait.
    if (HelpScreen::isShown())
    {
        return 1;
    }
    if (m_options != nullptr)
    {
        m_options->onKeyboard(event);
        if (m_options->isClosed())
        {
            m_removals->remove(m_options);
            m_options = nullptr;
            m_banner->setHidden(false);
            // Turned on in the pause: the level in play points at once.
            addArrow();
        }
        return 1;
    }
    if (isPaused() && isActionPress(event, GameAction::Options))
    {
        m_banner->setHidden(true);
        m_options = new OptionsScreen();
        return 1;
    }
    // Back first: a key rebound to give up may also be one of the pause's defaults.
    if (isActionPress(event, GameAction::Back))
    {
        if (m_replay != nullptr)
        {
            m_replay->onBack();
        }
        return 0;
    }
    if (isActionPress(event, GameAction::Restart) && m_replay == nullptr)
    {
        restartLevel();
    }
    else if (isActionPress(event, GameAction::Pause))
    {
        setPaused(!isPaused());
    }
    return 1;
}

void Course::onStart(int32_t n)
{
    if (m_firstLevel < 0)
    {
        m_firstLevel = n;
    }
    // Replays after a capture count in the level's time; only a new level starts it again.
    if (n != m_timedLevel)
    {
        m_timedLevel = n;
        m_levelClock.reset();
    }
}

void Course::keepWin()
{
    // A replay keeps nothing, not even the progress (a run watched from the levels screen); a
    // best time kept from before runs were recorded stands until a run beats it.
    if (m_replay != nullptr)
    {
        return;
    }
    const int32_t current = m_level->getCurrentLevel();
    SavedGame::instance().keepWin(current, current + 1 < m_level->getLevelCount() ? current + 1 : -1,
                                  m_hasWonRun ? m_wonRun.get() : nullptr, m_slowedWinMs);
}

void Course::onGiveUp()
{
    if (isAttemptLive())
    {
        finishAttempt(RunEnd::GaveUp);
    }
}

void Course::onEnd(bool caught)
{
    if (m_attemptState == AttemptState::Live || m_attemptState == AttemptState::Loading)
    {
        m_attemptState = AttemptState::Ending;
        m_attemptEnd = caught ? RunEnd::Caught : RunEnd::Won;
    }
}

RunBest Course::runBest(int32_t seconds) const
{
    // A game continued past level 0 is timed, but is no whole run.
    RunBest best;
    best.continued = m_firstLevel > 0 || m_chosen;
    best.slowed = m_slowed;
    if (BestTimes* times = SavedGame::instance().getBestTimes())
    {
        best.before = times->getRunBest() == NO_BEST_TIME ? WIN_NO_BEST : times->getRunBest();
        // A run watched again is no run of the player's.
        best.isNew = !best.continued && !best.slowed && m_replay == nullptr && times->recordRun(seconds);
        for (int32_t n = 0; n < m_level->getLevelCount(); ++n)
        {
            const int32_t levelBest = times->getLevelBest(n);
            const int32_t par = getPar(n);
            best.parShown = best.parShown || (levelBest != NO_BEST_TIME && par != NO_PAR);
            best.parLevels += par != NO_PAR ? 1 : 0;
            best.underPar += par != NO_PAR && levelBest != NO_BEST_TIME && levelBest < par * zv::FRAME_TIME_MS ? 1 : 0;
        }
    }
    return best;
}

int32_t Course::getPar(int32_t n) const
{
    return m_pars->getPar(n);
}

std::string Course::tenthsUp(int64_t milliseconds)
{
    const int64_t tenths = (milliseconds + 99) / 100;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::string Course::scoreLine(int32_t n) const
{
    const BestTimes* times = SavedGame::instance().getBestTimes();
    const int32_t best = times != nullptr ? times->getLevelBest(n) : NO_BEST_TIME;
    if (best == NO_BEST_TIME)
    {
        return "";
    }
    const int32_t par = getPar(n);
    const std::string bestText = "Best " + tenthsUp(best) + " s";
    return par == NO_PAR ? bestText : "Par " + tenthsUp(int64_t{par} * zv::FRAME_TIME_MS) + " s   " + bestText;
}

zv::Object* Course::onLoaded(const std::string& prefix)
{
    const zv::RunFolder& folder = zv::RunFolder::current();
    const int32_t current = m_level->getCurrentLevel();
    const std::vector<std::string>& names = m_level->getLevelNames();
    const bool listed = current >= 0 && static_cast<size_t>(current) < names.size();
    *m_attempt = Recording();
    m_attempt->setLevelName(listed ? names[static_cast<size_t>(current)] : std::string());
    m_attempt->setLevelSha256(
        Recording::levelSha256(folder.readPath(prefix + LAYOUT_SUFFIX), folder.readPath(prefix + ENTITIES_SUFFIX)));
    m_attemptState = AttemptState::Loading;
    m_stepMoves = 0;
    m_attemptTooLong = false;
    m_attemptSlowed = false;
    m_slowedWinMs = NO_BEST_TIME;
    m_hasWonRun = false;
    addArrow();
    BestRuns* runs = SavedGame::instance().getBestRuns();
    const zv::Object* player = m_level->getPlayer();
    if (runs == nullptr || m_replay != nullptr || player == nullptr)
    {
        return nullptr;
    }
    const Recording* best = runs->find(current, m_attempt->getLevelSha256());
    return best != nullptr ? new Ghost(best->getMoves(), player->getPosition()) : nullptr;
}

uint8_t Course::steerMoves(uint8_t held)
{
    if (m_replay != nullptr)
    {
        held = m_replay->movesAt(m_attempt->getSteps() + 1);
    }
    m_stepMoves = held;
    return held;
}

void Course::afterUpdate()
{
    // The update that ends the loading step is no step of the attempt: the agent came in it.
    if (m_attemptState != AttemptState::Live && m_attemptState != AttemptState::Ending)
    {
        if (m_attemptState == AttemptState::Loading)
        {
            m_attemptState = AttemptState::Live;
        }
        return;
    }
    if (m_attempt->getSteps() >= Recording::MAX_STEPS)
    {
        m_attemptTooLong = true;
    }
    else
    {
        m_attempt->addStep(m_stepMoves);
        const int32_t step = m_attempt->getSteps();
        if (step % Recording::DIGEST_EVERY_STEPS == 0)
        {
            m_attempt->addDigest(step, stateDigest(*m_level));
        }
    }
    m_stepMoves = 0;
    if (zv::GameManager::instance().getSpeed() < zv::FULL_SPEED_PERCENT)
    {
        m_attemptSlowed = true;
        m_slowed = true;
    }
    const bool ending = m_attemptState == AttemptState::Ending;
    if (m_replay != nullptr)
    {
        m_replay->afterStep(*m_level, *m_attempt, ending, m_attemptEnd);
    }
    if (ending)
    {
        finishAttempt(m_attemptEnd);
    }
}

void Course::finishAttempt(RunEnd end)
{
    m_attemptState = AttemptState::None;
    m_attempt->setEnd(end);
    if (m_replay != nullptr || m_attemptTooLong)
    {
        return;
    }
    if (BestRuns* runs = SavedGame::instance().getBestRuns())
    {
        runs->keepLast(*m_attempt);
    }
    // A win at a slower speed counts for the progress, never as a record.
    if (end == RunEnd::Won && m_attemptSlowed)
    {
        m_slowedWinMs = m_attempt->getSteps() * zv::FRAME_TIME_MS;
    }
    else if (end == RunEnd::Won)
    {
        *m_wonRun = *m_attempt;
        m_hasWonRun = true;
    }
}

void Course::addKeyHints(const std::string& layoutPath)
{
    const std::string bound = moveKeysText(gameActions());
    if (bound == moveKeysText(defaultActionMap()))
    {
        return;
    }
    std::vector<std::string> lines;
    if (!LevelFile::readLines(layoutPath, MAX_LAYOUT_BYTES, lines))
    {
        return;
    }
    const size_t length = sizeof MOVE_KEYS_WORDS - 1;
    for (size_t row = 0; row < lines.size(); ++row)
    {
        for (size_t at = lines[row].find(MOVE_KEYS_WORDS); at != std::string::npos;
             at = lines[row].find(MOVE_KEYS_WORDS, at + length))
        {
            auto* hint = new KeyHint(bound, static_cast<int32_t>(length), zv::Colour::White);
            hint->setPosition(zv::Vector(static_cast<float>(at), static_cast<float>(row)));
            m_hints.push_back(hint);
        }
    }
}

void Course::addArrow()
{
    // Only while arrows are on, so a game without them has the world it always had.
    const bool present =
        std::any_of(m_hints.begin(), m_hints.end(),
                    [](const zv::Object* hint) { return hint->getTypeName() == BRIEFCASE_ARROW_TYPE; });
    if (BriefcaseArrow::isShown() && !present && m_level->getPlayer() != nullptr)
    {
        m_hints.push_back(new BriefcaseArrow(*m_level));
    }
}

void Course::clearKeyHints()
{
    // Not among the actors: the state digests of recorded runs know nothing of them.
    for (zv::Object* hint : m_hints)
    {
        m_removals->remove(hint);
    }
    m_hints.clear();
}
