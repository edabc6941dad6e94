// SPDX-License-Identifier: MIT
#include "Level.h"

#include "EntityReader.h"
#include "EntitySpawner.h"
#include "EventGameover.h"
#include "EventKeyboard.h"
#include "EventStep.h"
#include "EventWin.h"
#include "GameActions.h"
#include "GameAudio.h"
#include "GameManager.h"
#include "Ghost.h"
#include "HelpScreen.h"
#include "InputManager.h"
#include "KeyHint.h"
#include "LevelFile.h"
#include "OptionsScreen.h"
#include "ParTimes.h"
#include "PauseBanner.h"
#include "Recording.h"
#include "Replay.h"
#include "RunFolder.h"
#include "SavedGame.h"
#include "StateDigest.h"
#include "TitleScreen.h"
#include "TransitionScreen.h"
#include "WinScreen.h"
#include "WorldManager.h"

#include <algorithm>
#include <utility>

Level::Level()
    : m_pars(std::make_unique<ParTimes>()), m_attempt(std::make_unique<Recording>()),
      m_wonRun(std::make_unique<Recording>())
{
    setTypeName(LEVEL_TYPE);
    playLoopingMusic(INGAME_MUSIC);
    readLevelList(m_listPath);
    // A list without par times is a list of levels no checker has timed: it shows bests alone.
    (void)m_pars->read(zv::RunFolder::current().readPath(PAR_TIMES_PATH));
    zv::WorldManager::instance().setUpdateListener(this);
}

Level::Level(WithoutGame)
    : m_pars(std::make_unique<ParTimes>()), m_attempt(std::make_unique<Recording>()),
      m_wonRun(std::make_unique<Recording>())
{
    setTypeName(LEVEL_TYPE);
}

Level::~Level()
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
        m_replay->forgetLevel(this);
        m_replay = nullptr;
    }
    // A screen may outlive the level (shut-down, or one made by hand); it must not call back
    // into it. Each detach calls forgetTransition, so the list is taken out first.
    const std::vector<TransitionScreen*> linked = std::move(m_linkedScreens);
    m_linkedScreens.clear();
    for (TransitionScreen* screen : linked)
    {
        screen->detach();
    }
}

int Level::handleEvent(const zv::Event& event)
{
    m_removals.retry();
    const std::string& type = event.getTypeName();
    if (type == WIN_EVENT)
    {
        endAttempt(false);
        return 1;
    }
    if (type == zv::STEP_EVENT)
    {
        return onStep();
    }
    if (type == GAMEOVER_EVENT)
    {
        endAttempt(true);
        return 1;
    }
    if (type == zv::KEYBOARD_EVENT)
    {
        return onKeyboard(event);
    }
    return 0;
}

int Level::onStep()
{
    // A player who turns to another window expects the game to wait for them.
    if (!m_leaving && !zv::InputManager::instance().hasFocus())
    {
        setPaused(true);
        return 1;
    }
    if (m_leaving || m_countdown < 0)
    {
        return 1;
    }
    if (m_countdown > 0)
    {
        --m_countdown;
        return 1;
    }
    if (m_restarting)
    {
        m_restarting = false;
        zv::WorldManager::instance().setViewPosition(zv::Vector(0.0f, 0.0f));
        loadLevel(prefixOf(m_currentLevel));
    }
    else if (m_caught)
    {
        startLevel(m_currentLevel);
    }
    else
    {
        keepWin();
        nextLevel();
    }
    --m_countdown;
    return 1;
}

