// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <cstdio>
#include <iosfwd>
#include <string>
#include <vector>

namespace zv
{

// One file of Platform::replaceFiles: where, and all it is to hold.
struct FileReplacement
{
    std::string path;
    std::string content;
};

inline constexpr int REPLACE_PARTLY_UNDONE = -2;

// A UTC wall-clock reading, as much of it as the engine's clock uses.
struct UtcTime
{
    int32_t day = 1; // of the month, 1..31
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    int32_t millisecond = 0;
};

// The software OpenGL rasteriser (Mesa's llvmpipe) draws on as many threads as the machine has
// cores, each woken and waited for in every frame: for a picture this small, drawing on the
// thread that asks (0 threads of its own) costs a third to a half of the CPU at the same frame
// rate, also in a window twice the size. The picture is the same. A hardware driver never reads
// the variable.
inline constexpr char RASTERISER_THREADS_VARIABLE[] = "LP_NUM_THREADS";
inline constexpr int32_t RASTERISER_THREADS = 0;

// The engine's only door to the system clock and sleep. Tests install their own
// platform so pacing can be checked without waiting.
class Platform
{
public:
    virtual ~Platform() = default;
    virtual UtcTime getUtcTime() = 0;
    virtual void sleepMilliseconds(int32_t milliseconds) = 0;
    // Whether a window can be opened at all. The window library ends the program when it finds
    // no display, so the display asks first and fails its start instead. The connection made to
    // ask stays open until releaseDisplay(): an X server that resets when its last client leaves
    // would otherwise reset between the question and the window's own connection.
    virtual bool hasDisplay();
    // Starts noting when the window system asks the window with that native handle to be redrawn
    // (part of it was exposed, so what it showed is gone); false when that cannot be watched.
    // Replaces an earlier watch.
    virtual bool watchExposure(unsigned long window);
    // Whether a redraw was asked for since the last call; true while nothing is watched.
    virtual bool takeExposure();
    virtual void stopWatchingExposure();
    // Whether the watched window is on screen now (mapped, and its parents too): what is drawn
    // into it from then on stays, or a redraw is asked for. False while nothing is watched.
    virtual bool isWatchedWindowViewable();
    // Whether the window of the current OpenGL context can be shown a part at a time, its back
    // buffer kept as drawn between frames: only on a software rasteriser that copies parts of the
    // back buffer to the window (a real GPU draws the window whole as before).
    virtual bool canShowParts();
    // Copies that rectangle of the current context's back buffer to its window, in OpenGL's
    // window coordinates (from the bottom-left corner), leaving the back buffer as it is.
    virtual void showPart(int32_t left, int32_t bottom, int32_t width, int32_t height);
    // Closes the connection hasDisplay() kept, once the window holds its own; safe without one.
    virtual void releaseDisplay();

    // Gives the software rasteriser RASTERISER_THREADS threads unless the environment already
    // says how many (the player's choice stands). Takes effect only before the first window or
    // OpenGL context of the process is made; nothing changes on a hardware driver.
    static void chooseRasteriserThreads();

    // Points standard error at the null device until the matching unmute, for libraries that
    // write their complaints straight there. Nested mutes are counted.
    static void muteStandardError();
    static void unmuteStandardError();

