// SPDX-License-Identifier: MIT
#include "TextLineReader.h"

#include <algorithm>
#include <cstring>

namespace zv
{

// Opens the file and turns its bytes into lines through one fixed buffer. readLine() searches the
// buffer for a line feed and calls fill() whenever it is used up; fill() counts the bytes against
// the cap. A failure in the constructor or in fill() goes through stop(), which records the status
// and ends reading. m_ended means the file gives no more bytes, while m_atEnd means the last line
// has been handed out.
TextLineReader::TextLineReader(const std::string& path, int64_t maxBytes) : m_maxBytes(maxBytes)
{
    switch (m_file.open(path))
    {
    case FileOpenResult::Opened:
        break;
    case FileOpenResult::Missing:
        stop(TextFileStatus::Missing);
        return;
    case FileOpenResult::NotRegular:
        stop(TextFileStatus::NotRegular);
        return;
    case FileOpenResult::Unreadable:
        stop(TextFileStatus::Unreadable);
        return;
    }
    // The size at opening already tells most oversized files; the count while reading tells the rest.
    if (m_file.getSize() > m_maxBytes)
    {
        stop(TextFileStatus::TooLarge);
    }
}

void TextLineReader::stop(TextFileStatus status)
{
    m_status = status;
    m_ended = true;
    m_atEnd = true;
    m_file.close();
}

// Call only once the buffer is used up, as new bytes overwrite it from the start.
bool TextLineReader::fill()
{
    if (m_ended)
    {
        return false;
    }
    const int64_t count = m_file.read(m_buffer.data(), static_cast<int64_t>(m_buffer.size()));
    if (count < 0)
    {
        stop(TextFileStatus::Unreadable);
        return false;
    }
    if (count == 0)
    {
        m_ended = true;
        m_file.close();
        return false;
    }
    m_bytesRead += count;
    // Exactly m_maxBytes bytes still pass; one more refuses the file, and the chunk just read is
    // never handed out.
    if (m_bytesRead > m_maxBytes)
    {
        stop(TextFileStatus::TooLarge);
        return false;
    }
    m_next = 0;
    m_filled = static_cast<size_t>(count);
    return true;
}

void TextLineReader::readLine(std::string& line)
{
    line.clear();
    if (m_atEnd)
    {
        return;
    }
    for (;;)
    {
        // Both positions start at 0, so the first call fills the buffer.
        if (m_next == m_filled && !fill())
        {
            // The end of the file ends the last line; a carriage return there stays in it.
            m_atEnd = true;
            if (m_status != TextFileStatus::Ok)
            {
                // Drops the part of a line gathered before the failure.
                line.clear();
            }
            return;
        }
        const char* start = m_buffer.data() + m_next;
        const size_t available = m_filled - m_next;
        const void* feed = std::memchr(start, '\n', available);
        if (feed == nullptr)
        {
            // No feed yet: keep this part and go on in the next buffer, so a line may be longer
            // than the buffer.
            line.append(start, available);
            m_next = m_filled;
            continue;
        }
        const size_t length = static_cast<size_t>(static_cast<const char*>(feed) - start);
        line.append(start, length);
        // Steps past the feed too: in "ab\ncd" the length is 2 and m_next becomes 3.
        m_next += length + 1;
        // Only a carriage return that came before a line feed belongs to the line break.
        if (!line.empty() && line.back() == '\r')
        {
            // Tested on the gathered line, so a return that ended the previous buffer is still
            // removed.
            line.pop_back();
        }
        return;
    }
}

TextFileStatus TextLineReader::readAll(const std::string& path, int64_t maxBytes, std::vector<std::string>& lines)
{
    lines.clear();
    TextLineReader reader(path, maxBytes);
    std::string line;
    // Runs at least once; "a\n" gives "a" and then an empty line, which sets isAtEnd().
    do
    {
        reader.readLine(line);
        lines.push_back(line);
    } while (!reader.isAtEnd());
    if (reader.getStatus() != TextFileStatus::Ok)
    {
        lines.clear();
    }
    return reader.getStatus();
}

std::string TextLineReader::quoted(const std::string& line)
{
    if (line.size() <= MAX_QUOTED_LINE_CHARACTERS)
    {
        return line;
    }
    return line.substr(0, MAX_QUOTED_LINE_CHARACTERS) + "...";
}

} // namespace zv
