// SPDX-License-Identifier: MIT
#include "ParTimes.h"

#include "LogManager.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// Checks how ParTimes reads, writes and refuses files of par times, by its return values, the pars
// it holds and the lines it logs. Each test logs to a file of its own, opened in SetUp; logLines()
// ends that log to read it, so a test calls it once, after the last read whose messages it counts.
class ParTimesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        zv::LogManager& log = zv::LogManager::instance();
        log.setPath(zvtest::temporaryPath("par.log"));
        ASSERT_EQ(log.start(), 0);
    }

    void TearDown() override { zv::LogManager::instance().stop(); }

    // Stops the log, then splits its file into lines; a log with nothing in it gives an empty
    // vector, which is how a test shows that a read was silent.
    static std::vector<std::string> logLines()
    {
        zv::LogManager& log = zv::LogManager::instance();
        log.stop();
        std::istringstream text(zvtest::readFile(log.getPath()));
        std::vector<std::string> lines;
        for (std::string line; std::getline(text, line);)
        {
            lines.push_back(line);
        }
        return lines;
    }
};

// Hand-edited files: blanks, comments, line ends of either kind; every bad line is logged at its
// number and skipped, and the good ones around it still count.
TEST_F(ParTimesTest, ReadsTheGoodLinesAndLogsEachBadOne)
{
    const std::string path = zvtest::temporaryPath("par.txt");
    zvtest::writeFile(path, "# pars\r\n"
                            "level0 278\r\n"
                            "\n"
                            "  level1\t578  \n"
                            "level2 0\n"
                            "level3 180001\n"
                            "level4 12 steps\n"
                            "level 5 40\n"
                            "level-6 40\n"
                            "levelx 40\n"
                            "stage7 40\n"
                            "level8\n"
                            "level0 300\n"
                            "level12 9");
    ParTimes pars;
    EXPECT_EQ(pars.read(path), 0);
    EXPECT_EQ(pars.getPar(0), 278);
    EXPECT_EQ(pars.getPar(1), 578);
    EXPECT_EQ(pars.getPar(12), 9);
    EXPECT_EQ(pars.getPars().size(), 3u);
    EXPECT_EQ(pars.getPar(2), NO_PAR);
    const std::vector<std::string> lines = logLines();
    const int bad[] = {5, 6, 7, 8, 9, 10, 11, 12};
    // Eight bad lines and one repeated level make nine messages; the assertion stops the test
    // here, before lines[i] or back() could reach past a shorter log.
    ASSERT_EQ(lines.size(), std::size(bad) + 1) << zvtest::readFile(zv::LogManager::instance().getPath());
    for (size_t i = 0; i < std::size(bad); ++i)
    {
        EXPECT_NE(lines[i].find(path + " line " + std::to_string(bad[i]) + ": not \"levelN STEPS\""), std::string::npos)
            << lines[i];
    }
    EXPECT_NE(lines.back().find(path + " line 13: a second par for level0; the first is kept"), std::string::npos)
        << lines.back();
}

TEST_F(ParTimesTest, WritesWhatItReadsBack)
{
    const std::string path = zvtest::temporaryPath("par-written.txt");
    ParTimes pars;
    // Set out of order, with level 3 set and cleared again: the file must hold level0 directly
    // followed by level7.
    pars.setPar(7, 705);
    pars.setPar(0, 278);
    pars.setPar(3, 1);
    pars.clearPar(3);
    std::string error;
    ASSERT_EQ(pars.write(path, error), 0) << error;
    EXPECT_NE(zvtest::readFile(path).find("\nlevel0 278\nlevel7 705\n"), std::string::npos) << zvtest::readFile(path);
    ParTimes read;
    EXPECT_EQ(read.read(path), 0);
    EXPECT_EQ(read.getPars(), pars.getPars());
    EXPECT_TRUE(logLines().empty());
}

// No file: no pars and nothing said. A file that is not one, or too large: no pars, said once.
TEST_F(ParTimesTest, AMissingFileIsQuietAnUnreadableOneIsLogged)
{
    ParTimes pars;
    EXPECT_EQ(pars.read(zvtest::temporaryPath("no-such-par.txt")), 0);
    const std::string big = zvtest::temporaryPath("par-big.txt");
    // The first line is a good par, but 9 + 65536 bytes are too many, so the whole file is refused
    // and not even level0 is kept.
    zvtest::writeFile(big, "level0 1\n" + std::string(size_t{64} << 10, '#'));
    const std::string folder = zvtest::temporaryPath("par-folder");
    std::filesystem::create_directories(folder);
    EXPECT_EQ(pars.read(big), -1);
    EXPECT_TRUE(pars.getPars().empty());
    EXPECT_EQ(pars.read(folder), -1);
    const std::vector<std::string> lines = logLines();
    // Three reads but two messages: the missing file returned 0 and logged nothing.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find(big + " cannot be read (too large): no par times"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find(folder + " cannot be read"), std::string::npos) << lines[1];
}

} // namespace
