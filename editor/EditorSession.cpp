// SPDX-License-Identifier: MIT
// The editor session itself: opening and saving the level's files, the editor's world and its
// preview, and the runs of the check and of play. Its keys, edits and drawing have files of their own.
#include "EditorSession.h"

#include "DisplayManager.h"
#include "EditorLevels.h"
#include "GameAudio.h"
#include "GameManager.h"
#include "GlobalKeys.h"
#include "LevelFile.h"
#include "LevelFiles.h"
#include "LogManager.h"
#include "ParTimes.h"
#include "Platform.h"
#include "RunFolder.h"
#include "SpawnTable.h"
#include "ViewObject.h"
#include "WorldManager.h"

#include <filesystem>
#include <utility>

namespace
{

// Opens a level's files as editable text, shows them in a world of tiles, guards and screen
// layers, and writes them back. open has to come before run, which alternates between a stretch of
// editing and a stretch of play, each in a world of its own. Edits reach the world through
// updatePreview, which compares the document with what was last built. A check runs beside the
// editor: startCheck launches it, pollCheck takes its answer, and the proven text and steps then
// wait for keepPar or save to turn them into a par. Saves, par updates and kept unsaved text go
// through one journal, which open recovers first.
constexpr char SCREEN_TYPE[] = "editor";
// Beside a level's file, what a close request found unsaved.
constexpr char UNSAVED_SUFFIX[] = ".unsaved";
// Beside the level list: the journal of a save in progress (Platform::replaceFiles).
constexpr char SAVE_JOURNAL[] = "levels/saving";

// The editor in the world, in two layers: under the actors (their static places, the paths, the
// route and the marks, below the preview's walking guards) and over everything (the cursor, the
// lists, the status line); the upper one takes the events.
class EditorScreen : public zv::ViewObject
{
public:
    EditorScreen(EditorSession& session, bool over) : m_session(session), m_over(over)
    {
        setTypeName(SCREEN_TYPE);
        setSolidity(zv::Solidity::Ghost);
        setAltitude(over ? zv::MAX_ALTITUDE : 1);
    }
    // Both layers are objects in the world, so the lower one answers 0; otherwise the session
    // could handle one key twice.
    int handleEvent(const zv::Event& event) override { return m_over ? m_session.handleEvent(event) : 0; }
    int draw() override
    {
        m_session.draw(m_over);
        return 0;
    }

private:
    // The session has to outlive both screens. run does not tear down the world on its way out, so
    // this holds for the last pair too.
    EditorSession& m_session;
    bool m_over = false;
};

// The text is passed as an argument and not as the format, so a percent sign in a file name or
// message is written as it stands.
void logLine(const std::string& text)
{
    zv::LogManager::instance().write("%s\n", text.c_str());
}

} // namespace

// Reads no file; open does that. The check run exists from the start, so pollCheck and stopCheck
// need no null test.
EditorSession::EditorSession(EditorLevel level)
    : m_level(std::move(level)), m_checkRun(std::make_unique<EditorCheckRun>())
{
}

std::string EditorSession::layoutName() const
{
    return Level::filePrefix(m_level.number) + LAYOUT_SUFFIX;
}

std::string EditorSession::entitiesName() const
{
    return Level::filePrefix(m_level.number) + ENTITIES_SUFFIX;
}

// The suffix follows the whole name, extension included, so a kept file never has the name of a
// file that save replaces.
std::string EditorSession::keptName(const std::string& name) const
{
    return zv::RunFolder::current().playerDataPath(name) + UNSAVED_SUFFIX;
}

// save, keepPar and keepUnsaved share this journal, so the single recovery in open covers an
// interrupted write of each of them.
std::string EditorSession::journalName() const
{
    return zv::RunFolder::current().playerDataPath(SAVE_JOURNAL);
}

