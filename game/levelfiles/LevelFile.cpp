// SPDX-License-Identifier: MIT
#include "LevelFile.h"

#include "LogManager.h"
#include "RunFolder.h"
#include "TextLineReader.h"

#include <cstdarg>
#include <cstdio>
#include <unordered_set>

namespace
{

// Reads level files into lines and logs complaints about them without repeating itself. readLines
// reports each failure through log, which formats the whole message first and looks it up in one
// set shared by the program, so only messages with identical final text count as repeats. The set
// grows until forgetLogged empties it.
std::unordered_set<std::string>& logged()
{
    static std::unordered_set<std::string> messages;
    return messages;
}

} // namespace

bool LevelFile::readLines(const std::string& name, int64_t maxBytes, std::vector<std::string>& lines)
{
    // The one place the level files are opened: in the data folder the program runs from.
    const std::string path = zv::RunFolder::current().readPath(name);
    const zv::TextFileStatus status = zv::TextLineReader::readAll(path, maxBytes, lines);
    switch (status)
    {
    case zv::TextFileStatus::Ok:
        return true;
    case zv::TextFileStatus::NotRegular:
        log("Unable to open level file: %s (not a regular file)\n", path.c_str());
        break;
    case zv::TextFileStatus::TooLarge:
        log("Unable to open level file: %s (larger than %lli bytes)\n", path.c_str(), static_cast<long long>(maxBytes));
        break;
    case zv::TextFileStatus::Missing:
    case zv::TextFileStatus::Unreadable:
        log("Unable to open level file: %s\n", path.c_str());
        break;
    }
    // Replaces whatever lines held, so a caller that ignores the result, as LevelGrid::readLayout
    // does, still works on one empty line.
    lines.assign(1, std::string());
    return false;
}

void LevelFile::log(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    va_list counting;
    va_copy(counting, arguments);
    // This pass only measures. It uses up its argument list, hence the copy: the second pass needs
    // the original unread.
    const int length = std::vsnprintf(nullptr, 0, format, counting);
    va_end(counting);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0)
    {
        std::vsnprintf(&text[0], text.size() + 1, format, arguments);
    }
    va_end(arguments);
    // Kept only once written: a message sent while no log is open comes again the next time.
    if (logged().count(text) == 0 && zv::LogManager::instance().write("%s", text.c_str()) >= 0)
    {
        logged().insert(text);
    }
}

void LevelFile::forgetLogged()
{
    logged().clear();
}
