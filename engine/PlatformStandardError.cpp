// SPDX-License-Identifier: MIT
// The platform layer's mute and catch for standard error, for libraries that write their
// complaints straight to the descriptor rather than through a hook the engine could catch.
#include "Platform.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <signal.h>
#include <streambuf>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace zv
{

namespace
{

int muteDepth = 0;
int savedStandardError = -1; // the real standard error while muted, or -1

// While caught: the memory file standard error points at, and the descriptor it pointed at.
int caughtText = -1;
int realStandardError = -1;
Platform::DroppedLine droppedLine = nullptr;
bool exitHookSet = false;

// Every signal that would end the program with the text still caught.
constexpr int ENDING_SIGNALS[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr size_t ENDING_SIGNAL_COUNT = sizeof ENDING_SIGNALS / sizeof ENDING_SIGNALS[0];
struct sigaction previousActions[ENDING_SIGNAL_COUNT] = {};
bool signalSet[ENDING_SIGNAL_COUNT] = {};

void writeAll(int to, const char* bytes, size_t length)
{
    while (length > 0)
    {
        const ssize_t written = write(to, bytes, length);
        if (written < 0 && errno == EINTR)
        {
            continue;
        }
        if (written <= 0)
        {
            return;
        }
        bytes += written;
        length -= static_cast<size_t>(written);
    }
}

// Copies the caught text to `to` line by line, each judged on its head. Only calls that are safe
// in a signal handler, and no memory but the stack's.
void writeBack(int from, int to, Platform::DroppedLine dropped)
{
    char chunk[4096];
    char head[Platform::CAUGHT_LINE_HEAD];
    size_t headLength = 0;
    bool judged = false; // past the head of the current line
    bool dropping = false;
    const auto judge = [&]()
    {
        judged = true;
        dropping = dropped != nullptr && dropped(head, headLength);
        if (!dropping)
        {
            writeAll(to, head, headLength);
        }
    };
    off_t offset = 0;
    for (;;)
    {
        const ssize_t got = pread(from, chunk, sizeof chunk, offset);
        if (got < 0 && errno == EINTR)
        {
            continue;
        }
        if (got <= 0)
        {
            break;
        }
        offset += got;
        size_t runStart = 0; // of the judged bytes in this chunk not yet written
        for (size_t i = 0; i < static_cast<size_t>(got); ++i)
        {
            const char c = chunk[i];
            if (!judged)
            {
                head[headLength++] = c;
                if (c == '\n' || headLength == sizeof head)
                {
                    judge();
                }
                runStart = i + 1;
            }
            if (c == '\n')
            {
                if (judged && !dropping && runStart <= i)
                {
                    writeAll(to, chunk + runStart, i + 1 - runStart);
                }
                runStart = i + 1;
                judged = false;
                headLength = 0;
            }
        }
        if (judged && !dropping && runStart < static_cast<size_t>(got))
        {
            writeAll(to, chunk + runStart, static_cast<size_t>(got) - runStart);
        }
    }
    if (!judged && headLength > 0)
    {
        judge();
    }
}

// The program ends with the text caught: what it said goes out before it ends. Standard error
// stays caught, so a library's thread that goes on complaining until the end is not heard.
void onEndingSignal(int number)
{
    const int savedErrno = errno;
    if (caughtText >= 0 && realStandardError >= 0)
    {
        writeBack(caughtText, realStandardError, droppedLine);
    }
    for (size_t i = 0; i < ENDING_SIGNAL_COUNT; ++i)
    {
        if (ENDING_SIGNALS[i] == number && signalSet[i])
        {
            sigaction(number, &previousActions[i], nullptr);
        }
    }
    errno = savedErrno;
    // Delivered once the handler returns, with the action the program had before.
    raise(number);
}

void onExit()
{
    Platform::releaseStandardError();
}

void setEndingSignals()
{
    for (size_t i = 0; i < ENDING_SIGNAL_COUNT; ++i)
    {
        struct sigaction& previous = previousActions[i];
        signalSet[i] = false;
        // An ignored signal ends nothing; one the program handles itself is left to it.
        if (sigaction(ENDING_SIGNALS[i], nullptr, &previous) != 0 || (previous.sa_flags & SA_SIGINFO) != 0 ||
            previous.sa_handler != SIG_DFL)
        {
            continue;
        }
        struct sigaction action = {};
        action.sa_handler = onEndingSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        signalSet[i] = sigaction(ENDING_SIGNALS[i], &action, nullptr) == 0;
    }
}

// A sanitizer's report ends the program without exit's hooks: it goes to the real descriptor,
// and what was caught follows it.
void pointSanitizerReports(int descriptor)
{
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<intptr_t>(descriptor)));
    __sanitizer_set_death_callback(
        []
        {
            if (caughtText >= 0 && realStandardError >= 0)
            {
                writeBack(caughtText, realStandardError, droppedLine);
            }
        });
#else
    (void)descriptor;
#endif
}

// Collects what a stream says and writes it out on each flush, so a line sent with its end comes
// out in one piece.
class OwnMessageBuffer : public std::streambuf
{
public:
    OwnMessageBuffer() { setp(m_text.data(), m_text.data() + m_text.size()); }

protected:
    int_type overflow(int_type c) override
    {
        writeOut();
        if (!traits_type::eq_int_type(c, traits_type::eof()))
        {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

    int sync() override
    {
        writeOut();
        return 0;
    }

private:
    void writeOut()
    {
        writeAll(Platform::ownStandardError(), pbase(), static_cast<size_t>(pptr() - pbase()));
        setp(m_text.data(), m_text.data() + m_text.size());
    }

    std::array<char, 1024> m_text{};
};

void resetEndingSignals()
{
    for (size_t i = 0; i < ENDING_SIGNAL_COUNT; ++i)
    {
        // One the program has set meanwhile is its own.
        struct sigaction current = {};
        if (signalSet[i] && sigaction(ENDING_SIGNALS[i], nullptr, &current) == 0 &&
            current.sa_handler == onEndingSignal)
        {
            sigaction(ENDING_SIGNALS[i], &previousActions[i], nullptr);
        }
        signalSet[i] = false;
    }
}

} // namespace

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

// Under a mute the catch takes the place of the descriptor the unmute puts back, so what is
// written after the unmute is caught and what is written before it still goes nowhere.
bool Platform::catchStandardError(DroppedLine dropped)
{
    if (caughtText >= 0)
    {
        return false;
    }
    const bool muted = savedStandardError >= 0;
    const int memory = memfd_create("zv-standard-error", MFD_CLOEXEC);
    if (memory < 0)
    {
        return false;
    }
    std::fflush(stderr);
    const int real = fcntl(muted ? savedStandardError : STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    const int target = muted ? savedStandardError : STDERR_FILENO;
    if (real < 0 || dup2(memory, target) < 0)
    {
        if (real >= 0)
        {
            close(real);
        }
        close(memory);
        return false;
    }
    if (!exitHookSet)
    {
        exitHookSet = std::atexit(onExit) == 0;
    }
    droppedLine = dropped;
    realStandardError = real;
    caughtText = memory;
    setEndingSignals();
    pointSanitizerReports(real);
    return true;
}

void Platform::releaseStandardError()
{
    if (caughtText < 0)
    {
        return;
    }
    std::fflush(stderr);
    const bool muted = savedStandardError >= 0;
    dup2(realStandardError, muted ? savedStandardError : STDERR_FILENO);
    resetEndingSignals();
    pointSanitizerReports(STDERR_FILENO);
    const int text = caughtText;
    caughtText = -1;
    writeBack(text, realStandardError, droppedLine);
    close(text);
    close(realStandardError);
    realStandardError = -1;
    droppedLine = nullptr;
}

int Platform::ownStandardError()
{
    // Under a mute the program's messages go nowhere, as everyone's do.
    return caughtText >= 0 && realStandardError >= 0 && savedStandardError < 0 ? realStandardError : STDERR_FILENO;
}

void Platform::sayOnStandardError(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    va_copy(again, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    if (length > 0)
    {
        std::string text(static_cast<size_t>(length) + 1, '\0');
        std::vsnprintf(text.data(), text.size(), format, again);
        std::fflush(stderr);
        writeAll(ownStandardError(), text.data(), static_cast<size_t>(length));
    }
    va_end(again);
}

std::streambuf* Platform::ownMessageBuffer()
{
    static OwnMessageBuffer buffer;
    return &buffer;
}

} // namespace zv
