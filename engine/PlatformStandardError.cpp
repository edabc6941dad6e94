// SPDX-License-Identifier: MIT
// The platform layer's mute for standard error, for libraries that write their complaints straight
// to the descriptor rather than through a hook the engine could catch.
#include "Platform.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace zv
{

namespace
{

int muteDepth = 0;
int savedStandardError = -1; // the real standard error while muted, or -1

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

} // namespace zv
