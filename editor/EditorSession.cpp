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
#include "RunFolder.h"
#include "SpawnTable.h"
#include "ViewObject.h"
#include "WorldManager.h"

#include <SFML/Graphics/RenderWindow.hpp>

#include <filesystem>
#include <utility>

namespace
{

constexpr char SCREEN_TYPE[] = "editor";
// Beside a level's file, what a close request found unsaved.
constexpr char UNSAVED_SUFFIX[] = ".unsaved";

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
    int handleEvent(const zv::Event& event) override { return m_over ? m_session.handleEvent(event) : 0; }
    int draw() override
    {
        m_session.draw(m_over);
        return 0;
    }

private:
    EditorSession& m_session;
    bool m_over = false;
};

void logLine(const std::string& text)
{
    zv::LogManager::instance().write("%s\n", text.c_str());
}

void setMouseVisible(bool visible)
{
    if (sf::RenderWindow* window = zv::DisplayManager::instance().getWindow())
    {
        window->setMouseCursorVisible(visible);
    }
}

} // namespace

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

void EditorSession::open()
{
    const zv::RunFolder& folder = zv::RunFolder::current();
    LevelText text;
    const FileReading layout = readTextFile(folder.readPath(layoutName()), MAX_LAYOUT_BYTES, text.layout);
    const FileReading entities = readTextFile(folder.readPath(entitiesName()), MAX_ENTITY_FILE_BYTES, text.entities);
    m_layoutWritable = layout.readable;
    m_entitiesWritable = entities.readable;
    // A level of its own from the start: walls around what the window shows of it.
    if (!m_level.inList && !layout.exists && !entities.exists)
    {
        text.layout = startingRoom();
    }
    m_document.setText(text);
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
    if (entities.exists && entities.readable)
    {
        for (const DocumentProblem& problem : m_document.getProblems())
        {
            lines.push_back(entitiesName() + (problem.line > 0 ? " line " + std::to_string(problem.line) : "") + ": " +
                            problem.message);
        }
    }
    for (const std::string& line : lines)
    {
        logLine("Editor: " + line);
    }
    showPanel(lines);
    m_status = m_level.inList ? "" : "A new level: it joins the list when saved";
}

void EditorSession::run()
{
    zv::GameManager& game = zv::GameManager::instance();
    while (true)
    {
        buildWorld();
        m_request = Request::None;
        game.run();
        if (game.isQuitRequested() || m_request == Request::Leave || m_request == Request::None)
        {
            break;
        }
        tearDownWorld();
        if (m_request == Request::Play)
        {
            play();
        }
        if (game.isQuitRequested())
        {
            break;
        }
    }
    if (game.isQuitRequested() && !m_history.isSaved())
    {
        keepUnsaved();
    }
}

// A close request or a quit signal cannot wait for an answer: the unsaved text is kept beside the
// level's files, which stay as they were saved.
void EditorSession::keepUnsaved()
{
    const zv::RunFolder& folder = zv::RunFolder::current();
    std::string error;
    const std::string layout = folder.playerDataPath(layoutName()) + UNSAVED_SUFFIX;
    const std::string entities = folder.playerDataPath(entitiesName()) + UNSAVED_SUFFIX;
    std::error_code status;
    std::filesystem::create_directories(std::filesystem::path(layout).parent_path(), status);
    if (writeTextFile(layout, LevelDocument::joinLines(m_document.getText().layout), error) == 0 &&
        writeTextFile(entities, LevelDocument::joinLines(m_document.getText().entities), error) == 0)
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
    m_builtText = LevelText();
    m_builtText.layout.clear();
    m_guardsBuilt = false;
    updatePreview();
    keepCursorInView();
    setMouseVisible(true);
}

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
            zv::WorldManager::instance().scheduleRemoval(guard);
        }
        m_guards.clear();
        m_guardsBuilt = false;
    }
    m_builtText.entities = text.entities;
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

