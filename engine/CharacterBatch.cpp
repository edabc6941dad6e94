// SPDX-License-Identifier: MIT
#include "CharacterBatch.h"

#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RenderStates.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Graphics/View.hpp>
#include <SFML/OpenGL.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zv
{

namespace
{

// The batch is drawn through a viewport reaching this far from the window's top-left corner in
// every direction: a power of two, so clip space maps onto pixels without rounding, and far enough
// that no quad touching the window is ever clipped.
constexpr float BATCH_REACH_PX = 2048.0f;

CharacterBatch::ViewMapping mappingOf(const sf::RenderWindow& window)
{
    const sf::View& view = window.getView();
    const float* matrix = view.getTransform().getMatrix();
    const sf::IntRect viewport = window.getViewport(view);
    const float halfWidth = static_cast<float>(viewport.width) / 2.0f;
    const float halfHeight = static_cast<float>(viewport.height) / 2.0f;
    return {matrix[0],   matrix[12],
            matrix[5],   matrix[13],
            halfWidth,   static_cast<float>(viewport.left) + halfWidth,
            -halfHeight, static_cast<float>(viewport.top) + halfHeight};
}

// The pixel coordinate the GPU gives a shape's point `local` when the shape is drawn with
// `translation`: the projection-times-translation matrix is rounded on the CPU, the point is
// transformed by it with separate roundings, and the viewport is applied in one fused step. The
// batch reproduces this so that it is pixel for pixel what drawing each shape on its own gives.
float toPixel(float scale, float offset, float viewportScale, float viewportOffset, float translation, float local)
{
    const float shift = scale * translation + offset;
    const float clip = scale * local + shift;
    return std::fma(clip, viewportScale, viewportOffset);
}

// A view whose clip space is window pixels divided by BATCH_REACH_PX (y upward), so the batch's
// vertices reach the rasteriser exactly as computed.
sf::View batchView(const sf::RenderWindow& window)
{
    const float width = static_cast<float>(window.getSize().x);
    const float height = static_cast<float>(window.getSize().y);
    sf::View view(sf::Vector2f(0.0f, 0.0f), sf::Vector2f(2.0f, -2.0f));
    // SFML rounds the viewport's pixel corner as int(0.5 + size * fraction), hence the extra pixel.
    view.setViewport(sf::FloatRect(-(BATCH_REACH_PX + 1.0f) / width, -(BATCH_REACH_PX + 1.0f) / height,
                                   2.0f * BATCH_REACH_PX / width, 2.0f * BATCH_REACH_PX / height));
    return view;
}

// The window-pixel corners {left, top, right, bottom} of the quad with corners `local` of a shape
// drawn with `translation`.
void toPixels(const CharacterBatch::ViewMapping& mapping, const sf::Vector2f& translation,
              const CharacterBatch::Corners& local, float (&pixels)[4])
{
    const auto pixelX = [&](float x) {
        return toPixel(mapping.scaleX, mapping.offsetX, mapping.viewportScaleX, mapping.viewportOffsetX, translation.x,
                       x);
    };
    const auto pixelY = [&](float y) {
        return toPixel(mapping.scaleY, mapping.offsetY, mapping.viewportScaleY, mapping.viewportOffsetY, translation.y,
                       y);
    };
    pixels[0] = pixelX(local.left);
    pixels[1] = pixelY(local.top);
    pixels[2] = pixelX(local.right);
    pixels[3] = pixelY(local.bottom);
}

// Queues the quad with window-pixel corners `pixels`, corner by corner in the order top-left,
// top-right, bottom-right, bottom-left.
void appendQuad(std::vector<sf::Vertex>& batch, const float (&pixels)[4], const sf::Color& colour,
                const CharacterBatch::Corners& texture)
{
    // Divided by a power of two, so exact: the batch view multiplies it back.
    const float left = pixels[0] / BATCH_REACH_PX;
    const float top = -pixels[1] / BATCH_REACH_PX;
    const float right = pixels[2] / BATCH_REACH_PX;
    const float bottom = -pixels[3] / BATCH_REACH_PX;
    batch.emplace_back(sf::Vector2f(left, top), colour, sf::Vector2f(texture.left, texture.top));
    batch.emplace_back(sf::Vector2f(right, top), colour, sf::Vector2f(texture.right, texture.top));
    batch.emplace_back(sf::Vector2f(right, bottom), colour, sf::Vector2f(texture.right, texture.bottom));
    batch.emplace_back(sf::Vector2f(left, bottom), colour, sf::Vector2f(texture.left, texture.bottom));
}

// The pixels from first to last, inclusive, that an edge pair from a to b may cover, within 0 to
// size - 1: a pixel is filled when its centre lies inside, and a pixel more on either side
// allows for the rasteriser's snapping of vertices to its sub-pixel grid.
void coveredRange(float a, float b, int32_t size, int32_t& first, int32_t& last)
{
    const float low = std::min(a, b) - 0.5f;
    const float high = std::max(a, b) - 0.5f;
    const float limit = static_cast<float>(size);
    first = static_cast<int32_t>(std::floor(std::max(-1.0f, std::min(limit, low))));
    last = static_cast<int32_t>(std::ceil(std::max(-1.0f, std::min(limit, high))));
    first = std::max(first, 0);
    last = std::min(last, size - 1);
}

// The window's pixels that a quad may fill; false when a corner is not a finite number.
template <typename Span> bool coveredPixels(const float (&pixels)[4], const sf::Vector2u& windowSize, Span& span)
{
    for (const float corner : pixels)
    {
        if (!std::isfinite(corner))
        {
            return false;
        }
    }
    coveredRange(pixels[0], pixels[2], static_cast<int32_t>(windowSize.x), span.firstColumn, span.lastColumn);
    coveredRange(pixels[1], pixels[3], static_cast<int32_t>(windowSize.y), span.firstRow, span.lastRow);
    return true;
}

// Window pixels per side of a block of the ink map: a glyph or a background meets at most four.
constexpr int32_t INK_BLOCK_SHIFT = 5;

bool sameVertices(const std::vector<sf::Vertex>& a, const std::vector<sf::Vertex>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(sf::Vertex)) == 0);
}

