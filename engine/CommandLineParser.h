// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace CLI
{
class App;
}

namespace zv
{

// Exit status of a program given a bad command line.
inline constexpr int EXIT_BAD_USAGE = 2;
// Exit status when the answer to --help or --version could not be written.
inline constexpr int EXIT_OUTPUT_FAILED = 1;
// What parseCommandLine gives when the program is to go on.
inline constexpr int COMMAND_LINE_ACCEPTED = -1;
// The last line of --version; the copyright line before it comes from the LICENSE file.
inline constexpr char LICENCE_LINE[] = "License MIT: free to use, change and pass on; there is NO WARRANTY.";

// Parses argv with the options set up in app, which it gives a --version flag. --help prints the
// usage on standard output, --version "PROGRAM VERSION", the copyright line and LICENCE_LINE;
// both give 0, or EXIT_OUTPUT_FAILED with a line on standard error when standard output cannot
// take them. A bad command line gives a one-line error and a line pointing to --help on standard
// error and EXIT_BAD_USAGE. Returns the exit status to
// end with, or COMMAND_LINE_ACCEPTED. Nothing else is done before this answers, so no file is
// touched.
int parseCommandLine(CLI::App& app, int argc, char** argv);

// A usage error found after the parse, said as the parser says its own: "PROGRAM: message" and
// the line pointing to --help, on standard error. Returns EXIT_BAD_USAGE.
int reportBadUsage(const std::string& program, const std::string& message);

} // namespace zv