void EditorSession::save()
{
    if (!m_layoutWritable || !m_entitiesWritable)
    {
        m_status = "Not saved: a file of this level could not be read, and saving would lose it";
        logLine("Editor: " + m_status);
        return;
    }
    const zv::RunFolder& folder = zv::RunFolder::current();
    const std::string layout = folder.playerDataPath(layoutName());
    std::error_code status;
    const std::filesystem::path levels = std::filesystem::path(layout).parent_path();
    if (!levels.empty())
    {
        std::filesystem::create_directories(levels, status);
    }
    std::string error;
    // The list last: it never names a level whose files are not there.
    bool saved = writeTextFile(layout, LevelDocument::joinLines(m_document.getText().layout), error) == 0 &&
                 writeTextFile(folder.playerDataPath(entitiesName()),
                               LevelDocument::joinLines(m_document.getText().entities), error) == 0;
    if (saved && (!m_level.inList || m_level.renamed))
    {
        std::vector<std::string> list = m_level.listExists ? m_level.list : std::vector<std::string>();
        if (static_cast<size_t>(m_level.number) < list.size())
        {
            list[static_cast<size_t>(m_level.number)] = m_level.name;
        }
        else
        {
            list.push_back(m_level.name);
        }
        saved = writeTextFile(folder.playerDataPath(LEVEL_LIST_PATH), LevelDocument::joinLines(list), error) == 0;
        if (saved)
        {
            m_level.list = list;
            m_level.listExists = true;
            m_level.inList = true;
            m_level.renamed = false;
        }
    }
    if (!saved)
    {
        m_status = "Not saved: " + error;
        logLine("Editor: " + m_status);
        return;
    }
    m_history.markSaved();
    m_status = "Saved level " + std::to_string(m_level.number) + " \"" + m_level.name + "\"";
    logLine("Editor: saved " + layout);
    // A changed level keeps no par it was not proven to have.
    const LevelText& text = m_document.getText();
    if (m_provenSteps > 0 && text == m_provenText)
    {
        keepPar(m_provenSteps);
    }
    else if (text != m_savedText)
    {
        keepPar(NO_PAR);
    }
    m_savedText = text;
}

void EditorSession::keepPar(int32_t steps)
{
    const zv::RunFolder& folder = zv::RunFolder::current();
    ParTimes pars;
    static_cast<void>(pars.read(folder.readPath(PAR_TIMES_PATH)));
    if (pars.getPar(m_level.number) == steps)
    {
        return;
    }
    if (steps == NO_PAR)
    {
        pars.clearPar(m_level.number);
    }
    else
    {
        pars.setPar(m_level.number, steps);
    }
    std::string error;
    const std::string path = folder.writePath(PAR_TIMES_PATH);
    if (pars.write(path, error) != 0)
    {
        logLine("Editor: the par times cannot be written to " + path + ": " + error);
        return;
    }
    logLine("Editor: " +
            (steps == NO_PAR
                 ? "no par for level " + std::to_string(m_level.number)
                 : "par of level " + std::to_string(m_level.number) + " set to " + std::to_string(steps) + " steps") +
            " in " + path);
}

void EditorSession::leave()
{
    if (m_history.isSaved())
    {
        endRun(Request::Leave);
        return;
    }
    m_asking = true;
}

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
    if (m_checkRun->start(findLevelChecker(), m_document, m_level.name, assets, error) != 0)
    {
        m_status = "The level cannot be checked: " + error;
        logLine("Editor: " + m_status);
        return;
    }
    m_check = EditorCheckResult();
    m_panel.clear();
    m_status = "Checking...";
    logLine("Editor: checking the level");
}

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
    m_provenSteps = m_check.winnable ? m_check.steps : 0;
    m_provenText = m_checkRun->getText();
    // Proven on the files as they are: the par holds now; else it waits for the save.
    if (m_provenSteps > 0 && m_level.inList && m_provenText == m_savedText)
    {
        keepPar(m_provenSteps);
    }
    m_status = m_check.winnable ? "Checked: the level can be won" : "Checked: the level cannot be won as it stands";
}

void EditorSession::play()
{
    std::string error;
    const std::string prefix = writeScratchLevel(m_document.getText(), m_level.name, error);
    if (prefix.empty())
    {
        m_status = "The level cannot be played: " + error;
        return;
    }
    m_playMessage = "back from playing the level";
    setMouseVisible(false);
    zv::GameManager& game = zv::GameManager::instance();
    const std::string list = (std::filesystem::path(prefix).parent_path() / "names.txt").string();
    new GlobalKeys(); // mute and fullscreen, as everywhere in the game; owned by the world
    PlayLevel* level = new PlayLevel(prefix, list,
                                     [this](const std::string& message)
                                     {
                                         m_playMessage = message;
                                         zv::GameManager::instance().setGameOver(true);
                                     });
    level->startLevel(0);
    game.run();
    game.setPaused(false);
    stopMusic(INGAME_MUSIC);
    tearDownWorld();
    removeScratchLevel(prefix);
    m_status = "Editing again: " + m_playMessage;
    logLine("Editor: " + m_playMessage);
}