// The window-pixel corners {left, top, right, bottom} of the queued quad whose first vertex is
// `quad`: its top-left and bottom-right corners, multiplied back out of the batch view.
void quadPixels(const sf::Vertex* quad, float (&pixels)[4])
{
    pixels[0] = quad[0].position.x * BATCH_REACH_PX;
    pixels[1] = -quad[0].position.y * BATCH_REACH_PX;
    pixels[2] = quad[2].position.x * BATCH_REACH_PX;
    pixels[3] = -quad[2].position.y * BATCH_REACH_PX;
}

// A digest of a quad's four vertices, every byte of them.
uint64_t quadDigest(const sf::Vertex* quad)
{
    static_assert(sizeof(sf::Vertex) % sizeof(uint32_t) == 0, "a vertex is whole words");
    constexpr size_t WORDS = 4 * sizeof(sf::Vertex) / sizeof(uint32_t);
    uint32_t words[WORDS];
    std::memcpy(words, quad, sizeof words);
    uint64_t digest = 0xcbf29ce484222325ULL;
    for (const uint32_t word : words)
    {
        digest = (digest ^ word) * 0x100000001b3ULL;
        digest ^= digest >> 29;
    }
    return digest;
}

} // namespace

// Each block's digest takes in, in the queue's order, every quad that may fill one of its pixels.
// False when a quad's corners are not finite numbers: where it lands is not known.
bool CharacterBatch::digestBlocks(const std::vector<sf::Vertex>& quads, std::vector<uint64_t>& blocks,
                                  std::vector<PixelSpan>* spans) const
{
    blocks.assign(static_cast<size_t>(m_inkBlockColumns) * static_cast<size_t>(m_inkBlockRows), 0);
    if (spans != nullptr)
    {
        spans->clear();
    }
    for (size_t q = 0; q + 4 <= quads.size(); q += 4)
    {
        float pixels[4];
        quadPixels(&quads[q], pixels);
        PixelSpan span;
        if (!coveredPixels(pixels, m_windowSize, span))
        {
            return false;
        }
        if (spans != nullptr)
        {
            spans->push_back(span);
        }
        if (span.isEmpty())
        {
            continue;
        }
        const uint64_t digest = quadDigest(&quads[q]);
        for (int32_t y = span.firstRow >> INK_BLOCK_SHIFT; y <= span.lastRow >> INK_BLOCK_SHIFT; ++y)
        {
            for (int32_t x = span.firstColumn >> INK_BLOCK_SHIFT; x <= span.lastColumn >> INK_BLOCK_SHIFT; ++x)
            {
                uint64_t& block = blocks[static_cast<size_t>(y * m_inkBlockColumns + x)];
                block = (block ^ digest) * 0x9e3779b97f4a7c15ULL + 1;
            }
        }
    }
    return true;
}