void EditorSession::open()
{
    const zv::RunFolder& folder = zv::RunFolder::current();
    m_sourceLevels = sourceLevelsFolder();
    // A save that a kill cut short is undone before anything is read.
    std::string undone;
    zv::Platform::recoverReplacements(journalName(), undone);
    LevelText text;
    const FileReading layout = readTextFile(folder.readPath(layoutName()), MAX_LAYOUT_BYTES, text.layout);
    const FileReading entities = readTextFile(folder.readPath(entitiesName()), MAX_ENTITY_FILE_BYTES, text.entities);
    // Both flags are tested by save, so one unreadable file blocks the saving of the whole level.
    m_layoutWritable = layout.readable;
    m_entitiesWritable = entities.readable;
    // A level of its own from the start: walls around what the window shows of it.
    if (!m_level.inList && !layout.exists && !entities.exists)
    {
        text.layout = startingRoom();
    }
    m_document.setText(text);
    // History and saved text are taken back from the document, so later comparisons in save and
    // pollCheck set its own form of the text against itself.
    m_history.reset(m_document.getText());
    m_savedText = m_document.getText();
    std::vector<std::string> lines;
    if (!layout.readable)
    {
        lines.push_back(layoutName() + ": " + layout.problem + "; it is shown empty and will not be replaced");
    }
    if (!entities.readable)
    {
        lines.push_back(entitiesName() + ": " + entities.problem + "; it is shown empty and will not be replaced");
    }
    // Each character counts, spaces too, but no line ends: three lines of 80 characters make 240.
    int64_t characters = 0;
    for (const std::string& line : text.layout)
    {
        characters += static_cast<int64_t>(line.size());
    }
    if (characters > m_document.getTileRoom())
    {
        lines.push_back(layoutName() + ": " + std::to_string(characters) + " characters, more than the " +
                        std::to_string(m_document.getTileRoom()) + " tiles the game's world holds beside its actors");
    }
    // An absent file has no lines to report on, and an unreadable one already has its own message
    // above.
    if (entities.exists && entities.readable)
    {
        for (const DocumentProblem& problem : m_document.getProblems())
        {
            lines.push_back(entitiesName() + (problem.line > 0 ? " line " + std::to_string(problem.line) : "") + ": " +
                            problem.message);
        }
    }
    if (!undone.empty())
    {
        lines.push_back(undone);
    }
    for (const std::string& line : lines)
    {
        logLine("Editor: " + line);
    }
    showPanel(lines);
    m_status = m_level.inList ? "" : "A new level: it joins the list when saved";
    if (!m_sourceLevels.empty())
    {
        logLine("Editor: saves go to the run folder and to the source checkout's " + m_sourceLevels);
    }
    offerKept();
}

// One kept file is enough to raise the question, and the first one found gives the date shown. A
// lookup that fails counts as not found, because the error code overload returns false instead of
// throwing.
void EditorSession::offerKept()
{
    for (const std::string& name : {layoutName(), entitiesName()})
    {
        std::error_code status;
        if (std::filesystem::exists(keptName(name), status))
        {
            m_offering = true;
            m_keptDate = zv::Platform::fileTimeText(keptName(name));
            logLine("Editor: unsaved changes from " + m_keptDate + " are kept in " + keptName(name) +
                    ": R restores them, D discards them");
            return;
        }
    }
}

void EditorSession::answerOffer(bool restore)
{
    m_offering = false;
    m_swallowText = true;
    if (!restore)
    {
        removeKept();
        m_status = "The unsaved changes from " + m_keptDate + " are discarded";
        logLine("Editor: " + m_status);
        return;
    }
    // What was kept becomes an unsaved change over the saved text: Ctrl+Z takes it back, and the
    // kept files stay until a save or D.
    LevelText text = m_document.getText();
    std::vector<std::string> lines;
    // Each half is replaced only when its kept file exists; otherwise that half keeps the text the
    // document has now.
    if (readTextFile(keptName(layoutName()), MAX_LAYOUT_BYTES, lines).exists)
    {
        text.layout = lines;
    }
    if (readTextFile(keptName(entitiesName()), MAX_ENTITY_FILE_BYTES, lines).exists)
    {
        text.entities = lines;
    }
    m_document.setText(text);
    changed();
    m_status = "The unsaved changes from " + m_keptDate + " are back: Ctrl+S saves them";
    logLine("Editor: " + m_status);
}

