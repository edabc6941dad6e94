// SPDX-License-Identifier: MIT
#include "Assert.h"

#include "Platform.h"

#include <cstdio>
#include <cstdlib>

namespace zv
{

namespace
{

// Failed assertions go through one handler shared by the whole program, g_handler, which
// setAssertHandler swaps and failAssertion calls with its arguments unchanged.
void abortWithMessage(const char* condition, const char* message, const char* file, int line)
{
    Platform::sayOnStandardError("%s:%d: assertion failed: %s (%s)\n", file, line, message, condition);
    std::abort();
}

AssertHandler g_handler = &abortWithMessage;

} // namespace

AssertHandler setAssertHandler(AssertHandler handler)
{
    const AssertHandler previous = g_handler;
    // Null never reaches g_handler, so failAssertion can call through it without a check.
    g_handler = handler != nullptr ? handler : &abortWithMessage;
    return previous;
}

void failAssertion(const char* condition, const char* message, const char* file, int line)
{
    g_handler(condition, message, file, line);
}

} // namespace zv
