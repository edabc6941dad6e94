// SPDX-License-Identifier: MIT
#pragma once

#include "ObjectHandle.h"
#include "Vector.h"
#include "ViewObject.h"

class Level;

inline constexpr char BRIEFCASE_ARROW_TYPE[] = "BriefcaseArrow";

// Where the arrow goes and which way it points.
struct ArrowAim
{
    zv::Vector cell;  // world cell on the view's edge
    char glyph = ' '; // '^', 'v', '<' or '>', for the edge it stands on
};

// A yellow arrow on the edge of the view, on the line from the view's middle to the level's
// nearest briefcase, while every briefcase is out of sight. Drawing only: it is not among the
// level's actors, so nothing the game plays or records knows of it.
class BriefcaseArrow : public zv::ViewObject
{
public:
    // level: found again through its handle at each draw, so the arrow outliving it draws nothing.
    explicit BriefcaseArrow(const Level& level);

    // On each step, tells the world when where it points (or whether it shows) has changed since
    // it last drew, so a standing level keeps its frame; always 0.
    int handleEvent(const zv::Event& event) override;
    int draw() override;

    // false while arrows are off, a briefcase is in view, or the level has none.
    bool aim(ArrowAim& aim) const;

    // Whether arrows are drawn, for the whole game ("briefcase arrow = on").
    static bool isShown();
    static void setShown(bool shown);

private:
    zv::ObjectHandle m_level;
    bool m_drawn = false; // whether the last draw showed the arrow, at m_drawnAim
    ArrowAim m_drawnAim;
};
