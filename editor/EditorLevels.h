// SPDX-License-Identifier: MIT
#pragma once

#include "Level.h"

#include <cstdint>
#include <functional>
#include <string>

// The level under the editor: the layout's tiles and, with the live preview, the guards, all made
// by the game's own code. It takes part in no game: a level with no course, it answers no event
// at all, so no key, win or catch ends it.
class PreviewLevel : public Level
{
public:
    PreviewLevel();
    int handleEvent(const zv::Event& event) override;
};

// The level being edited, played in the game with the game's keys from a copy of its files. The
// back key and a win end the play, and say so to whoever made it, instead of going on to the
// title or the win screen.
class PlayLevel : public Level
{
public:
    // prefix names the copy's files (prefix + "-layout.txt", ...); listPath a list naming the
    // level. ended is called once, with what to tell the author.
    PlayLevel(std::string prefix, const std::string& listPath, std::function<void(const std::string&)> ended);
    int handleEvent(const zv::Event& event) override;

protected:
    std::string prefixOf(int32_t n) const override;

private:
    void end(const std::string& message);

    std::string m_prefix;
    std::function<void(const std::string&)> m_ended;
    bool m_over = false;
};
