// SPDX-License-Identifier: MIT
#include "SavedFile.h"

#include "LogManager.h"
#include "Platform.h"
#include "RunFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace zv
{

namespace
{

namespace fs = std::filesystem;

// Blanks are the space and the tab only, so a carriage return inside a line counts as content.
constexpr char BLANKS[] = " \t";

// Text of nothing but blanks gives an empty string. The early return matters because substr with
// npos as its start would throw.
std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(BLANKS);
    if (first == std::string::npos)
    {
        return "";
    }
    const size_t last = text.find_last_not_of(BLANKS);
    return text.substr(first, last - first + 1);
}

// Splits at line feeds; a last line without one still counts, an empty one after a final line
// feed does not. One carriage return before a line feed is part of the line end.
std::vector<std::string> splitLines(const std::string& content)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < content.size())
    {
        size_t end = content.find('\n', start);
        // The next start is fixed before end moves back over a carriage return. For "v1\r\na", end
        // is 3 and next is 4, then end drops to 2: the lines are "v1" and "a".
        const size_t next = end == std::string::npos ? content.size() : end + 1;
        if (end == std::string::npos)
        {
            end = content.size();
        }
        // Without end > start, an empty first line would index before the string.
        if (end > start && content[end - 1] == '\r')
        {
            --end;
        }
        lines.push_back(content.substr(start, end - start));
        start = next;
    }
    return lines;
}

// The whole file, or a reason it cannot be had; reads at most one byte past the limit.
bool readBounded(const std::string& path, std::string& content, std::string& reason)
{
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error)
    {
        reason = "cannot be examined: " + error.message();
        return false;
    }
    // The status follows links, so a link to a regular file passes. Testing before the open keeps
    // a named pipe from blocking it.
    if (!fs::is_regular_file(status))
    {
        reason = "not a regular file";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        reason = "cannot be opened";
        return false;
    }
    // The extra byte tells a full file from one too large: 65536 bytes pass, while a gcount of
    // 65537 is refused below, however long the file really is.
    content.assign(static_cast<size_t>(SAVED_FILE_MAX_BYTES) + 1, '\0');
    file.read(&content[0], static_cast<std::streamsize>(content.size()));
    // A file shorter than the buffer sets the end and fail flags, which is the usual case, so only
    // bad() means a read error.
    if (file.bad())
    {
        reason = "cannot be read through";
        return false;
    }
    content.resize(static_cast<size_t>(file.gcount()));
    if (static_cast<int64_t>(content.size()) > SAVED_FILE_MAX_BYTES)
    {
        reason = "larger than " + std::to_string(SAVED_FILE_MAX_BYTES) + " bytes";
        return false;
    }
    return true;
}

} // namespace

SavedFile::SavedFile(const std::string& path, const std::string& version, const std::string& what)
    : m_path(path), m_version(version), m_what(what)
{
}

// Missing is decided first, so that an absent file is neither logged nor renamed. Each later
// failure goes through refuse(), and lines stays empty unless the whole file is accepted.
int SavedFile::load(std::vector<SavedLine>& lines)
{
    lines.clear();
    std::error_code error;
    const fs::file_status status = fs::symlink_status(m_path, error);
    // A link that leads nowhere counts as missing too. Other errors of symlink_status fall through
    // to readBounded, which supplies the reason.
    if (status.type() == fs::file_type::not_found || (fs::is_symlink(status) && !fs::exists(fs::status(m_path, error))))
    {
        return SAVED_FILE_MISSING;
    }
    std::string content;
    std::string reason;
    if (!readBounded(m_path, content, reason))
    {
        return refuse(reason);
    }
    if (content.find('\0') != std::string::npos)
    {
        return refuse("not text: it holds NUL bytes");
    }
    const std::vector<std::string> texts = splitLines(content);
    // The comparison is exact, without trimming, so a trailing blank on the version line refuses
    // the file. An empty file has no lines and is refused as well.
    if (texts.empty() || texts[0] != m_version)
    {
        return refuse("its first line is not \"" + m_version + "\"");
    }
    for (size_t i = 1; i < texts.size(); ++i)
    {
        lines.push_back({static_cast<int32_t>(i + 1), texts[i]});
    }
    return 0;
}

// Moves the unreadable file out of the way so that a later save() cannot destroy it, and gives
// load() its return value.
int SavedFile::refuse(const std::string& reason)
{
    const std::string aside = m_path + SAVED_FILE_BAD_SUFFIX;
    std::error_code error;
    fs::rename(m_path, aside, error);
    if (error)
    {
        // An older .bad file is given up for the newer one; a folder in its way is not.
        std::error_code ignored;
        if (fs::is_regular_file(fs::symlink_status(aside, ignored)) ||
            fs::is_symlink(fs::symlink_status(aside, ignored)))
        {
            fs::remove(aside, ignored);
            error.clear();
            fs::rename(m_path, aside, error);
        }
    }
    LogManager& log = LogManager::instance();
    if (error)
    {
        // The unreadable file still sits at m_path. Nothing clears this flag again, so prepare()
        // turns down each later save through this object.
        m_keepOff = true;
        log.write("%s cannot be read (%s) nor kept aside (%s): defaults used, and it is not written over\n",
                  m_path.c_str(), reason.c_str(), error.message().c_str());
    }
    else
    {
        log.write("%s cannot be read (%s): kept aside as %s, defaults used\n", m_path.c_str(), reason.c_str(),
                  aside.c_str());
    }
    return SAVED_FILE_UNREADABLE;
}

std::string SavedFile::contentOf(const std::vector<std::string>& lines) const
{
    std::string content = m_version + "\n";
    for (const std::string& line : lines)
    {
        content += line;
        content += '\n';
    }
    return content;
}

