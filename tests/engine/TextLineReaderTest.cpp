// SPDX-License-Identifier: MIT
#include "TextLineReader.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

struct Lines
{
    std::vector<std::string> lines;
    std::vector<bool> atEnd; // after each line
};

// Reads path line by line until the reader says the file has ended.
Lines readLines(const std::string& path, int64_t maxBytes)
{
    Lines read;
    zv::TextLineReader reader(path, maxBytes);
    std::string line;
    do
    {
        reader.readLine(line);
        read.lines.push_back(line);
        read.atEnd.push_back(reader.isAtEnd());
    } while (!reader.isAtEnd() && read.lines.size() < 100);
    return read;
}

// The line rule every reader of the game shares: a line feed ends a line, a carriage return
// right before it belongs to the break, the end of the file ends the last line.
TEST(TextLineReader, SplitsLinesByTheLineRule)
{
    struct Case
    {
        const char* what;
        std::string content;
        std::vector<std::string> lines;
    };
    const std::string longLine(70000, 'x'); // longer than one read of the file
    const Case cases[] = {
        {"empty file", "", {""}},
        {"no final line feed", "A\nB", {"A", "B"}},
        {"final line feed", "A\nB\n", {"A", "B", ""}},
        {"CR LF", "A\r\nB\r\n", {"A", "B", ""}},
        {"carriage return at the very end", "A\r", {"A\r"}},
        {"carriage return inside a line", "A\rB\n", {"A\rB", ""}},
        {"two carriage returns", "A\r\r\n", {"A\r", ""}},
        {"only line feeds", "\n\n", {"", "", ""}},
        {"NUL bytes", std::string("a\0b\n", 4), {std::string("a\0b", 3), ""}},
        // The carriage return ends one read of the file and the line feed begins the next.
        {"CR LF split between reads", std::string(65535, 'y') + "\r\nz", {std::string(65535, 'y'), "z"}},
        {"a line longer than a read", longLine + "\nend", {longLine, "end"}},
    };
    const std::string path = zvtest::temporaryPath("lines.txt");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        zvtest::writeFile(path, c.content);
        const Lines read = readLines(path, int64_t{1} << 20);
        EXPECT_EQ(read.lines, c.lines);
        // Only the last line is ended by the end of the file.
        for (size_t i = 0; i < read.atEnd.size(); ++i)
        {
            EXPECT_EQ(read.atEnd[i], i + 1 == read.atEnd.size()) << "line " << i;
        }
        std::vector<std::string> all;
        EXPECT_EQ(zv::TextLineReader::readAll(path, int64_t{1} << 20, all), zv::TextFileStatus::Ok);
        EXPECT_EQ(all, c.lines);
    }
    std::remove(path.c_str());
}

// Only a regular file within the cap is read; anything else is refused at once, unread, and
// reads as one empty line that ends the file.
TEST(TextLineReader, RefusesWhatIsNotARegularFileWithinTheCap)
{
    const std::string folder = zvtest::temporaryPath("reader-odd");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    const std::string fifo = folder + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string zero = folder + "/zero";
    ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
    const std::string exact = folder + "/exact";
    zvtest::writeFile(exact, "1234\n6789\n");
    const std::string huge = folder + "/huge";
    zvtest::writeFile(huge, "");
    ASSERT_EQ(::truncate(huge.c_str(), off_t{1} << 30), 0);

    struct Case
    {
        const char* what;
        std::string path;
        int64_t cap;
        zv::TextFileStatus status;
    };
    const Case cases[] = {
        {"missing", folder + "/missing", 100, zv::TextFileStatus::Missing},
        {"a folder", folder, 100, zv::TextFileStatus::NotRegular},
        {"a FIFO without a writer", fifo, 100, zv::TextFileStatus::NotRegular},
        {"a link to /dev/zero", zero, 100, zv::TextFileStatus::NotRegular},
        {"a 1 GB file", huge, int64_t{1} << 20, zv::TextFileStatus::TooLarge},
        {"exactly the cap", exact, 10, zv::TextFileStatus::Ok},
        {"one byte over the cap", exact, 9, zv::TextFileStatus::TooLarge},
        // The system's files tell a size of 0 and hold more: the cap holds while reading.
        {"a file that hides its size", "/proc/self/maps", 100, zv::TextFileStatus::TooLarge},
        {"the same within its cap", "/proc/self/maps", int64_t{1} << 20, zv::TextFileStatus::Ok},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines;
        EXPECT_EQ(zv::TextLineReader::readAll(c.path, c.cap, lines), c.status);
        if (c.status != zv::TextFileStatus::Ok)
        {
            EXPECT_TRUE(lines.empty());
            const Lines read = readLines(c.path, c.cap);
            EXPECT_EQ(read.lines, std::vector<std::string>{""});
        }
    }
    std::filesystem::remove_all(folder);
}

TEST(TextLineReader, QuotesAtMostEightyCharactersOfALine)
{
    EXPECT_EQ(zv::TextLineReader::quoted(""), "");
    EXPECT_EQ(zv::TextLineReader::quoted(std::string(80, 'a')), std::string(80, 'a'));
    EXPECT_EQ(zv::TextLineReader::quoted(std::string(80, 'a') + "b"), std::string(80, 'a') + "...");
    EXPECT_EQ(zv::TextLineReader::quoted(std::string(1 << 20, 'c')), std::string(80, 'c') + "...");
}

} // namespace