bool CharacterBatch::findChanges(std::vector<Area>& areas)
{
    areas.clear();
    if (!m_shownValid)
    {
        return false;
    }
    if (!m_shownBlocksValid)
    {
        m_shownBlocksValid = digestBlocks(m_shown, m_shownBlocks, nullptr);
    }
    m_queuedBlocksValid = digestBlocks(m_batch, m_queuedBlocks, &m_queuedSpans);
    if (!m_shownBlocksValid || !m_queuedBlocksValid)
    {
        return false;
    }
    const size_t blockCount = m_queuedBlocks.size();
    size_t changed = 0;
    for (size_t i = 0; i < blockCount; ++i)
    {
        changed += m_queuedBlocks[i] != m_shownBlocks[i] ? 1 : 0;
    }
    if (2 * changed > blockCount)
    {
        return false;
    }
    // Runs of changed blocks along each row of blocks; a run below one of the same columns
    // lengthens its rectangle downwards.
    const int32_t side = 1 << INK_BLOCK_SHIFT;
    const int32_t width = static_cast<int32_t>(m_windowSize.x);
    const int32_t height = static_cast<int32_t>(m_windowSize.y);
    for (int32_t y = 0; y < m_inkBlockRows && y * side < height; ++y)
    {
        const size_t aboveEnd = areas.size();
        for (int32_t x = 0; x < m_inkBlockColumns && x * side < width;)
        {
            const auto differs = [&](int32_t column)
            {
                const size_t i = static_cast<size_t>(y * m_inkBlockColumns + column);
                return m_queuedBlocks[i] != m_shownBlocks[i];
            };
            if (!differs(x))
            {
                ++x;
                continue;
            }
            const int32_t first = x;
            while (x < m_inkBlockColumns && x * side < width && differs(x))
            {
                ++x;
            }
            const int32_t left = first * side;
            const int32_t right = std::min(x * side, width);
            const int32_t top = y * side;
            const int32_t bottom = std::min(top + side, height);
            bool joined = false;
            for (size_t a = 0; a < aboveEnd && !joined; ++a)
            {
                Area& above = areas[a];
                if (above.left == left && above.width == right - left && above.top + above.height == top)
                {
                    above.height = bottom - above.top;
                    joined = true;
                }
            }
            if (!joined)
            {
                areas.push_back({left, top, right - left, bottom - top});
            }
        }
    }
    return true;
}

CharacterBatch::Area CharacterBatch::enclosing(const std::vector<Area>& areas)
{
    if (areas.empty())
    {
        return {};
    }
    int32_t left = areas.front().left;
    int32_t top = areas.front().top;
    int32_t right = left + areas.front().width;
    int32_t bottom = top + areas.front().height;
    for (const Area& area : areas)
    {
        left = std::min(left, area.left);
        top = std::min(top, area.top);
        right = std::max(right, area.left + area.width);
        bottom = std::max(bottom, area.top + area.height);
    }
    return {left, top, right - left, bottom - top};
}