int Level::onKeyboard(const zv::Event& event)
{
    // Under the help the level stands still and its keys wait.
    if (m_leaving || HelpScreen::isShown())
    {
        return 1;
    }
    if (m_options != nullptr)
    {
        m_options->onKeyboard(event);
        if (m_options->isClosed())
        {
            m_removals.remove(m_options);
            m_options = nullptr;
            m_banner->setHidden(false);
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
        giveUp();
    }
    else if (isActionPress(event, GameAction::Restart) && m_replay == nullptr)
    {
        restartLevel();
    }
    else if (isActionPress(event, GameAction::Pause))
    {
        setPaused(!isPaused());
    }
    return 1;
}

void Level::setPaused(bool paused)
{
    if (paused == isPaused() || (paused && m_leaving))
    {
        return;
    }
    zv::GameManager::instance().setPaused(paused);
    if (paused)
    {
        m_banner = new PauseBanner();
        return;
    }
    m_removals.remove(m_banner);
    m_banner = nullptr;
}

int Level::restartLevel()
{
    const bool won = m_countdown >= 0 && !m_caught && !m_restarting;
    if (m_leaving || m_restarting || won)
    {
        return -1;
    }
    if (isAttemptLive())
    {
        finishAttempt(RunEnd::Restarted);
    }
    setPaused(false);
    clearLevel();
    dropTransition();
    // The old tiles and actors are deleted at the end of the next step; the new ones come in
    // the step after, so no old guard ever sees the new agent.
    m_restarting = true;
    m_countdown = 1;
    return 0;
}

void Level::giveUp()
{
    if (isAttemptLive())
    {
        finishAttempt(RunEnd::GaveUp);
    }
    stopMusic(INGAME_MUSIC);
    leave();
    new TitleScreen();
}

void Level::keepWin()
{
    // A replay keeps nothing, not even the progress (a run watched from the levels screen); a
    // best time kept from before runs were recorded stands until a run beats it.
    if (m_replay != nullptr)
    {
        return;
    }
    SavedGame::instance().keepWin(m_currentLevel, m_currentLevel + 1 < m_levelCount ? m_currentLevel + 1 : -1,
                                  m_hasWonRun ? m_wonRun.get() : nullptr);
}

void Level::endAttempt(bool caught)
{
    // A guard's call that comes while the level starts again is the old level's.
    if (m_leaving || m_restarting)
    {
        return;
    }
    if (m_attemptState == AttemptState::Live || m_attemptState == AttemptState::Loading)
    {
        m_attemptState = AttemptState::Ending;
        m_attemptEnd = caught ? RunEnd::Caught : RunEnd::Won;
    }
    // A pending transition would load its level in the middle of the pause.
    clearLevel();
    dropTransition();
    m_caught = caught;
    m_countdown = LEVEL_END_PAUSE_STEPS;
}

void Level::leave()
{
    setPaused(false);
    clearLevel();
    dropTransition();
    zv::WorldManager::instance().scheduleRemoval(this);
    m_leaving = true;
}

void Level::dropTransition()
{
    TransitionScreen* screen = m_transition;
    if (screen == nullptr)
    {
        return;
    }
    screen->detach();
    zv::WorldManager::instance().scheduleRemoval(screen);
}

void Level::startLevel(int32_t n)
{
    if (m_leaving)
    {
        return;
    }
    m_currentLevel = n;
    m_restarting = false;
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
    const bool listed = n >= 0 && static_cast<size_t>(n) < m_levelNames.size();
    const std::string name = listed ? m_levelNames[static_cast<size_t>(n)] : std::string();
    dropTransition();
    m_transition = new TransitionScreen(name, this, prefixOf(n));
    m_transition->setScoreLine(scoreLine(n));
}

void Level::nextLevel()
{
    if (m_leaving)
    {
        return;
    }
    ++m_currentLevel;
    // Below rather than unequal: a game started past the end of the list still ends.
    if (m_currentLevel < m_levelCount)
    {
        startLevel(m_currentLevel);
        return;
    }
    stopMusic(INGAME_MUSIC);
    const int32_t seconds = m_clock.elapsed() / 1000;
    // A game continued past level 0 is timed, but is no whole run.
    RunBest best;
    best.continued = m_firstLevel > 0 || m_chosen;
    if (BestTimes* times = SavedGame::instance().getBestTimes())
    {
        best.before = times->getRunBest() == NO_BEST_TIME ? WIN_NO_BEST : times->getRunBest();
        // A run watched again is no run of the player's.
        best.isNew = !best.continued && m_replay == nullptr && times->recordRun(seconds);
        for (int32_t n = 0; n < m_levelCount; ++n)
        {
            const int32_t levelBest = times->getLevelBest(n);
            const int32_t par = getPar(n);
            best.parShown = best.parShown || (levelBest != NO_BEST_TIME && par != NO_PAR);
            best.parLevels += par != NO_PAR ? 1 : 0;
            best.underPar += par != NO_PAR && levelBest != NO_BEST_TIME && levelBest < par * zv::FRAME_TIME_MS ? 1 : 0;
        }
    }
    leave();
    new WinScreen(seconds, best);
}

std::string Level::filePrefix(int32_t n)
{
    return LEVEL_FILE_STEM + std::to_string(n);
}

std::vector<std::string> Level::readLines(const std::string& path)
{
    std::vector<std::string> lines;
    LevelFile::readLines(path, MAX_LEVEL_LIST_BYTES, lines);
    return lines;
}

void Level::readLevelList(const std::string& path)
{
    m_levelNames = readLines(path);
    m_levelCount = static_cast<int32_t>(m_levelNames.size());
}

void Level::loadLevel(const std::string& filePrefix)
{
    clearLevel();
    readLayout(filePrefix + LAYOUT_SUFFIX);
    addKeyHints(filePrefix + LAYOUT_SUFFIX);
    loadEntities(filePrefix + ENTITIES_SUFFIX);
    beginAttempt(filePrefix);
}

int32_t Level::getPar(int32_t n) const
{
    return m_pars->getPar(n);
}

std::string Level::tenthsUp(int64_t milliseconds)
{
    const int64_t tenths = (milliseconds + 99) / 100;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::string Level::scoreLine(int32_t n) const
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

void Level::beginAttempt(const std::string& filePrefix)
{
    const zv::RunFolder& folder = zv::RunFolder::current();
    const bool listed = m_currentLevel >= 0 && static_cast<size_t>(m_currentLevel) < m_levelNames.size();
    *m_attempt = Recording();
    m_attempt->setLevelName(listed ? m_levelNames[static_cast<size_t>(m_currentLevel)] : std::string());
    m_attempt->setLevelSha256(Recording::levelSha256(folder.readPath(filePrefix + LAYOUT_SUFFIX),
                                                     folder.readPath(filePrefix + ENTITIES_SUFFIX)));
    m_attemptState = AttemptState::Loading;
    m_stepMoves = 0;
    m_attemptTooLong = false;
    m_hasWonRun = false;
    addGhost();
}

void Level::addGhost()
{
    BestRuns* runs = SavedGame::instance().getBestRuns();
    if (runs == nullptr || m_replay != nullptr || m_player == nullptr)
    {
        return;
    }
    if (const Recording* best = runs->find(m_currentLevel, m_attempt->getLevelSha256()))
    {
        // Among the level's actors, so it goes with them.
        m_entities.push_back(new Ghost(best->getMoves(), m_player->getPosition()));
    }
}

uint8_t Level::steerMoves(uint8_t held)
{
    if (m_replay != nullptr)
    {
        held = m_replay->movesAt(m_attempt->getSteps() + 1);
    }
    m_stepMoves = held;
    return held;
}

void Level::afterUpdate()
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
            m_attempt->addDigest(step, stateDigest(*this));
        }
    }
    m_stepMoves = 0;
    const bool ending = m_attemptState == AttemptState::Ending;
    if (m_replay != nullptr)
    {
        m_replay->afterStep(*this, *m_attempt, ending, m_attemptEnd);
    }
    if (ending)
    {
        finishAttempt(m_attemptEnd);
    }
}

