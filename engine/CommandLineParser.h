// SPDX-License-Identifier: MIT
#pragma once

namespace CLI
{
class App;
}

namespace zv
{

// Exit status of a program given a bad command line.
inline constexpr int EXIT_BAD_USAGE = 2;
// What parseCommandLine gives when the program is to go on.
inline constexpr int COMMAND_LINE_ACCEPTED = -1;

// Parses argv with the options set up in app, which it gives a --version flag. --help prints the
// usage on standard output, --version "PROGRAM VERSION"; both give 0. A bad command line gives a
// one-line error and the usage on standard error and EXIT_BAD_USAGE. Returns the exit status to
// end with, or COMMAND_LINE_ACCEPTED. Nothing else is done before this answers, so no file is
// touched.
int parseCommandLine(CLI::App& app, int argc, char** argv);

} // namespace zv
