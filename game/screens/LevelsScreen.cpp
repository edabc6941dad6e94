// SPDX-License-Identifier: MIT
#include "LevelsScreen.h"

#include "BestRuns.h"
#include "BestTimes.h"
#include "Course.h"
#include "DisplayManager.h"
#include "EventKeyboard.h"
#include "EventStep.h"
#include "GameActions.h"
#include "GameAudio.h"
#include "GameManager.h"
#include "HelpScreen.h"
#include "Key.h"
#include "Level.h"
#include "LogManager.h"
#include "ParTimes.h"
#include "Progress.h"
#include "Recording.h"
#include "Replay.h"
#include "RunFolder.h"
#include "SavedGame.h"
#include "TitleScreen.h"
#include "WorldManager.h"

#include <algorithm>
#include <memory>

namespace
{

// Lists the levels reached, the game's own first and then those of each pack under a heading, and
// starts or plays back the chosen one. The constructor fills the entries once; drawing only reads
// them, and key presses move the selection or leave. Each way out sets m_acted, schedules this
// screen's removal and creates what comes next. For a pack's level, the pack's course has to be
// entered before the game or replay is created, since that changes the course in use for the whole
// program.
constexpr float TITLE_ROW = 1.0f;
constexpr float FIRST_ROW = 3.0f;
constexpr float LEGEND_ROW = 20.0f;
constexpr float KEYS_ROW = 21.0f;
constexpr float NOTICE_ROW = 22.0f;
constexpr float LEFT_COLUMN = 3.0f;
constexpr size_t NAME_WIDTH = 30;       // cells; longer names are cut
constexpr size_t TIME_WIDTH = 14;       // cells of "Best 12.3 s" and its gap
constexpr size_t LEVELS_ROW_WIDTH = 76; // cells between the screen's margins

std::string padded(std::string text, size_t width)
{
    // Never shortens the text; a caller that needs a limit cuts it first, as rowText does with the
    // name.
    text.resize(std::max(text.size(), width), ' ');
    return text;
}

// The furthest level reached: the one to continue at, or past it the one after the furthest level
// won (a won level has a best time). The best times stay when the last level's win clears the
// continue offer, so every level then stays listed.
int32_t furthestReached(const Progress* progress, const BestTimes* times, int32_t count)
{
    int32_t furthest = std::max(0, progress != nullptr ? progress->getContinueLevel() : 0);
    if (times != nullptr)
    {
        for (int32_t n = 0; n < count; ++n)
        {
            // A win below full speed counts as reaching the next level too. With 5 levels and the
            // last one won, the result is 5, one past the end, so callers limit it to count - 1.
            const bool won = times->getLevelBest(n) != NO_BEST_TIME || times->getSlowedBest(n) != NO_BEST_TIME;
            furthest = won ? std::max(furthest, n + 1) : furthest;
        }
    }
    return furthest;
}

// Level n's row: its record, else its best win below full speed, marked; under par only for a record.
LevelsEntry levelEntry(int32_t n, const std::string& name, const BestTimes* times, int32_t par)
{
    LevelsEntry entry;
    entry.level = n;
    entry.name = name;
    entry.par = par;
    entry.best = times != nullptr ? times->getLevelBest(n) : NO_BEST_TIME;
    if (entry.best == NO_BEST_TIME && times != nullptr)
    {
        entry.best = times->getSlowedBest(n);
        // Marked only when a slower win was really found; a level never won stays unmarked with no
        // best time.
        entry.slowed = entry.best != NO_BEST_TIME;
    }
    // The par is in steps and the best in milliseconds, hence the conversion. A best exactly equal
    // to the par is not under it.
    entry.underPar = !entry.slowed && entry.best != NO_BEST_TIME && entry.par != NO_PAR &&
                     entry.best < entry.par * zv::FRAME_TIME_MS;
    return entry;
}

} // namespace

