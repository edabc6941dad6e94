// SPDX-License-Identifier: MIT
#pragma once

#include "Colour.h"
#include "Frame.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zv
{

// Frames of one size shown in one colour, each for slowdown steps while an object animates.
class Sprite
{
public:
    explicit Sprite(int32_t maxFrames);

    int32_t getWidth() const { return m_width; }
    int32_t getHeight() const { return m_height; }
    int32_t getMaxFrames() const { return m_maxFrames; }
    int32_t getFrameCount() const { return m_frameCount; }
    Colour getColour() const { return m_colour; }
    int32_t getSlowdown() const { return m_slowdown; }
    const std::string& getLabel() const { return m_label; }

    void setWidth(int32_t width) { m_width = width; }
    void setHeight(int32_t height) { m_height = height; }
    void setColour(Colour colour) { m_colour = colour; }
    void setSlowdown(int32_t slowdown) { m_slowdown = slowdown; }
    void setLabel(const std::string& label) { m_label = label; }

    // Appends a copy; a sprite that already holds maxFrames frames ignores it.
    void pushFrame(const Frame& frame);
    // An empty frame (which draws nothing) for an index outside the frames held.
    const Frame& getFrame(int32_t index) const;

private:
    int32_t m_width = 0;     // characters
    int32_t m_height = 0;    // rows
    int32_t m_maxFrames = 0; // room for frames
    int32_t m_frameCount = 0;
    Colour m_colour = Colour::White;
    int32_t m_slowdown = 1; // steps per frame
    std::vector<Frame> m_frames;
    std::string m_label;
};

} // namespace zv
