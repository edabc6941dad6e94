// SPDX-License-Identifier: MIT
#include "Platform.h"

#include <X11/Xlib.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace zv
{

namespace
{

class SystemPlatform : public Platform
{
public:
    UtcTime getUtcTime() override
    {
        using namespace std::chrono;
        const auto now = system_clock::now();
        const std::time_t seconds = system_clock::to_time_t(now);
        std::tm parts{};
        gmtime_r(&seconds, &parts);
        const auto sinceEpoch = duration_cast<milliseconds>(now.time_since_epoch()).count();
        UtcTime time;
        time.day = parts.tm_mday;
        time.hour = parts.tm_hour;
        time.minute = parts.tm_min;
        time.second = parts.tm_sec;
        time.millisecond = static_cast<int32_t>(((sinceEpoch % 1000) + 1000) % 1000);
        return time;
    }

    void sleepMilliseconds(int32_t milliseconds) override
    {
        if (milliseconds > 0)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        }
        else
        {
            std::this_thread::yield();
        }
    }
};

SystemPlatform systemPlatform;
Platform* installed = nullptr;
Display* heldDisplay = nullptr;
int muteDepth = 0;
int savedStandardError = -1; // the real standard error while muted, or -1

constexpr int QUIT_SIGNALS[] = {SIGTERM, SIGINT, SIGHUP};
constexpr size_t QUIT_SIGNAL_COUNT = sizeof QUIT_SIGNALS / sizeof QUIT_SIGNALS[0];
volatile std::sig_atomic_t caughtSignal = 0;
bool catching = false;
struct sigaction previousActions[QUIT_SIGNAL_COUNT] = {};

// Only what is safe in a handler: note the signal, the main loop does the rest.
void onQuitSignal(int number)
{
    if (caughtSignal == 0)
    {
        caughtSignal = number;
    }
}

// A connection of the engine's own that hears only the watched window's expose events, beside the
// window library's, which keeps them to itself.
Display* exposureConnection = nullptr;
::Window exposureWindow = 0;

} // namespace

bool Platform::hasDisplay()
{
    if (heldDisplay == nullptr)
    {
        heldDisplay = XOpenDisplay(nullptr);
    }
    return heldDisplay != nullptr;
}

void Platform::releaseDisplay()
{
    if (heldDisplay != nullptr)
    {
        XCloseDisplay(heldDisplay);
        heldDisplay = nullptr;
    }
}

void Platform::chooseRasteriserThreads()
{
    // The variable is read only by the software rasteriser, when the first context is made; an
    // empty one counts as set, as the rasteriser itself would read it (as 0).
    if (std::getenv(RASTERISER_THREADS_VARIABLE) == nullptr)
    {
        setenv(RASTERISER_THREADS_VARIABLE, std::to_string(RASTERISER_THREADS).c_str(), 0);
    }
}

void Platform::muteStandardError()
{
    if (muteDepth++ > 0)
    {
        return;
    }
    std::fflush(stderr);
    const int nullDevice = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nullDevice < 0)
    {
        return;
    }
    savedStandardError = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (savedStandardError >= 0)
    {
        dup2(nullDevice, STDERR_FILENO);
    }
    close(nullDevice);
}

void Platform::unmuteStandardError()
{
    if (muteDepth == 0 || --muteDepth > 0)
    {
        return;
    }
    if (savedStandardError >= 0)
    {
        std::fflush(stderr);
        dup2(savedStandardError, STDERR_FILENO);
        close(savedStandardError);
        savedStandardError = -1;
    }
}

int32_t Platform::takeQuitSignal()
{
    const int32_t number = caughtSignal;
    caughtSignal = 0;
    return number;
}

