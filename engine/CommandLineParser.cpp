// SPDX-License-Identifier: MIT
#include "CommandLineParser.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace zv
{

namespace
{

// The answer to --help or --version. A write that fails (a full disk, a closed pipe) is the
// program's failure: nothing else would tell the caller the text is missing.
int answer(const std::string& name, const std::string& text, const char* what)
{
    errno = 0;
    const bool written = std::fputs(text.c_str(), stdout) >= 0;
    if (std::fflush(stdout) == 0 && written && std::ferror(stdout) == 0)
    {
        return 0;
    }
    const int reason = errno;
    std::fprintf(stderr, "%s: cannot write the %s: %s\n", name.c_str(), what,
                 reason != 0 ? std::strerror(reason) : "write error");
    return EXIT_OUTPUT_FAILED;
}

// The parser's message on one line, however it came.
std::string oneLine(std::string text)
{
    for (char& c : text)
    {
        if (c == '\n' || c == '\r')
        {
            c = ' ';
        }
    }
    while (!text.empty() && text.back() == ' ')
    {
        text.pop_back();
    }
    return text;
}

} // namespace

int parseCommandLine(CLI::App& app, int argc, char** argv)
{
    const std::string name = app.get_name();
    app.set_version_flag("--version", name + " " + ZV_VERSION + "\n" + ZV_COPYRIGHT + "\n" + LICENCE_LINE,
                         "Print the version, the copyright and the licence, and exit");
    // The parser reports by exception; they end here, none leaves this function.
    try
    {
        app.parse(argc, argv);
    }
    catch (const CLI::CallForHelp&)
    {
        return answer(name, app.help(), "help");
    }
    catch (const CLI::CallForVersion& version)
    {
        return answer(name, std::string(version.what()) + "\n", "version");
    }
    catch (const CLI::ParseError& error)
    {
        return reportBadUsage(name, error.what());
    }
    return COMMAND_LINE_ACCEPTED;
}

int reportBadUsage(const std::string& program, const std::string& message)
{
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", program.c_str(), oneLine(message).c_str(),
                 program.c_str());
    return EXIT_BAD_USAGE;
}

} // namespace zv