// Removing a file that is not there is no error, so save can call this each time without knowing
// whether anything was kept.
void EditorSession::removeKept()
{
    for (const std::string& name : {layoutName(), entitiesName()})
    {
        std::error_code status;
        std::filesystem::remove(keptName(name), status);
    }
}

// Play is the one request that leads to another turn of the loop. Leave, a quit, or a game loop
// that ended with no request goes on to finish.
void EditorSession::run()
{
    zv::GameManager& game = zv::GameManager::instance();
    while (true)
    {
        buildWorld();
        // Cleared before the game loop starts, so that a Play from the turn before is not taken
        // for a new one.
        m_request = Request::None;
        game.run();
        if (game.isQuitRequested() || m_request == Request::Leave || m_request == Request::None)
        {
            break;
        }
        // The editor's screens must be gone before play, or they would take events and draw over
        // the played level.
        tearDownWorld();
        if (m_request == Request::Play)
        {
            play();
        }
        // A close request during play ends the editor as well, and finish then keeps the unsaved
        // text.
        if (game.isQuitRequested())
        {
            break;
        }
    }
    finish();
}

// Only a quit writes the kept files: on the author's own way out, leave has already asked about
// unsaved changes.
void EditorSession::finish()
{
    const bool quitting = zv::GameManager::instance().isQuitRequested();
    if (quitting && !m_history.isSaved())
    {
        keepUnsaved();
    }
    endExport(quitting);
}

// A close request or a quit signal cannot wait for an answer: the unsaved text is kept beside the
// level's files, which stay as they were saved.
void EditorSession::keepUnsaved()
{
    std::string error;
    const std::string layout = keptName(layoutName());
    const std::string entities = keptName(entitiesName());
    std::error_code status;
    // The status is not looked at: if the folder is still missing, replaceFiles fails below and
    // its error goes to the log.
    std::filesystem::create_directories(std::filesystem::path(layout).parent_path(), status);
    // Kept as one, like a save: the next open offers both or neither.
    if (zv::Platform::replaceFiles({{layout, LevelDocument::joinLines(m_document.getText().layout)},
                                    {entities, LevelDocument::joinLines(m_document.getText().entities)}},
                                   journalName(), error) == 0)
    {
        logLine("Editor: closed with unsaved changes, kept in " + layout + " and " + entities);
    }
    else
    {
        logLine("Editor: closed with unsaved changes, which could not be kept: " + error);
    }
}

void EditorSession::buildWorld()
{
    tearDownWorld();
    m_previewLevel = new PreviewLevel();
    new EditorScreen(*this, false); // owned by the world
    m_screen = new EditorScreen(*this, true);
    // The preview level is new and has no tiles yet. Emptying the record of what was built makes
    // updatePreview read any layout that is not empty again.
    m_builtText = LevelText();
    m_builtText.layout.clear();
    m_guardsBuilt = false;
    updatePreview();
    keepCursorInView();
    // play hides the mouse, so it is shown again each time the editor's world comes back.
    zv::DisplayManager::instance().setMouseVisible(true);
}

// Leaves an empty world, with boundary and view set to one window at the origin whatever was there
// before. The world owned the objects, so the pointers to them are dropped here; updatePreview
// does nothing until buildWorld sets a preview level again.
void EditorSession::tearDownWorld()
{
    zv::WorldManager& world = zv::WorldManager::instance();
    world.stop();
    world.start();
    const zv::Box screen(zv::Vector(0.0f, 0.0f), static_cast<float>(zv::WINDOW_COLUMNS),
                         static_cast<float>(zv::WINDOW_ROWS));
    world.setBoundary(screen);
    world.setView(screen);
    m_previewLevel = nullptr;
    m_screen = nullptr;
    m_guards.clear();
    m_guardsBuilt = false;
}