void Platform::catchQuitSignals()
{
    if (catching)
    {
        return;
    }
    catching = true;
    for (size_t i = 0; i < QUIT_SIGNAL_COUNT; ++i)
    {
        const int number = QUIT_SIGNALS[i];
        struct sigaction& previous = previousActions[i];
        if (sigaction(number, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN)
        {
            continue;
        }
        struct sigaction action = {};
        action.sa_handler = onQuitSignal;
        sigemptyset(&action.sa_mask);
        // Restarted calls keep a signal from failing a read or a sleep; the handler goes back to
        // the default after its first signal, so a game stuck on its way out can still be ended.
        action.sa_flags = SA_RESTART | SA_RESETHAND;
        sigaction(number, &action, nullptr);
    }
}

void Platform::releaseQuitSignals()
{
    if (!catching)
    {
        return;
    }
    catching = false;
    for (size_t i = 0; i < QUIT_SIGNAL_COUNT; ++i)
    {
        sigaction(QUIT_SIGNALS[i], &previousActions[i], nullptr);
    }
}

bool Platform::watchExposure(unsigned long window)
{
    stopWatchingExposure();
    exposureConnection = XOpenDisplay(nullptr);
    if (exposureConnection == nullptr)
    {
        return false;
    }
    exposureWindow = window;
    XSelectInput(exposureConnection, exposureWindow, ExposureMask);
    XSync(exposureConnection, False);
    return true;
}

bool Platform::takeExposure()
{
    if (exposureConnection == nullptr)
    {
        return true;
    }
    bool exposed = false;
    XEvent event;
    while (XPending(exposureConnection) > 0)
    {
        XNextEvent(exposureConnection, &event);
        exposed = exposed || (event.type == Expose && event.xexpose.window == exposureWindow);
    }
    return exposed;
}

void Platform::stopWatchingExposure()
{
    if (exposureConnection != nullptr)
    {
        XCloseDisplay(exposureConnection);
        exposureConnection = nullptr;
        exposureWindow = 0;
    }
}

Platform& Platform::current()
{
    return installed != nullptr ? *installed : systemPlatform;
}

void Platform::install(Platform* platform)
{
    installed = platform;
}

std::FILE* Platform::openForWriting(const std::string& path, bool append)
{
    const int descriptor =
        ::open(path.c_str(), O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC) | O_NONBLOCK | O_CLOEXEC, 0666);
    if (descriptor < 0)
    {
        return nullptr;
    }
    // Writes block again as a file's do; only the open had to be kept from waiting.
    const int flags = fcntl(descriptor, F_GETFL);
    std::FILE* file = flags < 0 || fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0
                          ? nullptr
                          : fdopen(descriptor, append ? "a" : "w");
    if (file == nullptr)
    {
        const int reason = errno;
        ::close(descriptor);
        errno = reason;
    }
    return file;
}

ReadOnlyFile::~ReadOnlyFile()
{
    close();
}

FileOpenResult ReadOnlyFile::open(const std::string& path)
{
    close();
    // Non-blocking, so a FIFO without a writer opens at once and is then refused by its type.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
    {
        return errno == ENOENT || errno == ENOTDIR ? FileOpenResult::Missing : FileOpenResult::Unreadable;
    }
    struct stat status
    {
    };
    if (::fstat(descriptor, &status) != 0)
    {
        ::close(descriptor);
        return FileOpenResult::Unreadable;
    }
    if (!S_ISREG(status.st_mode))
    {
        ::close(descriptor);
        return FileOpenResult::NotRegular;
    }
    m_descriptor = descriptor;
    m_size = static_cast<int64_t>(status.st_size);
    return FileOpenResult::Opened;
}

int64_t ReadOnlyFile::read(char* buffer, int64_t size)
{
    if (m_descriptor < 0 || size < 0)
    {
        return -1;
    }
    for (;;)
    {
        const ssize_t count = ::read(m_descriptor, buffer, static_cast<size_t>(size));
        if (count >= 0)
        {
            return static_cast<int64_t>(count);
        }
        if (errno != EINTR)
        {
            return -1;
        }
    }
}

int64_t ReadOnlyFile::readAt(char* buffer, int64_t size, int64_t offset)
{
    if (m_descriptor < 0 || size < 0 || offset < 0)
    {
        return -1;
    }
    for (;;)
    {
        const ssize_t count = ::pread(m_descriptor, buffer, static_cast<size_t>(size), static_cast<off_t>(offset));
        if (count >= 0)
        {
            return static_cast<int64_t>(count);
        }
        if (errno != EINTR)
        {
            return -1;
        }
    }
}

void ReadOnlyFile::close()
{
    if (m_descriptor >= 0)
    {
        ::close(m_descriptor);
        m_descriptor = -1;
    }
    m_size = 0;
}

} // namespace zv
