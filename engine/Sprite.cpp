// SPDX-License-Identifier: MIT
#include "Sprite.h"

#include <algorithm>

namespace zv
{

namespace
{

const Frame EMPTY_FRAME;

} // namespace

// The room is reserved as frames arrive, so a header's count costs no memory of its own.
Sprite::Sprite(int32_t maxFrames) : m_maxFrames(std::max(maxFrames, 0)) {}

void Sprite::pushFrame(const Frame& frame)
{
    if (m_frameCount >= m_maxFrames)
    {
        return;
    }
    m_frames.push_back(frame);
    ++m_frameCount;
}

const Frame& Sprite::getFrame(int32_t index) const
{
    if (index < 0 || index >= m_frameCount)
    {
        return EMPTY_FRAME;
    }
    return m_frames[static_cast<size_t>(index)];
}

} // namespace zv
