// SPDX-License-Identifier: MIT
#pragma once

// Assertions for programmer mistakes (a table with a row twice, a state no input can reach),
// never for a case the program answers. In Debug and sanitized builds a failed ZV_ASSERT calls
// the assertion handler, which by default writes the message to standard error and aborts;
// tests set a handler of their own to see it fire and go on. Elsewhere ZV_ASSERT checks nothing,
// and the code after it must still refuse what it asserted against.

namespace zv
{

#if !defined(NDEBUG) || defined(ZV_ENABLE_ASSERTS)
inline constexpr bool ASSERTS_ENABLED = true;
#else
inline constexpr bool ASSERTS_ENABLED = false;
#endif

// Called for a failed assertion with its condition as written, its message and where it is.
using AssertHandler = void (*)(const char* condition, const char* message, const char* file, int line);

// Replaces the handler; null restores the default. Returns the one it replaced.
AssertHandler setAssertHandler(AssertHandler handler);
// Hands a failed assertion to the handler; the default one does not return.
void failAssertion(const char* condition, const char* message, const char* file, int line);

} // namespace zv

#if !defined(NDEBUG) || defined(ZV_ENABLE_ASSERTS)
#define ZV_ASSERT(condition, message)                                                                                  \
    ((condition) ? static_cast<void>(0) : ::zv::failAssertion(#condition, (message), __FILE__, __LINE__))
#else
// Neither evaluated nor warned about as unused.
#define ZV_ASSERT(condition, message) static_cast<void>(sizeof(static_cast<bool>(condition)))
#endif