LevelsScreen::LevelsScreen()
{
    setTypeName(LEVELS_SCREEN_TYPE);
    setSolidity(zv::Solidity::Ghost);
    // The text is drawn at fixed world cells counted from the origin, so a view left scrolled
    // elsewhere would miss it.
    zv::WorldManager::instance().setViewPosition(zv::Vector(0.0f, 0.0f));
    const std::vector<std::string> names = Level::readLines(LEVEL_LIST_PATH);
    ParTimes pars;
    (void)pars.read(zv::RunFolder::current().readPath(PAR_TIMES_PATH));
    const SavedGame& saved = SavedGame::instance();
    const BestTimes* times = saved.getBestTimes();
    const int32_t count = static_cast<int32_t>(names.size());
    // An empty level list makes this -1, and the loop below then adds nothing.
    const int32_t furthest = std::min(furthestReached(saved.getProgress(), times, count), count - 1);
    // Played with --pack, the game's own levels are the pack's.
    const LevelPack* home = PackCourse::getHomePack();
    for (int32_t n = 0; n <= furthest; ++n)
    {
        m_entries.push_back(levelEntry(n, names[static_cast<size_t>(n)], times, pars.getPar(n)));
        // The size check is needed because the level list and the pack are separate sources, and
        // the index comes from the list.
        m_entries.back().unproven = home != nullptr && static_cast<size_t>(n) < home->getLevels().size() &&
                                    home->getLevels()[static_cast<size_t>(n)].recording.empty();
    }
    // Entries refer to packs by index into this vector, so it is filled before any are added and
    // must keep its order afterwards.
    m_packs = PackCourse::findPacks();
    for (size_t i = 0; i < m_packs.size(); ++i)
    {
        addPack(static_cast<int32_t>(i));
    }
    for (const LevelsEntry& entry : m_entries)
    {
        // One slowed entry, the game's own or a pack's, is enough to show the legend that explains
        // the mark.
        m_legend = entry.slowed ? LEVELS_SLOWED_LEGEND : m_legend;
    }
    m_keysLine = actionKeyName(GameAction::Start) + " play, " + actionKeyName(GameAction::View) + " view best run, " +
                 actionKeyName(GameAction::Back) + " back";
}

void LevelsScreen::addPack(int32_t index)
{
    const FoundPack& found = m_packs[static_cast<size_t>(index)];
    const std::vector<PackLevel>& levels = found.pack.getLevels();
    // The pack's own course, read as it stands: it is made when first played.
    const zv::RunFolder& folder = zv::RunFolder::current();
    const std::string course = PackCourse::folderOf(found.pack);
    // Read into local objects, so listing a pack does not disturb the progress and times of the
    // course in use.
    Progress progress(folder.writePath(course + "/" + PROGRESS_FILE));
    BestTimes times(folder.writePath(course + "/" + BEST_TIMES_FILE));
    progress.load();
    times.load();
    LevelsEntry heading;
    heading.pack = index;
    heading.heading = true;
    heading.name = found.pack.getName() + " " + found.pack.getVersion() + LEVELS_PACK_BY + found.pack.getAuthor();
    m_entries.push_back(heading);
    const int32_t count = static_cast<int32_t>(levels.size());
    const int32_t furthest = std::min(furthestReached(&progress, &times, count), count - 1);
    // A pack with no levels gets its heading only. The entry's level number counts within the
    // pack, not within the whole list.
    for (int32_t n = 0; n <= furthest; ++n)
    {
        const PackLevel& level = levels[static_cast<size_t>(n)];
        LevelsEntry entry = levelEntry(n, level.name, &times, level.par);
        entry.pack = index;
        entry.unproven = level.recording.empty();
        m_entries.push_back(entry);
    }
}

std::string LevelsScreen::rowText(int32_t index) const
{
    const LevelsEntry& entry = m_entries[static_cast<size_t>(index)];
    if (entry.heading)
    {
        return entry.name.substr(0, LEVELS_ROW_WIDTH);
    }
    std::string name = entry.name.substr(0, NAME_WIDTH);
    // Fixed columns: 4 cells for the number, then 30 for the name and 2 as a gap. A longer name is
    // cut first, so the times line up in every row.
    std::string text = padded(std::to_string(entry.level), 4) + padded(name, NAME_WIDTH + 2);
    text += padded(entry.best == NO_BEST_TIME
                       ? "Best -"
                       : "Best " + Course::tenthsUp(entry.best) + " s" + (entry.slowed ? LEVELS_SLOWED_MARK : ""),
                   TIME_WIDTH);
    // Widened to 64 bits before the multiplication, so a large par cannot overflow a 32-bit
    // product.
    text += padded(entry.par == NO_PAR ? "" : "Par " + Course::tenthsUp(int64_t{entry.par} * zv::FRAME_TIME_MS) + " s",
                   TIME_WIDTH);
    text += padded(entry.underPar ? LEVELS_UNDER_PAR : "", TIME_WIDTH - 4);
    if (entry.unproven)
    {
        text += LEVELS_UNPROVEN;
    }
    // Drops the padding of empty last columns, so the row's text ends at its last visible
    // character.
    while (!text.empty() && text.back() == ' ')
    {
        text.pop_back();
    }
    return text;
}

