// SPDX-License-Identifier: MIT
#include "Platform.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// The rasteriser's thread count is the game's pick only where the player's environment names
// none; any setting of theirs, an empty one too, is left as it is.
TEST(RasteriserThreads, PickedOnlyWhereTheEnvironmentSaysNothing)
{
    struct Case
    {
        const char* before; // null: not set
        const char* after;
    };
    const std::string picked = std::to_string(zv::RASTERISER_THREADS);
    const Case cases[] = {{nullptr, picked.c_str()}, {"4", "4"}, {"16", "16"}, {"", ""}};
    const char* saved = std::getenv(zv::RASTERISER_THREADS_VARIABLE);
    const std::string savedValue = saved != nullptr ? saved : "";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.before != nullptr ? std::string("set to \"") + c.before + "\"" : "not set");
        if (c.before != nullptr)
        {
            setenv(zv::RASTERISER_THREADS_VARIABLE, c.before, 1);
        }
        else
        {
            unsetenv(zv::RASTERISER_THREADS_VARIABLE);
        }
        zv::Platform::chooseRasteriserThreads();
        const char* now = std::getenv(zv::RASTERISER_THREADS_VARIABLE);
        ASSERT_NE(now, nullptr);
        EXPECT_STREQ(now, c.after);
    }
    if (saved != nullptr)
    {
        setenv(zv::RASTERISER_THREADS_VARIABLE, savedValue.c_str(), 1);
    }
    else
    {
        unsetenv(zv::RASTERISER_THREADS_VARIABLE);
    }
}

} // namespace

namespace
{

bool droppedInTest(const char* head, size_t length)
{
    return length >= 5 && std::memcmp(head, "drop:", 5) == 0;
}

// Lines through both stdio and the bare descriptor, kept and dropped, some longer than the
// memory read at once, the last one unfinished.
void writeCaughtLines()
{
    std::fputs("first\n", stderr);
    const std::string noise = "drop: " + std::string(5000, 'n') + "\n";
    (void)!write(STDERR_FILENO, noise.data(), noise.size());
    std::fputs("drop\n", stderr); // shorter than what drops a line: kept
    std::fprintf(stderr, "%s\n", std::string(5000, 'k').c_str());
    (void)!write(STDERR_FILENO, "drop: at the start only\n", 24);
    std::fputs("not drop: at the start\n", stderr);
    std::fputs("tail", stderr);
}

const std::string KEPT = "first\ndrop\n" + std::string(5000, 'k') + "\nnot drop: at the start\ntail";

struct Ending
{
    const char* name;
    void (*end)();
    int exitStatus; // -1: killed
    int signal;
};

// Runs writeCaughtLines() caught in a child whose standard error is a pipe, then ends it the
// given way; what reached the pipe and how the child ended.
std::string runCaught(const Ending& ending, int& status)
{
    int ends[2];
    if (pipe(ends) != 0)
    {
        return "no pipe";
    }
    const pid_t child = fork();
    if (child == 0)
    {
        dup2(ends[1], STDERR_FILENO);
        close(ends[0]);
        close(ends[1]);
        if (!zv::Platform::catchStandardError(droppedInTest))
        {
            _exit(99);
        }
        writeCaughtLines();
        ending.end();
        _exit(0);
    }
    close(ends[1]);
    std::string text;
    char chunk[4096];
    ssize_t got = 0;
    while ((got = read(ends[0], chunk, sizeof chunk)) > 0)
    {
        text.append(chunk, static_cast<size_t>(got));
    }
    close(ends[0]);
    waitpid(child, &status, 0);
    return text;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool SANITIZER_TAKES_SEGV = true;
#else
constexpr bool SANITIZER_TAKES_SEGV = false;
#endif

// Whichever way the program ends while standard error is caught, what it said comes out, in
// order, less the dropped lines, and it ends as it would have.
TEST(CaughtStandardError, WrittenBackHoweverTheProgramEnds)
{
    const Ending endings[] = {
        {"released", [] { zv::Platform::releaseStandardError(); }, 0, 0},
        {"exit", [] { std::exit(3); }, 3, 0},
        {"SIGTERM", [] { raise(SIGTERM); }, -1, SIGTERM},
        {"SIGINT", [] { raise(SIGINT); }, -1, SIGINT},
        {"abort", [] { std::abort(); }, -1, SIGABRT},
        {"SIGSEGV", [] { raise(SIGSEGV); }, -1, SIGSEGV},
    };
    for (const Ending& ending : endings)
    {
        SCOPED_TRACE(ending.name);
        int status = 0;
        const std::string text = runCaught(ending, status);
        if (SANITIZER_TAKES_SEGV && ending.signal == SIGSEGV)
        {
            // The sanitizer's own handler reports the fault and ends the program its way; what was
            // caught still follows its report.
            EXPECT_NE(text.find(KEPT), std::string::npos) << text;
            continue;
        }
        EXPECT_EQ(text, KEPT);
        if (ending.exitStatus >= 0)
        {
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), ending.exitStatus);
        }
        else
        {
            ASSERT_TRUE(WIFSIGNALED(status));
            EXPECT_EQ(WTERMSIG(status), ending.signal);
        }
    }
}

