// SPDX-License-Identifier: MIT
// The platform layer's quit signals: SIGTERM, SIGINT and SIGHUP noted for the main loop instead of
// killing the game. The handler only stores the number; everything else happens on the loop's
// thread when it asks.
#include "Platform.h"

#include <csignal>
#include <signal.h>

namespace zv
{

namespace
{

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

} // namespace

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

} // namespace zv