void LevelsScreen::drawText(const std::string& text, float column, float row, zv::Colour colour) const
{
    zv::DisplayManager& display = zv::DisplayManager::instance();
    for (size_t i = 0; i < text.size(); ++i)
    {
        display.drawCharacter(zv::Vector(column + static_cast<float>(i), row), text[i], colour);
    }
}

int LevelsScreen::draw()
{
    const zv::DisplayManager& display = zv::DisplayManager::instance();
    const auto centred = [&display](const std::string& text)
    { return static_cast<float>(display.getColumns() / 2 - static_cast<int32_t>(text.size() / 2)); };
    drawText(LEVELS_TITLE, centred(LEVELS_TITLE), TITLE_ROW, zv::Colour::Yellow);
    // The chosen level stays in sight however long the list.
    const int32_t count = static_cast<int32_t>(m_entries.size());
    // Keeps the chosen row near the middle, except at the ends. With 40 entries and 16 shown,
    // choosing 20 starts at 12, and choosing 38 starts at 24, the last full page. With 10 entries
    // the inner result is negative and the list starts at 0.
    const int32_t first = std::max(0, std::min(m_selected - LEVELS_SHOWN / 2, count - LEVELS_SHOWN));
    for (int32_t i = first; i < std::min(count, first + LEVELS_SHOWN); ++i)
    {
        const bool chosen = i == m_selected;
        const float row = FIRST_ROW + static_cast<float>(i - first);
        const bool heading = m_entries[static_cast<size_t>(i)].heading;
        drawText(chosen ? ">" : " ", LEFT_COLUMN - 2.0f, row, zv::Colour::Yellow);
        // Headings begin one column left of the levels, which sets them apart besides the colour.
        drawText(rowText(i), heading ? LEFT_COLUMN - 1.0f : LEFT_COLUMN, row,
                 heading  ? zv::Colour::Cyan
                 : chosen ? zv::Colour::Yellow
                          : zv::Colour::White);
    }
    drawText(m_legend, centred(m_legend), LEGEND_ROW, zv::Colour::White);
    drawText(m_keysLine, centred(m_keysLine), KEYS_ROW, zv::Colour::White);
    drawText(m_notice, centred(m_notice), NOTICE_ROW, zv::Colour::Red);
    return 0;
}

int LevelsScreen::handleEvent(const zv::Event& event)
{
    if (event.getTypeName() == zv::STEP_EVENT)
    {
        // Until the first step arrives, key presses are taken but do nothing.
        m_ready = true;
        return 0;
    }
    if (event.getTypeName() != zv::KEYBOARD_EVENT)
    {
        return 0;
    }
    const auto* keyboard = dynamic_cast<const zv::EventKeyboard*>(&event);
    // After a choice the screen stays in the world until its removal is carried out; without the
    // m_acted check, a second press in that time would create a second game, replay or title.
    // Refused events still return 1, as handled ones do.
    if (!m_ready || m_acted || HelpScreen::isShown() || keyboard == nullptr ||
        keyboard->getAction() != zv::KeyboardAction::Pressed)
    {
        return 1;
    }
    const int32_t count = static_cast<int32_t>(m_entries.size());
    if (isActionPress(event, GameAction::Back) || isActionPress(event, GameAction::Pause))
    {
        back();
    }
    else if (isActionPress(event, GameAction::MoveUp))
    {
        moveSelection(-1);
    }
    else if (isActionPress(event, GameAction::MoveDown))
    {
        moveSelection(1);
    }
    // Enter as in any list of choices, besides the start key.
    else if (count > 0 && (isActionPress(event, GameAction::Start) || keyboard->getKey() == zv::Key::Enter))
    {
        // The count check above matters: play and view index the entries without checking, and an
        // empty list has none.
        play();
    }
    else if (count > 0 && isActionPress(event, GameAction::View))
    {
        view();
    }
    return 1;
}