void Level::finishAttempt(RunEnd end)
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
    if (end == RunEnd::Won)
    {
        *m_wonRun = *m_attempt;
        m_hasWonRun = true;
    }
}

void Level::addKeyHints(const std::string& layoutPath)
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

void Level::clearLevel()
{
    // Not among the actors: the state digests of recorded runs know nothing of them.
    for (zv::Object* hint : m_hints)
    {
        m_removals.remove(hint);
    }
    m_hints.clear();
    for (zv::Object* entity : m_entities)
    {
        m_removals.remove(entity);
    }
    m_grid.clear();
    m_entities.clear();
    m_player = nullptr;
}

void Level::loadEntities(const std::string& path, EntityFileReport* report)
{
    std::vector<std::string> lines;
    // An unreadable file is logged and places nothing.
    const bool readable = LevelFile::readLines(path, MAX_ENTITY_FILE_BYTES, lines);
    if (!readable)
    {
        lines.clear();
    }
    const EntityModel model = EntityReader::read(lines);
    EntitySpawner spawner(*this, m_entities, m_player, path);
    const std::vector<zv::Object*> made = spawner.spawn(model);
    if (report != nullptr)
    {
        *report = EntityFileReport::of(model, lines, made);
        report->readable = readable;
    }
}

void Level::linkTransition(TransitionScreen* screen)
{
    m_linkedScreens.push_back(screen);
}

void Level::forgetTransition(const TransitionScreen* screen)
{
    if (m_transition == screen)
    {
        m_transition = nullptr;
    }
    m_linkedScreens.erase(std::remove(m_linkedScreens.begin(), m_linkedScreens.end(), screen), m_linkedScreens.end());
}
