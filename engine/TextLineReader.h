// SPDX-License-Identifier: MIT
#pragma once

#include "Platform.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zv
{

// How far a text file could be read.
enum class TextFileStatus
{
    Ok = 0,
    Missing = -1,    // no such file
    NotRegular = -2, // a folder, a FIFO, a device: refused unread
    TooLarge = -3,   // more bytes than the reader's cap, at opening or while reading
    Unreadable = -4, // opening or reading failed
};

// Characters of a bad line that a message quotes; longer lines are cut and end in "...".
inline constexpr size_t MAX_QUOTED_LINE_CHARACTERS = 80;

// Reads a text file line by line as it streams in: a line feed ends a line and is not part of
// it, and so is a carriage return directly before the line feed; the end of the file ends the
// last line. Only a regular file of at most maxBytes is read, and the cap also holds while
// reading (a file that grows or lies about its size), so no file can take more memory than its
// cap before it is refused.
class TextLineReader
{
public:
    TextLineReader(const std::string& path, int64_t maxBytes);

    // Reads the next line into line, without its line break. After the end of the file (or once
    // reading has stopped on a failure) every further line is empty.
    void readLine(std::string& line);
    // Whether the last line read was ended by the end of the file rather than by a line feed;
    // also true once reading has failed or passed the cap.
    bool isAtEnd() const { return m_atEnd; }
    // Ok while the file reads as it should; otherwise why reading stopped or never began.
    TextFileStatus getStatus() const { return m_status; }
    int64_t getMaxBytes() const { return m_maxBytes; }

    // The file's lines by the rule above, also the empty one after a final line feed: an empty
    // file is one empty line. On any status but Ok the lines read so far are dropped.
    static TextFileStatus readAll(const std::string& path, int64_t maxBytes, std::vector<std::string>& lines);
    // A line as a message quotes it: whole, or its first MAX_QUOTED_LINE_CHARACTERS and "...".
    static std::string quoted(const std::string& line);

private:
    // Refills the buffer; false at the end of the file or when reading stops.
    bool fill();
    void stop(TextFileStatus status);

    ReadOnlyFile m_file;
    int64_t m_maxBytes = 0; // bytes
    int64_t m_bytesRead = 0;
    TextFileStatus m_status = TextFileStatus::Ok;
    bool m_atEnd = false;
    bool m_ended = false; // nothing more will come from the file
    std::vector<char> m_buffer = std::vector<char>(65536);
    size_t m_next = 0;   // first unread byte of the buffer
    size_t m_filled = 0; // bytes in the buffer
};

} // namespace zv
