// SPDX-License-Identifier: MIT
// The editor session's Ctrl+E: the player's levels exported as one pack. It asks for the pack's
// name and author on the status line, checks every saved level with the level checker beside the
// editor (which keeps going meanwhile) and writes packs/NAME.zvpack in the player's data folder
// with the one safe replace, so the file is the old pack or the new one, never half of either.
#include "EditorActions.h"
#include "EditorSession.h"
#include "EventKeyboard.h"
#include "LogManager.h"
#include "PackExport.h"
#include "Recording.h"
#include "RunFolder.h"

#include <filesystem>

namespace
{

void logLine(const std::string& text)
{
    zv::LogManager::instance().write("%s\n", text.c_str());
}

std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The version of a pack written over one of the same file: one more than a whole-number version
// there, so that whoever has the old one can tell; else 1.
std::string nextVersion(const std::string& path)
{
    LevelPack old;
    std::string error;
    int32_t version = 0;
    if (LevelPack::read(path, old, error) == 0 &&
        Recording::readCount(old.getVersion(), 1, Recording::MAX_STEPS - 1, version))
    {
        return std::to_string(version + 1);
    }
    return "1";
}

} // namespace

bool EditorSession::isExporting() const
{
    return m_export != nullptr && m_export->isRunning();
}

std::string EditorSession::exportProgress() const
{
    if (!isExporting())
    {
        return std::string();
    }
    return "  Exporting " + std::to_string(m_export->getChecked()) + "/" +
           std::to_string(m_export->getPack().getLevels().size()) + "...";
}

void EditorSession::askPackName()
{
    if (isExporting())
    {
        m_status = "A pack is being exported: " + std::to_string(m_export->getChecked()) + " of " +
                   std::to_string(m_export->getPack().getLevels().size()) + " levels checked";
        return;
    }
    m_packQuestion = PackQuestion::Name;
    m_packAnswer = m_packName;
    m_packNote.clear();
}

bool EditorSession::answerPackQuestion(const zv::Event& event)
{
    if (m_packQuestion == PackQuestion::None)
    {
        return false;
    }
    if (isEditorPress(event, EditorAction::Leave))
    {
        m_packQuestion = PackQuestion::None;
        m_swallowText = true;
        m_status = "No pack exported";
    }
    else if (isEditorPress(event, EditorAction::Backspace) && !m_packAnswer.empty())
    {
        m_packAnswer.pop_back();
    }
    else if (isEditorPress(event, EditorAction::Newline))
    {
        const std::string answer = trimmed(m_packAnswer);
        if (answer.empty())
        {
            m_packNote = m_packQuestion == PackQuestion::Name ? "a pack needs a name" : "a pack needs an author";
            return true;
        }
        m_packNote.clear();
        if (m_packQuestion == PackQuestion::Author)
        {
            m_packAuthor = answer;
            m_packQuestion = PackQuestion::None;
            m_swallowText = true;
            startExport();
            return true;
        }
        m_packName = answer;
        // A pack exported before under this name keeps its author unless changed.
        LevelPack named;
        named.setName(answer);
        LevelPack old;
        std::string error;
        m_packAnswer = LevelPack::read(packPathFor(named), old, error) == 0 ? old.getAuthor() : m_packAuthor;
        m_packQuestion = PackQuestion::Author;
    }
    return true;
}

void EditorSession::typePackAnswer(uint32_t character)
{
    // The pack's texts are one line of at most MAX_TEXT_CHARS; printable ASCII, as the level's cells.
    if (character >= 0x20 && character <= 0x7e && m_packAnswer.size() < LevelPack::MAX_TEXT_CHARS &&
        !isEditorHeld(EditorAction::Control))
    {
        m_packAnswer += static_cast<char>(character);
        m_packNote.clear();
    }
}

std::string EditorSession::packQuestionLine() const
{
    const char* asked = m_packQuestion == PackQuestion::Name ? "Pack name: " : "Author: ";
    return asked + m_packAnswer + "_  (Enter confirms, Escape cancels" + (m_packNote.empty() ? "" : "; " + m_packNote) +
           ")";
}

void EditorSession::startExport()
{
    LevelPack pack;
    pack.setName(m_packName);
    pack.setAuthor(m_packAuthor);
    pack.setVersion(nextVersion(packPathFor(pack)));
    std::string error;
    if (readPlayerLevels(pack, error) != 0)
    {
        m_status = "No pack exported: " + error;
        logLine("Editor: " + m_status);
        return;
    }
    // The sprites the checker sizes the actors by, as for F8.
    const zv::RunFolder& folder = zv::RunFolder::current();
    const std::string assets = folder.isCurrentFolder() ? std::string(".") : folder.getDataFolder();
    m_export = std::make_unique<PackExport>();
    if (m_export->start(m_checker, pack, assets, error) != 0)
    {
        m_export.reset();
        m_status = "No pack exported: " + error;
        logLine("Editor: " + m_status);
        return;
    }
    m_status = "Exporting \"" + m_packName + "\": checking its " + std::to_string(pack.getLevels().size()) +
               " levels (as saved" + (m_history.isSaved() ? "" : "; this level's unsaved changes are not in it") + ")";
    logLine("Editor: " + m_status);
    pollExport();
}

void EditorSession::pollExport()
{
    if (m_export != nullptr && m_export->poll())
    {
        writePack();
    }
}

void EditorSession::finishExport()
{
    if (m_export != nullptr)
    {
        m_export->wait();
        writePack();
    }
}

void EditorSession::endExport(bool quitting)
{
    if (!isExporting())
    {
        return;
    }
    if (quitting)
    {
        m_export->stop();
        logLine("Editor: closed while exporting a pack: no pack written");
        return;
    }
    logLine("Editor: leaving once the pack is exported");
    finishExport();
}

void EditorSession::writePack()
{
    const std::unique_ptr<PackExport> done = std::move(m_export);
    const LevelPack& pack = done->getPack();
    const std::string path = packPathFor(pack);
    const size_t count = pack.getLevels().size();
    std::string error;
    // What is written must read back: a pack nobody can open is not shared.
    LevelPack check;
    if (LevelPack::parse(pack.toText(), path, check, error) != 0)
    {
        m_status = "No pack exported: " + error;
        logLine("Editor: " + m_status);
        return;
    }
    std::error_code status;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), status);
    if (pack.write(path, error) != 0)
    {
        m_status = "No pack exported: " + error;
        logLine("Editor: " + m_status);
        return;
    }
    const int32_t proven = done->getProven();
    m_status = "Exported " + std::to_string(count) + (count == 1 ? " level" : " levels") + " to " + path + ": " +
               std::to_string(proven) + " proven" +
               (proven == static_cast<int32_t>(count) ? "" : ", the others marked unproven") +
               (done->getNote().empty() ? "" : " (" + done->getNote() + ")");
    logLine("Editor: " + m_status);
}