// A signal the program was started with ignored (nohup) stays ignored while caught, and one it
// handles itself is left to its handler.
TEST(CaughtStandardError, SignalsTheProgramChoseStayItsOwn)
{
    const Ending endings[] = {
        {"ignored SIGHUP",
         []
         {
             std::signal(SIGHUP, SIG_IGN);
             zv::Platform::releaseStandardError();
             (void)zv::Platform::catchStandardError(droppedInTest);
             raise(SIGHUP);
             zv::Platform::releaseStandardError();
         },
         0, 0},
        {"handled SIGTERM",
         []
         {
             zv::Platform::releaseStandardError();
             std::signal(SIGTERM, [](int) { _exit(7); });
             (void)zv::Platform::catchStandardError(droppedInTest);
             raise(SIGTERM);
         },
         7, 0},
    };
    for (const Ending& ending : endings)
    {
        SCOPED_TRACE(ending.name);
        int status = 0;
        const std::string text = runCaught(ending, status);
        ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), ending.exitStatus);
        EXPECT_EQ(text, KEPT);
    }
}

// The store's own way: caught under a mute, so what comes before the unmute still goes nowhere
// and what comes after is held; a second catch is refused while one holds.
TEST(CaughtStandardError, TakesOverFromAMute)
{
    const Ending ending = {"under a mute",
                           []
                           {
                               zv::Platform::releaseStandardError();
                               zv::Platform::muteStandardError();
                               if (!zv::Platform::catchStandardError(droppedInTest) ||
                                   zv::Platform::catchStandardError(droppedInTest))
                               {
                                   _exit(98);
                               }
                               std::fputs("muted\n", stderr);
                               zv::Platform::unmuteStandardError();
                               writeCaughtLines();
                               zv::Platform::releaseStandardError();
                               std::fputs("\nafter\n", stderr);
                           },
                           0, 0};
    int status = 0;
    const std::string text = runCaught(ending, status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(text, KEPT + KEPT + "\nafter\n");
}

// The program's own messages, said while standard error is caught, go out at once and whole: a
// dropped line another thread has begun cannot take one with it, nor split it.
TEST(CaughtStandardError, TheProgramsOwnMessagesStayWholeBesideADroppedLine)
{
    const Ending ending = {"own messages",
                           []
                           {
                               (void)!write(STDERR_FILENO, "\ndrop: begun, ", 15);
                               zv::Platform::sayOnStandardError("own %s\n", "message");
                               std::ostream library(zv::Platform::ownMessageBuffer());
                               library << "a library's "
                                       << "line" << std::endl;
                               (void)!write(STDERR_FILENO, "and ended\n", 10);
                               zv::Platform::releaseStandardError();
                               zv::Platform::sayOnStandardError("after\n");
                           },
                           0, 0};
    int status = 0;
    const std::string text = runCaught(ending, status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(text, "own message\na library's line\n" + KEPT + "\nafter\n");
}

} // namespace
