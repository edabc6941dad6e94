// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Bytes of each kind of level file. Far beyond any real one: a list names a few dozen levels; a
// layout cannot show more tiles than the world's 20000 objects (about 20 KB of characters); an
// entity file of 256 KB places hundreds of guards with full paths. A larger file is taken for
// a corrupt one and refused before it can fill memory.
inline constexpr int64_t MAX_LEVEL_LIST_BYTES = int64_t{64} << 10;
inline constexpr int64_t MAX_LAYOUT_BYTES = int64_t{1} << 20;
inline constexpr int64_t MAX_ENTITY_FILE_BYTES = int64_t{256} << 10;

// The reading of the level files (list, layouts, entity files) and their log lines.
class LevelFile
{
public:
    // The file's lines: a line feed (with a carriage return before it) ends a line, and the end of
    // the file ends the last one, so a final line feed yields a last, empty line. A file that is
    // missing, not a regular file, larger than maxBytes or unreadable gives one empty line and
    // false, and is logged naming the file.
    static bool readLines(const std::string& path, int64_t maxBytes, std::vector<std::string>& lines);
    // Writes a message about a level file to the log, once per run: a level replayed after a
    // capture reads its files again and would repeat every complaint.
    static void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // Forgets what was logged, for tools that want to hear about a file each time they read it.
    static void forgetLogged();
};
