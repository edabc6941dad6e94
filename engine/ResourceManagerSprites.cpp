// SPDX-License-Identifier: MIT
// The store's sprites: reading a sprite file (a five-line header, then each frame's rows) into a
// sprite under a label, and finding it again. A bad file is refused whole with a logged reason;
// nothing of it is kept.
#include "Frame.h"
#include "LogManager.h"
#include "ResourceManager.h"
#include "RunFolder.h"
#include "Sprite.h"
#include "TextLineReader.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string>

namespace zv
{

namespace
{

// Reads one line: a line feed ends it, and a carriage return before it is dropped; the last line
// of a sprite file loses a carriage return even without a line feed after it. Returns whether
// the end of the file was reached while reading (or reading stopped).
bool readLine(TextLineReader& file, std::string& line)
{
    file.readLine(line);
    if (file.isAtEnd() && !line.empty() && line.back() == '\r')
    {
        line.pop_back();
    }
    return file.isAtEnd();
}

// The log line and result for a file the reader refused or stopped reading; SPRITE_LOADED when
// the reader found nothing wrong with the file itself.
int refusal(const TextLineReader& file, const std::string& path)
{
    LogManager& log = LogManager::instance();
    switch (file.getStatus())
    {
    case TextFileStatus::Ok:
        return SPRITE_LOADED;
    case TextFileStatus::NotRegular:
        log.write("Error while reading sprite file: %s\nNot a regular file\n", path.c_str());
        return SPRITE_NOT_A_FILE;
    case TextFileStatus::TooLarge:
        log.write("Error while reading sprite file: %s\nLarger than %lli bytes\n", path.c_str(),
                  static_cast<long long>(MAX_SPRITE_FILE_BYTES));
        return SPRITE_FILE_TOO_LARGE;
    case TextFileStatus::Missing:
    case TextFileStatus::Unreadable:
        break;
    }
    return SPRITE_FILE_UNREADABLE;
}

// The line as the standard string-to-int conversion reads it (leading white space, a sign,
// digits up to the first other character), refusing a line that does not begin with a number
// or holds one outside 32 bits.
bool parseNumber(const std::string& line, int32_t& value)
{
    const char* start = line.c_str();
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(start, &end, 10);
    if (end == start || errno == ERANGE || number < INT32_MIN || number > INT32_MAX)
    {
        return false;
    }
    value = static_cast<int32_t>(number);
    return true;
}

// What header number line index (0 frames, 1 width, 2 height, 3 slowdown) should have held
// when it fails, or null when the value can be used. A count past the cap is taken for a corrupt
// file: with a height of 0 it would otherwise fill memory with empty frames. A negative size
// would give objects an inside-out box.
const char* headerNumberProblem(int32_t index, bool parsed, int32_t value)
{
    static const std::string frames = "a number of frames from 0 to " + std::to_string(MAX_SPRITE_FRAMES);
    if (index == 0 && (!parsed || value < 0 || value > MAX_SPRITE_FRAMES))
    {
        return frames.c_str();
    }
    if ((index == 1 || index == 2) && (!parsed || value < 0))
    {
        return "a size from 0 to 2147483647";
    }
    if (!parsed)
    {
        return "a whole number within 32 bits";
    }
    return nullptr;
}

} // namespace

Colour colourFromName(const std::string& name)
{
    static const char* const names[] = {"black", "red", "green", "yellow", "blue", "magenta", "cyan", "white"};
    for (int32_t i = 0; i < 8; ++i)
    {
        if (name == names[i])
        {
            return static_cast<Colour>(i);
        }
    }
    return Colour::Undefined;
}

int ResourceManager::loadSprite(const std::string& spritePath, const std::string& label)
{
    // The file the run folder finds, also named so in the messages.
    const std::string path = RunFolder::current().readPath(spritePath);
    LogManager& log = LogManager::instance();
    if (m_spriteCount == MAX_SPRITES)
    {
        log.write("Sprite resource is full");
        return SPRITE_STORE_FULL;
    }
    if (findSprite(label) != nullptr)
    {
        log.write("Sprite %s is already loaded", label.c_str());
        return SPRITE_ALREADY_LOADED;
    }
    TextLineReader file(path, MAX_SPRITE_FILE_BYTES);
    // A file that cannot be opened at all is not logged; one refused unread is.
    if (file.getStatus() == TextFileStatus::Missing || file.getStatus() == TextFileStatus::Unreadable)
    {
        return SPRITE_FILE_UNREADABLE;
    }
    if (file.getStatus() != TextFileStatus::Ok)
    {
        return refusal(file, path);
    }

    std::string header[5];
    bool ended = false;
    for (std::string& line : header)
    {
        ended = readLine(file, line) || ended;
    }
    if (file.getStatus() == TextFileStatus::TooLarge)
    {
        return refusal(file, path);
    }
    // An incomplete header is reported before its numbers are judged: an empty file is incomplete.
    if (ended)
    {
        log.write("Error while reading sprite file: %s\nHeader is incomplete or body is missing\n", path.c_str());
        return SPRITE_HEADER_INCOMPLETE;
    }
    int32_t numbers[4] = {0, 0, 0, 0}; // frames, width, height, slowdown
    for (int32_t i = 0; i < 4; ++i)
    {
        const bool parsed = parseNumber(header[i], numbers[i]);
        if (const char* expected = headerNumberProblem(i, parsed, numbers[i]))
        {
            log.write("Error while reading sprite file: %s\nHeader line %i: \"%s\"\nExpected %s\n", path.c_str(), i + 1,
                      TextLineReader::quoted(header[i]).c_str(), expected);
            return SPRITE_BAD_NUMBER;
        }
    }
    const int32_t frames = numbers[0];
    const int32_t width = numbers[1];
    const int32_t height = numbers[2];

    auto sprite = std::make_unique<Sprite>(frames);
    sprite->setWidth(width);
    sprite->setHeight(height);
    sprite->setSlowdown(numbers[3]);
    sprite->setColour(colourFromName(header[4]));

    std::string line;
    for (int32_t f = 0; f < frames; ++f)
    {
        std::string characters;
        for (int32_t r = 0; r < height; ++r)
        {
            const int64_t lineNumber = static_cast<int64_t>(height) * f + r;
            if (file.isAtEnd())
            {
                if (file.getStatus() == TextFileStatus::TooLarge)
                {
                    return refusal(file, path);
                }
                log.write(
                    "Error while reading sprite file: %s\nExpected %lli total lines in body, found %lli instead\n",
                    path.c_str(), static_cast<long long>(static_cast<int64_t>(height) * frames),
                    static_cast<long long>(lineNumber));
                return SPRITE_BODY_SHORT;
            }
            readLine(file, line);
            if (file.getStatus() == TextFileStatus::TooLarge)
            {
                return refusal(file, path);
            }
            if (static_cast<int64_t>(line.size()) != width)
            {
                log.write(
                    "Error while reading sprite file: %s\nBody line %lli: \"%s\"\nExpected %i total characters in "
                    "line, found %zu instead\n",
                    path.c_str(), static_cast<long long>(lineNumber), TextLineReader::quoted(line).c_str(), width,
                    line.size());
                return SPRITE_LINE_LENGTH;
            }
            characters += line;
        }
        sprite->pushFrame(Frame(width, height, characters));
    }

    sprite->setLabel(label);
    m_sprites[static_cast<size_t>(m_spriteCount)] = std::move(sprite);
    ++m_spriteCount;
    return SPRITE_LOADED;
}

Sprite* ResourceManager::findSprite(const std::string& label) const
{
    for (int32_t i = 0; i < m_spriteCount; ++i)
    {
        Sprite* sprite = m_sprites[static_cast<size_t>(i)].get();
        if (sprite->getLabel() == label)
        {
            return sprite;
        }
    }
    return nullptr;
}

} // namespace zv