// Can be called at any time, since it does work only for what differs. Layout and entities are
// compared separately, so an edit to a guard does not read the tiles again, while any change to
// the entity text remakes all the guards.
void EditorSession::updatePreview()
{
    if (m_previewLevel == nullptr)
    {
        return;
    }
    const LevelText& text = m_document.getText();
    if (text.layout != m_builtText.layout)
    {
        m_previewLevel->readLayoutLines(text.layout, layoutName());
        m_builtText.layout = text.layout;
    }
    const bool entitiesChanged = text.entities != m_builtText.entities;
    if (m_guardsBuilt && (entitiesChanged || !m_preview))
    {
        for (zv::Object* guard : m_guards)
        {
            // The world owns the guards, so they are handed to it for removal, and the list is
            // emptied at once so that no pointer outlives them.
            zv::WorldManager::instance().scheduleRemoval(guard);
        }
        m_guards.clear();
        m_guardsBuilt = false;
    }
    m_builtText.entities = text.entities;
    // While the preview is off, m_guardsBuilt stays false. Turning it on therefore builds the
    // guards even if the entity text has not changed since.
    if (!m_preview || m_guardsBuilt)
    {
        return;
    }
    // Made as the entity reader makes them, by their rows of the spawn table.
    for (const EntityActor& actor : m_document.getActors())
    {
        if (!actor.kind->threat)
        {
            continue;
        }
        zv::Object* guard = actor.kind->spawn(*m_previewLevel);
        // A guard without a place or a setting line keeps the position or setting its spawn
        // function gave it.
        if (actor.placed)
        {
            guard->setPosition(actor.position);
        }
        for (const zv::Vector& point : actor.path)
        {
            actor.kind->addPathPoint(*guard, point);
        }
        if (actor.settingLine > 0)
        {
            actor.kind->applySetting(*guard, actor.setting);
        }
        m_guards.push_back(guard);
    }
    m_guardsBuilt = true;
}

// Collects every file the save touches and replaces them in one call, so text, list and par change
// together. The session's own record of what is saved changes only after that call succeeds.
void EditorSession::save()
{
    if (!m_layoutWritable || !m_entitiesWritable)
    {
        m_status = "Not saved: a file of this level could not be read, and saving would lose it";
        logLine("Editor: " + m_status);
        return;
    }
    // The level's two files and, for a new or renamed level, the list; in a source checkout each
    // also into the checkout's levels folder, so that the tree holds the change.
    std::vector<std::pair<std::string, std::string>> files = {
        {layoutName(), LevelDocument::joinLines(m_document.getText().layout)},
        {entitiesName(), LevelDocument::joinLines(m_document.getText().entities)},
    };
    std::vector<std::string> list = m_level.listExists ? m_level.list : std::vector<std::string>();
    const bool listChanges = !m_level.inList || m_level.renamed;
    if (listChanges)
    {
        // The level's number is its line in the list, from 0. With three names, number 1 replaces
        // the second line and number 3 is added as the fourth.
        if (static_cast<size_t>(m_level.number) < list.size())
        {
            list[static_cast<size_t>(m_level.number)] = m_level.name;
        }
        else
        {
            list.push_back(m_level.name);
        }
        files.emplace_back(LEVEL_LIST_PATH, LevelDocument::joinLines(list));
    }
    const zv::RunFolder& folder = zv::RunFolder::current();
    std::vector<zv::FileReplacement> replacements;
    for (const auto& [name, text] : files)
    {
        replacements.push_back({folder.playerDataPath(name), text});
    }
    // A changed level keeps no par it was not proven to have; the par file is part of the save.
    const LevelText& now = m_document.getText();
    std::string parText;
    std::string parNote;
    bool parChanged = false;
    // There are three cases: text that a check proved gets that check's steps as par, other text
    // that differs from the saved files loses its par, and unchanged text without a proof leaves
    // the par file alone.
    if (m_provenSteps > 0 && now == m_provenText)
    {
        parChanged = parFileWith(m_provenSteps, parText, parNote);
    }
    else if (now != m_savedText)
    {
        parChanged = parFileWith(NO_PAR, parText, parNote);
    }
    if (parChanged)
    {
        replacements.push_back({folder.writePath(PAR_TIMES_PATH), parText});
        // Added only after the loop over files above has run: the run folder's copy goes to
        // writePath and not playerDataPath, while the source checkout loop below still picks it
        // up.
        files.emplace_back(PAR_TIMES_PATH, parText);
    }
    if (!m_sourceLevels.empty())
    {
        for (const auto& [name, text] : files)
        {
            // Only the file name is kept, because m_sourceLevels is already the levels folder.
            replacements.push_back({m_sourceLevels + "/" + std::filesystem::path(name).filename().string(), text});
        }
    }
    std::error_code status;
    const std::filesystem::path levels = std::filesystem::path(replacements[0].path).parent_path();
    if (!levels.empty())
    {
        std::filesystem::create_directories(levels, status);
    }
    std::string error;
    const int result = zv::Platform::replaceFiles(replacements, journalName(), error);
    // Returning here leaves the history unsaved and the list flags as they were, so leave still
    // asks and another save tries all the files again.
    if (result != 0)
    {
        m_status = result == zv::REPLACE_PARTLY_UNDONE
                       ? "Not saved, and not every file of the level could be put back: " + error
                       : "Not saved (the level's files are as they were): " + error;
        logLine("Editor: " + m_status);
        return;
    }
    if (listChanges)
    {
        // With these set, the next save leaves the list alone until the level is renamed.
        m_level.list = list;
        m_level.listExists = true;
        m_level.inList = true;
        m_level.renamed = false;
    }
    m_history.markSaved();
    removeKept();
    m_savedText = m_document.getText();
    m_status = "Saved level " + std::to_string(m_level.number) + " \"" + m_level.name + "\"" +
               (m_sourceLevels.empty() ? "" : ", also in the source tree");
    logLine("Editor: saved " + replacements[0].path + (m_sourceLevels.empty() ? "" : " and " + m_sourceLevels));
    if (parChanged)
    {
        logLine("Editor: " + parNote);
    }
}

