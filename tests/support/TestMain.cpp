// SPDX-License-Identifier: MIT
// The tests' main. Under CTest the window tests name, in ZV_TEST_DISPLAY_FILE, the file in which
// the x11 fixture wrote the display of its private X server; they use that display whatever
// DISPLAY says, so they never draw on, or send keys to, the desktop they were started from.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

namespace
{

// Sets DISPLAY from the fixture's file; false, with a message, when the file names no display.
bool usePrivateDisplay()
{
    const char* file = std::getenv("ZV_TEST_DISPLAY_FILE");
    if (file == nullptr || *file == '\0')
    {
        return true;
    }
    std::ifstream in(file);
    std::string display;
    std::getline(in, display);
    if (display.empty() || display[0] != ':')
    {
        std::cerr << "No X display for this window test: " << file
                  << " does not name one. It is written by the x11 fixture's setup (the test "
                     "x11.start), which failed or did not run.\n";
        return false;
    }
    setenv("DISPLAY", display.c_str(), 1);
    return true;
}

bool listsTests(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
        {
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (!listsTests(argc, argv) && !usePrivateDisplay())
    {
        return 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