void CharacterBatch::drawAreas(sf::RenderWindow& window, const sf::Texture& page, const std::vector<Area>& areas,
                               const sf::Color& background)
{
    if (!areas.empty())
    {
        const sf::View windowView = window.getView();
        window.setView(batchView(window));
        glEnable(GL_SCISSOR_TEST);
        for (const Area& area : areas)
        {
            glScissor(area.left, static_cast<GLint>(m_windowSize.y) - area.top - area.height, area.width, area.height);
            window.clear(background);
            m_part.clear();
            for (size_t q = 0; q + 4 <= m_batch.size(); q += 4)
            {
                const PixelSpan& span = m_queuedSpans[q / 4];
                if (!span.isEmpty() && span.firstColumn < area.left + area.width && span.lastColumn >= area.left &&
                    span.firstRow < area.top + area.height && span.lastRow >= area.top)
                {
                    m_part.insert(m_part.end(), m_batch.begin() + static_cast<std::ptrdiff_t>(q),
                                  m_batch.begin() + static_cast<std::ptrdiff_t>(q + 4));
                }
            }
            if (!m_part.empty())
            {
                window.draw(m_part.data(), m_part.size(), sf::Quads, sf::RenderStates(&page));
            }
        }
        glDisable(GL_SCISSOR_TEST);
        window.setView(windowView);
    }
    clear();
}

void CharacterBatch::resize(const sf::Vector2u& windowSize)
{
    m_windowSize = windowSize;
    m_inkBlockColumns = static_cast<int32_t>((windowSize.x >> INK_BLOCK_SHIFT) + 1);
    m_inkBlockRows = static_cast<int32_t>((windowSize.y >> INK_BLOCK_SHIFT) + 1);
    m_inkBlocks.assign(static_cast<size_t>(m_inkBlockColumns) * static_cast<size_t>(m_inkBlockRows), {});
    m_inkedBlocks.clear();
    m_shownValid = false;
    m_shownBlocksValid = false;
    m_queuedBlocksValid = false;
}

void CharacterBatch::clear()
{
    m_batch.clear();
    m_queuedBlocksValid = false;
    m_mappingValid = false;
}

void CharacterBatch::resetInk()
{
    for (const int32_t block : m_inkedBlocks)
    {
        m_inkBlocks[static_cast<size_t>(block)].clear();
    }
    m_inkedBlocks.clear();
    m_allInked = false;
}

bool CharacterBatch::queue(const sf::RenderWindow& window, const sf::Vector2f& translation, const Corners& local,
                           const sf::Color& colour, const Corners& texture, bool glyph, bool skipping)
{
    // The window's view stays as it is for a whole frame: read it once per batch.
    if (!m_mappingValid)
    {
        m_mapping = mappingOf(window);
        m_mappingValid = true;
    }
    float pixels[4];
    toPixels(m_mapping, translation, local, pixels);
    if (skipping && leaveOut(pixels, glyph, window.getSize()))
    {
        return true;
    }
    appendQuad(m_batch, pixels, colour, texture);
    return false;
}