// Only builds the text, so that save can make it part of its own replacement while keepPar writes
// it alone. When the par already equals steps, say 120 and 120, it returns false with text and
// note untouched.
bool EditorSession::parFileWith(int32_t steps, std::string& text, std::string& note) const
{
    const zv::RunFolder& folder = zv::RunFolder::current();
    ParTimes pars;
    static_cast<void>(pars.read(folder.readPath(PAR_TIMES_PATH)));
    if (pars.getPar(m_level.number) == steps)
    {
        return false;
    }
    if (steps == NO_PAR)
    {
        pars.clearPar(m_level.number);
    }
    else
    {
        pars.setPar(m_level.number, steps);
    }
    text = pars.toText();
    note = (steps == NO_PAR
                ? "no par for level " + std::to_string(m_level.number)
                : "par of level " + std::to_string(m_level.number) + " set to " + std::to_string(steps) + " steps") +
           " in " + folder.writePath(PAR_TIMES_PATH);
    return true;
}

// Writes the par without a save, for a proof made on the text already in the files. If the write
// fails, the proven steps stay in the session, so a later save of the same text tries again.
void EditorSession::keepPar(int32_t steps)
{
    std::string text;
    std::string note;
    if (!parFileWith(steps, text, note))
    {
        return;
    }
    const std::string path = zv::RunFolder::current().writePath(PAR_TIMES_PATH);
    std::vector<zv::FileReplacement> replacements = {{path, text}};
    if (!m_sourceLevels.empty())
    {
        replacements.push_back(
            {m_sourceLevels + "/" + std::filesystem::path(PAR_TIMES_PATH).filename().string(), text});
    }
    std::string error;
    if (zv::Platform::replaceFiles(replacements, journalName(), error) != 0)
    {
        logLine("Editor: the par times cannot be written to " + path + ": " + error);
        return;
    }
    logLine("Editor: " + note + (m_sourceLevels.empty() ? "" : " and in the source tree"));
}