void LevelsScreen::moveSelection(int32_t direction)
{
    // The notice belongs to the last attempt, so it goes at any move, even one that finds no
    // further row.
    m_notice.clear();
    const int32_t count = static_cast<int32_t>(m_entries.size());
    // With levels at 0 and 1, a heading at 2 and a level at 3, moving down from 1 lands on 3. If
    // only headings or the end lie ahead, the selection stays.
    for (int32_t i = m_selected + direction; i >= 0 && i < count; i += direction)
    {
        if (!m_entries[static_cast<size_t>(i)].heading)
        {
            m_selected = i;
            return;
        }
    }
}

bool LevelsScreen::enterPack(const LevelsEntry& entry)
{
    // The game's own levels need no switch: the course in use is left as it is.
    if (entry.pack < 0)
    {
        return true;
    }
    const FoundPack& found = m_packs[static_cast<size_t>(entry.pack)];
    std::string error;
    // On failure nothing has been switched yet, and the callers return before setting m_acted, so
    // the player can choose again.
    if (PackCourse::unpack(found.pack, error) != 0)
    {
        zv::LogManager::instance().write("Levels: %s\n", error.c_str());
        m_notice = LEVELS_PACK_UNUSABLE;
        return false;
    }
    // The pack's folder is put in use before the reload, so that the saved game is loaded again
    // for the pack's course and not for the one before.
    PackCourse::use(PackCourse::folderOf(found.pack));
    SavedGame::instance().reloadCourse();
    return true;
}

void LevelsScreen::back()
{
    m_acted = true;
    zv::WorldManager::instance().scheduleRemoval(this);
    new TitleScreen();
}

void LevelsScreen::play()
{
    const LevelsEntry& entry = m_entries[static_cast<size_t>(m_selected)];
    if (!enterPack(entry))
    {
        return;
    }
    m_acted = true;
    stopMusic(TITLE_MUSIC);
    zv::WorldManager::instance().scheduleRemoval(this);
    Level* game = new Level();
    // Marked before the level starts, so the course already knows that this game began from a
    // chosen level.
    game->getCourse()->setChosen(true);
    game->startLevel(entry.level);
}

void LevelsScreen::view()
{
    const LevelsEntry& entry = m_entries[static_cast<size_t>(m_selected)];
    const int32_t level = entry.level;
    const zv::RunFolder& folder = zv::RunFolder::current();
    const std::string prefix = Level::filePrefix(level);
    // A pack's runs are looked for before its course is entered, so nothing is unpacked for none.
    std::unique_ptr<BestRuns> packRuns;
    std::string sha256;
    if (entry.pack >= 0)
    {
        const FoundPack& found = m_packs[static_cast<size_t>(entry.pack)];
        // This store is local and separate from the saved game's, which still belongs to the
        // course in use at this point.
        packRuns = std::make_unique<BestRuns>(folder.writePath(PackCourse::folderOf(found.pack) + "/" + RUNS_FOLDER));
        sha256 = found.pack.getLevels()[static_cast<size_t>(level)].sha256();
    }
    else
    {
        // A run is looked up by level number and by a hash of the level's content; for the game's
        // own levels the hash comes from the layout and entities files.
        sha256 =
            Recording::levelSha256(folder.readPath(prefix + LAYOUT_SUFFIX), folder.readPath(prefix + ENTITIES_SUFFIX));
    }
    // Having no store at all is treated like having no run: the notice appears and the screen
    // stays.
    BestRuns* runs = packRuns ? packRuns.get() : SavedGame::instance().getBestRuns();
    const Recording* found = runs == nullptr ? nullptr : runs->find(level, sha256);
    if (found == nullptr)
    {
        m_notice = LEVELS_NO_RUN;
        return;
    }
    // Copied so that the playback does not depend on the store the run was found in; a pack's
    // store ends with this function.
    const Recording best = *found;
    if (!enterPack(entry))
    {
        return;
    }
    m_acted = true;
    stopMusic(TITLE_MUSIC);
    zv::WorldManager::instance().scheduleRemoval(this);
    new Replay(best, level, true); // owned by the world; it goes back to the title when done
}