bool CharacterBatch::leaveOut(float (&pixels)[4], bool glyph, const sf::Vector2u& windowSize)
{
    PixelSpan span;
    if (!coveredPixels(pixels, windowSize, span))
    {
        // Nothing is known of where it lands: drawn, and from now on everything may be inked.
        m_allInked = m_allInked || glyph;
        return false;
    }
    if (span.isEmpty())
    {
        return true;
    }
    const int32_t firstX = span.firstColumn >> INK_BLOCK_SHIFT;
    const int32_t lastX = span.lastColumn >> INK_BLOCK_SHIFT;
    const int32_t firstY = span.firstRow >> INK_BLOCK_SHIFT;
    const int32_t lastY = span.lastRow >> INK_BLOCK_SHIFT;
    if (glyph)
    {
        for (int32_t y = firstY; y <= lastY; ++y)
        {
            for (int32_t x = firstX; x <= lastX; ++x)
            {
                const int32_t index = y * m_inkBlockColumns + x;
                std::vector<PixelSpan>& block = m_inkBlocks[static_cast<size_t>(index)];
                if (block.empty())
                {
                    m_inkedBlocks.push_back(index);
                }
                block.push_back(span);
            }
        }
        return false;
    }
    if (m_allInked)
    {
        return false;
    }
    // A black background over pixels that are still the clear's black changes none of them, so
    // only the bounding box of the inked pixels under it need be drawn. Cut at pixel edges, the
    // quad fills exactly the pixels of the whole one that lie inside the cut.
    PixelSpan inked{span.lastColumn + 1, span.firstColumn - 1, span.lastRow + 1, span.firstRow - 1};
    for (int32_t y = firstY; y <= lastY; ++y)
    {
        for (int32_t x = firstX; x <= lastX; ++x)
        {
            for (const PixelSpan& ink : m_inkBlocks[static_cast<size_t>(y * m_inkBlockColumns + x)])
            {
                const PixelSpan under{std::max(ink.firstColumn, span.firstColumn),
                                      std::min(ink.lastColumn, span.lastColumn), std::max(ink.firstRow, span.firstRow),
                                      std::min(ink.lastRow, span.lastRow)};
                if (under.isEmpty())
                {
                    continue;
                }
                inked.firstColumn = std::min(inked.firstColumn, under.firstColumn);
                inked.lastColumn = std::max(inked.lastColumn, under.lastColumn);
                inked.firstRow = std::min(inked.firstRow, under.firstRow);
                inked.lastRow = std::max(inked.lastRow, under.lastRow);
            }
        }
    }
    if (inked.isEmpty())
    {
        return true;
    }
    if (pixels[0] <= pixels[2] && pixels[1] <= pixels[3])
    {
        pixels[0] = std::max(pixels[0], static_cast<float>(inked.firstColumn));
        pixels[2] = std::min(pixels[2], static_cast<float>(inked.lastColumn + 1));
        pixels[1] = std::max(pixels[1], static_cast<float>(inked.firstRow));
        pixels[3] = std::min(pixels[3], static_cast<float>(inked.lastRow + 1));
    }
    return false;
}

// Quads rather than a triangle list: Mesa's software rasteriser takes a quad of a long list the
// way it takes a text's or rectangle's own small draw, but rounds the texture filtering of some
// triangles deep in a long triangle list differently.
void CharacterBatch::draw(sf::RenderWindow& window, const sf::Texture& page)
{
    if (!m_batch.empty())
    {
        const sf::View windowView = window.getView();
        window.setView(batchView(window));
        window.draw(m_batch.data(), m_batch.size(), sf::Quads, sf::RenderStates(&page));
        window.setView(windowView);
    }
    clear();
}

bool CharacterBatch::isShown(const sf::Texture& page) const
{
    return isShownPage(page) && sameVertices(m_batch, m_shown);
}

bool CharacterBatch::isShownPage(const sf::Texture& page) const
{
    const uint64_t pageSize = (uint64_t{page.getSize().x} << 32) | page.getSize().y;
    return m_shownValid && m_shownTexture == &page && m_shownTextureSize == pageSize;
}

void CharacterBatch::markShown(const sf::Texture& page)
{
    m_shown = m_batch;
    // The queue's digests, when just taken, are the new frame's.
    m_shownBlocks.swap(m_queuedBlocks);
    m_shownBlocksValid = m_queuedBlocksValid;
    m_queuedBlocksValid = false;
    m_shownValid = true;
    m_shownTexture = &page;
    m_shownTextureSize = (uint64_t{page.getSize().x} << 32) | page.getSize().y;
}

} // namespace zv