    // Whether a line written to standard error (its first bytes, up to CAUGHT_LINE_HEAD) is to
    // be left out when the caught text is written back. Called from a signal handler too, so
    // it may only look at the bytes.
    using DroppedLine = bool (*)(const char* head, size_t length);
    static constexpr size_t CAUGHT_LINE_HEAD = 64;
    // Points standard error at memory until releaseStandardError(), which writes back what came
    // meanwhile but the lines `dropped` names: for libraries that may complain straight to the
    // descriptor while other work, whose messages must not be lost, goes on. The program ending
    // on the way (exit, a return from main, a fatal or quit signal) writes it back first. False,
    // and nothing changes, when no memory file can be made or something is caught already.
    [[nodiscard]] static bool catchStandardError(DroppedLine dropped);
    static void releaseStandardError();
    // Where the program's own messages go: while standard error is caught, straight to the real
    // descriptor, so no other thread's complaint can land inside one and take it with it when it
    // is left out; otherwise standard error.
    static int ownStandardError();
    // One message of the program's own, formatted and written in one piece to ownStandardError().
    static void sayOnStandardError(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // A stream buffer writing to ownStandardError(), for a library that takes one for its messages.
    static std::streambuf* ownMessageBuffer();

    // The quit signal (SIGTERM, SIGINT or SIGHUP) caught since the last call, or 0; the first
    // one counts when several came. Tests may script one.
    virtual int32_t takeQuitSignal();

    // Makes SIGTERM, SIGINT and SIGHUP end the game instead of killing it: the handler only notes
    // the signal for takeQuitSignal(). A signal the program was started with ignored (nohup)
    // stays ignored, and a second one of a kind ends the program at once. Calling it again
    // while catching changes nothing.
    static void catchQuitSignals();
    // Gives the three signals back what they did before catchQuitSignals(), so a program that
    // no longer runs the loop is not kept alive by a flag nobody reads.
    static void releaseQuitSignals();

    // The platform in use: the system's unless a test installed another.
    static Platform& current();
    // Installs a platform (borrowed: the caller keeps it alive); nullptr restores the system's.
    static void install(Platform* platform);

    // Opens path for writing from its start, as fopen(path, "w") does (or at its end, keeping
    // what it holds, with append), but never waits: a FIFO nobody reads is refused (nullptr,
    // errno ENXIO) instead of blocking the program for good.
    static std::FILE* openForWriting(const std::string& path, bool append = false);

    // Writes content to a file of this process's own beside the file path names
    // (temporaryPathFor), flushes it to the disk and renames it over, so the file holds its old or
    // its new content whatever happens meanwhile (a crash, a full disk). A link is followed: the
    // file it names is replaced and the link stays a link. Temporary files that dead processes
    // left beside it are removed. A path that exists but may not be written is refused, as is a
    // folder that may not. 0 on success; -1 with the system's reason in error, the file untouched
    // and no temporary file left.
    static int replaceFile(const std::string& path, const std::string& content, std::string& error);
    // Replaces several files as one: every new content is written beside first, the old files
    // are kept aside (hard links) and a journal (journal + "." + pid + ".journal") names them
    // before the first rename; a rename that fails puts back what was renamed before it. 0 when
    // all were replaced; -1 with why in error when none was (the files are as they were);
    // REPLACE_PARTLY_UNDONE when a file could not be put back (error names it).
    [[nodiscard]] static int replaceFiles(const std::vector<FileReplacement>& files, const std::string& journal,
                                          std::string& error);
    // Undoes the replacements that a process killed between its renames left half done, as their
    // journals (journal + "." + pid + ".journal", of processes no longer running) tell: the old
    // files come back. A kill leaves a level or a win all old rather than guessing which new
    // files were complete. Returns how many were undone; note says which, for the log.
    static int recoverReplacements(const std::string& journal, std::string& note);
    // The name of the file this process writes beside path before renaming it over: path + "." +
    // the process id + ".new", so two programs saving the same file never share one.
    static std::string temporaryPathFor(const std::string& path);
    // The file path names when links are followed; empty for a loop of links.
    static std::string followLinks(const std::string& path);
    // When the file was last changed, in local time ("2026-12-24 18:30"); empty when it cannot be
    // told.
    static std::string fileTimeText(const std::string& path);
    // For tests: called after each rename of replaceFiles with the number of files renamed so far,
    // so a test can end the process between two renames. nullptr for none.
    static void setRenameHook(void (*hook)(size_t renamed));
};

// Why a file could not be opened for reading.
enum class FileOpenResult
{
    Opened = 0,
    Missing = -1,    // no such file, or a folder on its way is missing
    NotRegular = -2, // a folder, a FIFO, a device, a socket
    Unreadable = -3, // no permission, or the system refused
};

// A regular file opened for reading, closed when it goes. Anything else is refused without a
// byte read: opening never waits for a writer (a FIFO) and never hands out endless input (a
// device such as /dev/zero, also behind a link).
class ReadOnlyFile
{
public:
    ReadOnlyFile() = default;
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    FileOpenResult open(const std::string& path);
    // Bytes read into buffer, up to size: 0 at the end of the file, -1 when reading failed.
    int64_t read(char* buffer, int64_t size);
    // The same from a given byte of the file, without moving the reading position.
    int64_t readAt(char* buffer, int64_t size, int64_t offset);
    void close();
    bool isOpen() const { return m_descriptor >= 0; }
    // The file's size in bytes when it was opened.
    int64_t getSize() const { return m_size; }

private:
    int m_descriptor = -1;
    int64_t m_size = 0; // bytes
};

} // namespace zv