// With unsaved changes this only raises the question; the game loop goes on until a key answers
// it.
void EditorSession::leave()
{
    if (m_history.isSaved())
    {
        endRun(Request::Leave);
        return;
    }
    m_asking = true;
}

// Setting the game over makes the game loop in run return, and run then reads the request to
// decide what comes next.
void EditorSession::endRun(Request request)
{
    m_request = request;
    zv::GameManager::instance().setGameOver(true);
}

void EditorSession::showPanel(const std::vector<std::string>& lines)
{
    m_panel = lines;
}

void EditorSession::startCheck()
{
    std::string error;
    // The sprites the checker sizes the actors by: the game's own data, wherever it is installed.
    const zv::RunFolder& folder = zv::RunFolder::current();
    const std::string assets = folder.isCurrentFolder() ? std::string(".") : folder.getDataFolder();
    if (m_checkRun->start(m_checker, m_document, m_level.name, assets, error) != 0)
    {
        m_status = "The level cannot be checked: " + error;
        logLine("Editor: " + m_status);
        return;
    }
    // The old answer and panel are dropped only once the new check has started, so a failed start
    // leaves them on the screen.
    m_check = EditorCheckResult();
    m_panel.clear();
    m_status = "Checking...";
    logLine("Editor: checking the level");
}

// Does nothing when no check runs, so a caller need not ask first and the status line keeps its
// message.
void EditorSession::stopCheck(const std::string& why)
{
    if (!m_checkRun->isRunning())
    {
        return;
    }
    m_checkRun->stop();
    m_status = why;
    logLine("Editor: " + why);
}

void EditorSession::pollCheck()
{
    if (!m_checkRun->poll(m_check))
    {
        return;
    }
    for (const std::string& line : m_check.lines)
    {
        logLine("Editor check: " + line);
    }
    showPanel(m_check.lines);
    // An answer that is not winnable sets the steps to 0, which turns off the par branch in save.
    m_provenSteps = m_check.winnable ? m_check.steps : 0;
    // This is the text the check was given, not the document as it stands now, so a par cannot
    // pass to a later edit.
    m_provenText = m_checkRun->getText();
    // Proven on the files as they are: the par holds now; else it waits for the save.
    if (m_provenSteps > 0 && m_level.inList && m_provenText == m_savedText)
    {
        keepPar(m_provenSteps);
    }
    m_status = m_check.winnable ? "Checked: the level can be won" : "Checked: the level cannot be won as it stands";
}

// Expects the empty world that run leaves before calling it. The level is played from a temporary
// copy, so unsaved edits can be tried without touching the level's files. When no copy can be made
// it returns early, and run builds the editor again with the reason in the status line.
void EditorSession::play()
{
    std::string error;
    const std::string prefix = writeScratchLevel(m_document.getText(), m_level.name, error);
    if (prefix.empty())
    {
        m_status = "The level cannot be played: " + error;
        return;
    }
    // Stands when the game loop ends without the level reporting anything; otherwise the callback
    // below replaces it.
    m_playMessage = "back from playing the level";
    zv::DisplayManager::instance().setMouseVisible(false);
    zv::GameManager& game = zv::GameManager::instance();
    const std::string list = (std::filesystem::path(prefix).parent_path() / "names.txt").string();
    new GlobalKeys(false); // mute and fullscreen, as everywhere in the game; owned by the world
    PlayLevel* level = new PlayLevel(prefix, list,
                                     [this](const std::string& message)
                                     {
                                         m_playMessage = message;
                                         zv::GameManager::instance().setGameOver(true);
                                     });
    // The copy is the only level of its own list, so it is number 0 whatever number the edited
    // level has.
    level->startLevel(0);
    game.run();
    // A pause still on when play ends would carry over into the editor, which runs on the same
    // game manager.
    game.setPaused(false);
    stopMusic(INGAME_MUSIC);
    // The level goes before its files do. Its callback also points to this session, so it must not
    // stay in the world.
    tearDownWorld();
    removeScratchLevel(prefix);
    m_status = "Editing again: " + m_playMessage;
    logLine("Editor: " + m_playMessage);
}
