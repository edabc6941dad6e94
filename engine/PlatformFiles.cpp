// SPDX-License-Identifier: MIT
// The platform layer's saves: files replaced by writing beside and renaming over, one at a time or
// several as one. What it does: follows a player's links to the file they name, writes under a
// temporary name of this process's own (so two programs saving one file never meet), removes the
// temporary files of processes that died, keeps old files aside while a group is renamed and puts
// them back when a rename fails or, at the next start, when a kill cut the renames short. What it
// does not: lock files against another program writing the same file at the same moment (the
// last rename wins, whole), or survive a disk that loses renames it reported done.
#include "Platform.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <limits.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace zv
{

namespace
{

namespace fs = std::filesystem;

constexpr char TEMPORARY_SUFFIX[] = ".new";
constexpr char KEPT_SUFFIX[] = ".old";
constexpr char JOURNAL_SUFFIX[] = ".journal";
constexpr char JOURNAL_VERSION[] = "zorvane replace 1";
constexpr int MAX_LINK_HOPS = 40; // as the system's own limit on a path's links
constexpr mode_t NEW_FILE_MODE = 0644;

void (*renameHook)(size_t) = nullptr;

// Everything of content written to the open file, or -1 with errno set.
int writeAll(int file, const std::string& content)
{
    size_t done = 0;
    while (done < content.size())
    {
        const ssize_t written = ::write(file, content.data() + done, content.size() - done);
        if (written < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            return -1;
        }
        done += static_cast<size_t>(written);
    }
    return 0;
}

// The folder holding path, for the rename to reach the disk too.
std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
    {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void syncFolder(const std::string& folder)
{
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0)
    {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

std::string withPid(const std::string& path, long pid, const char* suffix)
{
    return path + "." + std::to_string(pid) + suffix;
}

// The process id in "<stem>.<pid><suffix>", or -1 when name is not of that form.
long pidIn(const std::string& name, const std::string& stem, const std::string& suffix)
{
    if (name.size() <= stem.size() + 1 + suffix.size() || name.compare(0, stem.size() + 1, stem + ".") != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
    {
        return -1;
    }
    const std::string digits = name.substr(stem.size() + 1, name.size() - stem.size() - 1 - suffix.size());
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
    {
        return -1;
    }
    return std::strtol(digits.c_str(), nullptr, 10);
}

// No process has that id any more (this one's own id counts as alive).
bool isGone(long pid)
{
    return pid != static_cast<long>(::getpid()) && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Files of dead processes beside target: temporary ones a crash left before their rename, and
// the old files a finished group had not yet let go. A process id taken again by a live
// process keeps its file until that one ends too; the name of an older version's temporary file
// (target + ".new", shared by all) goes as well.
void removeStaleFiles(const std::string& target)
{
    const std::string folder = folderOf(target);
    const std::string stem = nameOf(target);
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
    {
        const std::string name = entry->path().filename().string();
        for (const char* suffix : {TEMPORARY_SUFFIX, KEPT_SUFFIX})
        {
            const long pid = pidIn(name, stem, suffix);
            if ((pid >= 0 && isGone(pid)) || (suffix == TEMPORARY_SUFFIX && name == stem + TEMPORARY_SUFFIX))
            {
                ::unlink((folder + "/" + name).c_str());
            }
        }
    }
}

// Writes content as a new file at path, flushed to the disk, with the mode bits of like when
// that exists. 0, or -1 with errno set and nothing left at path.
int writeNewFile(const std::string& path, const std::string& content, const std::string& like)
{
    // One left by an earlier process of the same id goes; O_EXCL then refuses anything planted.
    ::unlink(path.c_str());
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, NEW_FILE_MODE);
    if (file < 0)
    {
        return -1;
    }
    struct stat old
    {
    };
    int failed = 0;
    if (::stat(like.c_str(), &old) == 0 && S_ISREG(old.st_mode) && ::fchmod(file, old.st_mode & 07777) != 0)
    {
        failed = errno;
    }
    if (failed == 0 && (writeAll(file, content) != 0 || ::fsync(file) != 0))
    {
        failed = errno;
    }
    if (::close(file) != 0 && failed == 0)
    {
        failed = errno;
    }
    if (failed != 0)
    {
        ::unlink(path.c_str());
        errno = failed;
        return -1;
    }
    return 0;
}

// One file of a group on its way: where its content goes, and what is kept of the old one.
struct Step
{
    std::string target;    // the file itself, links followed
    std::string temporary; // written, not yet renamed
    std::string kept;      // a second name of the old file; empty when there was none
    bool renamed = false;
};

// Puts the old files of the renamed steps back; the names of those that could not be.
std::string undoRenames(std::vector<Step>& steps)
{
    std::string failed;
    for (auto step = steps.rbegin(); step != steps.rend(); ++step)
    {
        if (!step->renamed)
        {
            continue;
        }
        // A new file that was never renamed into place is simply not there.
        const int result = step->kept.empty() ? (::unlink(step->target.c_str()) == 0 || errno == ENOENT ? 0 : -1)
                                              : ::rename(step->kept.c_str(), step->target.c_str());
        if (result != 0)
        {
            failed += (failed.empty() ? "" : ", ") + step->target;
        }
        else
        {
            step->renamed = false;
        }
    }
    return failed;
}

void removeLeftovers(const std::vector<Step>& steps)
{
    for (const Step& step : steps)
    {
        ::unlink(step.temporary.c_str());
        if (!step.kept.empty())
        {
            ::unlink(step.kept.c_str());
        }
    }
}

// Keeps a second name of the old file, so that it outlives the rename over it: a hard link, or a
// copy where the file system has none. 0, or -1 with errno set.
int keepOld(const std::string& target, const std::string& kept)
{
    ::unlink(kept.c_str());
    if (::link(target.c_str(), kept.c_str()) == 0)
    {
        return 0;
    }
    std::error_code error;
    fs::copy_file(target, kept, error);
    if (error)
    {
        errno = error.value();
        return -1;
    }
    return 0;
}

std::string journalText(const std::vector<Step>& steps)
{
    std::string text = std::string(JOURNAL_VERSION) + "\n";
    for (const Step& step : steps)
    {
        text += step.target + "\n" + step.kept + "\n";
    }
    return text;
}

// The steps a journal names (target and kept only), or false for a journal that is none.
bool readJournal(const std::string& path, std::vector<Step>& steps)
{
    ReadOnlyFile file;
    if (file.open(path) != FileOpenResult::Opened || file.getSize() > 65536)
    {
        return false;
    }
    std::string text(static_cast<size_t>(file.getSize()), '\0');
    if (file.read(text.empty() ? nullptr : &text[0], file.getSize()) != file.getSize())
    {
        return false;
    }
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start))
    {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (lines.empty() || lines[0] != JOURNAL_VERSION || lines.size() % 2 == 0)
    {
        return false;
    }
    for (size_t i = 1; i + 1 < lines.size(); i += 2)
    {
        Step step;
        step.target = lines[i];
        step.kept = lines[i + 1];
        step.renamed = true; // which renames happened is not known: every old file comes back
        steps.push_back(step);
    }
    return true;
}

// Writes every step's new content beside its target. 0, or -1 with why in error, nothing left.
int writeAllBeside(const std::vector<FileReplacement>& files, std::vector<Step>& steps, std::string& error)
{
    std::set<std::string> targets;
    for (const FileReplacement& file : files)
    {
        Step step;
        step.target = Platform::followLinks(file.path);
        if (step.target.empty())
        {
            error = file.path + ": " + std::strerror(ELOOP);
            break;
        }
        // A rename would replace a file the player made read-only: honour the mark instead.
        if (::access(step.target.c_str(), F_OK) == 0 && ::access(step.target.c_str(), W_OK) != 0)
        {
            error = file.path + ": " + std::strerror(errno);
            break;
        }
        if (!targets.insert(step.target).second || step.target.find('\n') != std::string::npos)
        {
            error = file.path + ": named twice, or by a name a journal cannot hold";
            break;
        }
        removeStaleFiles(step.target);
        step.temporary = Platform::temporaryPathFor(step.target);
        if (writeNewFile(step.temporary, file.content, step.target) != 0)
        {
            error = file.path + ": " + std::strerror(errno);
            break;
        }
        steps.push_back(step);
    }
    if (steps.size() < files.size())
    {
        removeLeftovers(steps);
        return -1;
    }
    return 0;
}

} // namespace

std::string Platform::followLinks(const std::string& path)
{
    std::string current = path;
    for (int hop = 0; hop < MAX_LINK_HOPS; ++hop)
    {
        struct stat status
        {
        };
        if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
        {
            return current;
        }
        char target[PATH_MAX];
        const ssize_t length = ::readlink(current.c_str(), target, sizeof target - 1);
        if (length <= 0)
        {
            return current;
        }
        const std::string named(target, static_cast<size_t>(length));
        current = named[0] == '/' ? named : folderOf(current) + "/" + named;
    }
    return std::string();
}

std::string Platform::temporaryPathFor(const std::string& path)
{
    return withPid(path, static_cast<long>(::getpid()), TEMPORARY_SUFFIX);
}

int Platform::replaceFile(const std::string& path, const std::string& content, std::string& error)
{
    std::string why;
    const int result = replaceFiles({{path, content}}, std::string(), why);
    // One file needs no name in its message: the caller gives it.
    error = why.compare(0, path.size() + 2, path + ": ") == 0 ? why.substr(path.size() + 2) : why;
    return result;
}

int Platform::replaceFiles(const std::vector<FileReplacement>& files, const std::string& journal, std::string& error)
{
    std::vector<Step> steps;
    if (writeAllBeside(files, steps, error) != 0)
    {
        return -1;
    }
    // One rename is whole by itself; a group keeps the old files and says so in its journal
    // before the first rename, so a kill between renames can be undone at the next start.
    const bool group = steps.size() > 1;
    const std::string journalPath = withPid(journal, static_cast<long>(::getpid()), JOURNAL_SUFFIX);
    for (Step& step : steps)
    {
        if (group && ::access(step.target.c_str(), F_OK) == 0)
        {
            step.kept = withPid(step.target, static_cast<long>(::getpid()), KEPT_SUFFIX);
            if (keepOld(step.target, step.kept) != 0)
            {
                error = step.target + ": cannot keep the old file aside: " + std::strerror(errno);
                step.kept.clear();
                removeLeftovers(steps);
                return -1;
            }
        }
    }
    if (group && (journal.empty() || writeNewFile(journalPath, journalText(steps), std::string()) != 0))
    {
        error = journalPath + ": " + (journal.empty() ? "no journal named" : std::strerror(errno));
        removeLeftovers(steps);
        return -1;
    }
    std::set<std::string> folders;
    if (group)
    {
        syncFolder(folderOf(journalPath));
    }
    size_t renamed = 0;
    for (Step& step : steps)
    {
        if (::rename(step.temporary.c_str(), step.target.c_str()) != 0)
        {
            error = step.target + ": " + std::strerror(errno);
            const std::string stuck = undoRenames(steps);
            removeLeftovers(steps);
            ::unlink(journalPath.c_str());
            if (!stuck.empty())
            {
                error += "; and the old content of " + stuck + " could not be put back";
                return REPLACE_PARTLY_UNDONE;
            }
            return -1;
        }
        step.renamed = true;
        folders.insert(folderOf(step.target));
        if (renameHook != nullptr)
        {
            renameHook(++renamed);
        }
    }
    for (const std::string& folder : folders)
    {
        syncFolder(folder);
    }
    // The journal goes first: once it is gone the group is done, and the old files are spare.
    if (group)
    {
        ::unlink(journalPath.c_str());
        syncFolder(folderOf(journalPath));
    }
    for (Step& step : steps)
    {
        step.temporary.clear();
        if (!step.kept.empty())
        {
            ::unlink(step.kept.c_str());
        }
    }
    return 0;
}

int Platform::recoverReplacements(const std::string& journal, std::string& note)
{
    note.clear();
    const std::string folder = folderOf(journal);
    const std::string stem = nameOf(journal);
    std::vector<std::string> found;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
    {
        const std::string name = entry->path().filename().string();
        const long pid = pidIn(name, stem, JOURNAL_SUFFIX);
        if (pid >= 0 && (isGone(pid) || pid == static_cast<long>(::getpid())))
        {
            found.push_back(folder + "/" + name);
        }
    }
    int undone = 0;
    for (const std::string& path : found)
    {
        std::vector<Step> steps;
        if (!readJournal(path, steps))
        {
            note += (note.empty() ? "" : "; ") + path + " is no journal of a save: left alone";
            continue;
        }
        const long pid = pidIn(nameOf(path), stem, JOURNAL_SUFFIX);
        for (Step& step : steps)
        {
            step.temporary = withPid(step.target, pid, TEMPORARY_SUFFIX);
            // A target that was never renamed over is the kept file's other name: the rename
            // then changes nothing, and the spare name goes with the leftovers.
            if (!step.kept.empty() && ::access(step.kept.c_str(), F_OK) != 0)
            {
                step.renamed = false;
            }
        }
        const std::string stuck = undoRenames(steps);
        removeLeftovers(steps);
        ::unlink(path.c_str());
        ++undone;
        std::string targets;
        for (const Step& step : steps)
        {
            targets += (targets.empty() ? "" : ", ") + step.target;
        }
        note += (note.empty() ? "" : "; ") + std::string("a save cut short was undone: ") + targets +
                (stuck.empty() ? " as they were" : " (" + stuck + " could not be put back)");
    }
    return undone;
}

std::string Platform::fileTimeText(const std::string& path)
{
    struct stat status
    {
    };
    if (::stat(path.c_str(), &status) != 0)
    {
        return std::string();
    }
    std::tm parts{};
    const std::time_t seconds = status.st_mtime;
    if (localtime_r(&seconds, &parts) == nullptr)
    {
        return std::string();
    }
    char text[32];
    return std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &parts) > 0 ? std::string(text) : std::string();
}

void Platform::setRenameHook(void (*hook)(size_t renamed))
{
    renameHook = hook;
}

} // namespace zv