// Both ways of saving call this before they write. A folder that cannot be made does not return
// false here; the write that follows decides the result.
bool SavedFile::prepare()
{
    if (m_keepOff)
    {
        return false;
    }
    // The config folder is made only when there is a setting to keep in it.
    std::error_code error;
    const fs::path folder = fs::path(m_path).parent_path();
    // A bare file name has an empty parent path and needs no folder.
    if (!folder.empty() && !fs::exists(folder, error))
    {
        fs::create_directories(folder, error);
    }
    return true;
}

// Any nonzero result becomes -1. The flag limits the log to one line per run of failures: fail,
// fail, succeed, fail logs two lines.
int SavedFile::noteResult(int result, const std::string& reason)
{
    if (result == 0)
    {
        m_saveFailureLogged = false;
        return 0;
    }
    if (!m_saveFailureLogged)
    {
        m_saveFailureLogged = true;
        LogManager::instance().write("%s cannot be saved in %s (%s); play goes on\n", m_what.c_str(), m_path.c_str(),
                                     reason.c_str());
    }
    return -1;
}

int SavedFile::save(const std::vector<std::string>& lines)
{
    // This text stands when prepare() refuses, since replaceFile is then not called.
    std::string reason = "it could not be read nor kept aside";
    const int result = prepare() ? Platform::replaceFile(m_path, contentOf(lines), reason) : -1;
    return noteResult(result, reason);
}

// Files that prepare() turns down are noted as failed at once, and the rest go with others into a
// single replacement. Its one result is then noted in each file that took part, so each keeps its
// own logged-once state.
int SavedFile::saveTogether(const std::vector<SavedFile*>& files, const std::vector<std::vector<std::string>>& lines,
                            const std::vector<FileReplacement>& others, const std::string& journal, std::string& error)
{
    std::vector<FileReplacement> replacements = others;
    std::vector<SavedFile*> saving;
    // Pairs run to the end of the shorter list. A file without lines is not saved, and the size
    // comparison in the return makes that -1.
    for (size_t i = 0; i < files.size() && i < lines.size(); ++i)
    {
        if (files[i]->prepare())
        {
            replacements.push_back({files[i]->m_path, files[i]->contentOf(lines[i])});
            saving.push_back(files[i]);
        }
        else
        {
            files[i]->noteResult(-1, "it could not be read nor kept aside");
        }
    }
    std::string reason;
    const int result = replacements.empty() ? 0 : Platform::replaceFiles(replacements, journal, reason);
    error = reason;
    for (SavedFile* file : saving)
    {
        file->noteResult(result == 0 ? 0 : -1, reason);
    }
    // With two files of which one is kept off, the other can be saved and the result is still -1.
    return result == 0 && saving.size() == files.size() ? 0 : -1;
}

void SavedFile::logBadLine(const SavedLine& line, const std::string& problem) const
{
    LogManager::instance().write("%s line %d: %s\n", m_path.c_str(), static_cast<int>(line.number), problem.c_str());
}

bool SavedFile::isBlankOrComment(const std::string& text)
{
    const size_t first = text.find_first_not_of(BLANKS);
    return first == std::string::npos || text[first] == '#';
}

// The first '=' splits, so "name = a=b" gives the key "name" and the value "a=b". An empty value
// is accepted. With an empty key the result is false, though key and value have been written.
bool SavedFile::splitSetting(const std::string& text, std::string& key, std::string& value)
{
    const size_t equals = text.find('=');
    if (equals == std::string::npos)
    {
        return false;
    }
    key = trimmed(text.substr(0, equals));
    value = trimmed(text.substr(equals + 1));
    return !key.empty();
}

// value is left untouched when the result is false, so a caller can set its default beforehand.
bool SavedFile::readInteger(const std::string& text, int32_t low, int32_t high, int32_t& value)
{
    const std::string digits = trimmed(text);
    // Twelve characters hold any int32_t, "-2147483648" being eleven, and are too few to overflow
    // strtoll.
    if (digits.empty() || digits.size() > 12)
    {
        return false;
    }
    char* end = nullptr;
    const long long number = std::strtoll(digits.c_str(), &end, 10);
    // "12x" stops at the x, and text without digits stops at its start, so both are refused. The
    // range is tested before the number is narrowed.
    if (*end != '\0' || number < low || number > high)
    {
        return false;
    }
    value = static_cast<int32_t>(number);
    return true;
}

// The redirect is looked up by the bare name first. Once the log's folder is put in front, as in
// "logs/progress.txt", a redirect of "progress.txt" would no longer match.
std::string SavedFile::pathFor(const std::string& fileName)
{
    // A redirected file (another course's) goes where the redirect says, wherever the log is.
    if (RunFolder::current().isRedirected(fileName))
    {
        return RunFolder::current().writePath(fileName);
    }
    // Where the log itself goes, so the game's files stay together.
    const fs::path folder = fs::path(LogManager::instance().getPath()).parent_path();
    // writePath puts a relative path below the state folder of an installed game and returns an
    // absolute one as it is.
    return RunFolder::current().writePath(folder.empty() ? fileName : (folder / fileName).string());
}

// This changes files on disk, so it belongs before the load() of any file it may put back.
void SavedFile::recover(const std::string& journal)
{
    std::string note;
    if (Platform::recoverReplacements(journal, note) > 0 || !note.empty())
    {
        LogManager::instance().write("Saved files: %s\n", note.c_str());
    }
}

// Redirects are followed only through pathFor, while in the current folder; configPath does not
// look at them.
std::string SavedFile::configPathFor(const std::string& fileName)
{
    const RunFolder& folder = RunFolder::current();
    return folder.isCurrentFolder() ? pathFor(fileName) : folder.configPath(fileName);
}

} // namespace zv
