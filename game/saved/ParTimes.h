// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <map>
#include <string>

inline constexpr char PAR_TIMES_PATH[] = "levels/par.txt"; // beside names.txt
inline constexpr int64_t MAX_PAR_FILE_BYTES = int64_t{64} << 10;
inline constexpr int32_t NO_PAR = -1;

// The par of each level of a folder: the steps of the level checker's winning run at its least
// margin, the proof that the level can be won that fast. The file (docs/recordings.md) holds a
// line "levelN STEPS" per level, N the level's number in names.txt, "#" comments and blank
// lines; a line that is not one is logged and skipped, as is a second line for a level.
class ParTimes
{
public:
    // Reads the pars of path. A missing file gives none, silently; one that cannot be read (not a
    // regular file, over MAX_PAR_FILE_BYTES) gives none and is logged. 0 when read, else -1.
    int read(const std::string& path);
    // Writes the pars beside path and renames the file over it. -1 with the reason in error.
    [[nodiscard]] int write(const std::string& path, std::string& error) const;
    std::string toText() const;

    // Steps, or NO_PAR.
    int32_t getPar(int32_t level) const;
    void setPar(int32_t level, int32_t steps) { m_pars[level] = steps; }
    void clearPar(int32_t level) { m_pars.erase(level); }
    const std::map<int32_t, int32_t>& getPars() const { return m_pars; }

private:
    std::map<int32_t, int32_t> m_pars; // level number to steps
};
