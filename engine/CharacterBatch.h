// SPDX-License-Identifier: MIT
#pragma once

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Vertex.hpp>
#include <SFML/System/Vector2.hpp>

#include <cstdint>
#include <vector>

namespace sf
{
class RenderWindow;
class Texture;
} // namespace sf

namespace zv
{

// The quads of a frame's characters, queued for one draw call and placed exactly where drawing each
// shape on its own would put them; in a frame begun black it leaves out the quads that cannot
// change a pixel, and it keeps the frame on screen so an unchanged one can be told.
class CharacterBatch
{
public:
    // How the window's view takes a point of a translated shape to window pixels (the view is
    // never rotated): clip = scale * point + offset, pixel = viewportScale * clip + viewportOffset.
    struct ViewMapping
    {
        float scaleX = 1.0f;
        float offsetX = 0.0f;
        float scaleY = 1.0f;
        float offsetY = 0.0f;
        float viewportScaleX = 1.0f;
        float viewportOffsetX = 0.0f;
        float viewportScaleY = 1.0f;
        float viewportOffsetY = 0.0f;
    };

    struct Corners
    {
        float left;
        float top;
        float right;
        float bottom;
    };

    // Sizes the ink map for a window of this many pixels and forgets the frame on screen: a new
    // window shows nothing yet.
    void resize(const sf::Vector2u& windowSize);
    // Empties the queue; the window's view is read again at the next quad.
    void clear();
    // The window's view changed: it is read again at the next quad.
    void forgetView() { m_mappingValid = false; }
    // A frame that begins black: no pixel is inked yet.
    void resetInk();

    // Queues the quad with corners `local` of a shape drawn with `translation` through the window's
    // view, in `colour`, textured from `texture` (texel corners). With `skipping`, a quad that
    // cannot change a pixel of a frame begun black is left out, and true returned: a glyph's
    // pixels are marked inked, a background is cut down to the inked part it covers.
    bool queue(const sf::RenderWindow& window, const sf::Vector2f& translation, const Corners& local,
               const sf::Color& colour, const Corners& texture, bool glyph, bool skipping);
    bool isEmpty() const { return m_batch.empty(); }
    // Draws the queue into the window in one draw call with the font page `page`, then empties it.
    void draw(sf::RenderWindow& window, const sf::Texture& page);

    // Whether the queue is, quad for quad, the frame on screen, drawn with the same font page.
    bool isShown(const sf::Texture& page) const;
    // Whether the frame on screen is known and was drawn with the font page `page`.
    bool isShownPage(const sf::Texture& page) const;
    // The queue becomes the frame on screen.
    void markShown(const sf::Texture& page);
    void forgetShown() { m_shownValid = false; }

    // A rectangle of window pixels, from its top-left corner.
    struct Area
    {
        int32_t left = 0;
        int32_t top = 0;
        int32_t width = 0;
        int32_t height = 0;
    };
    // Where the queue's frame can differ from the frame on screen, drawn with the same page: the
    // blocks of the window whose quads, in order, are not the same, joined into rectangles (none
    // when no pixel can differ). False when that cannot be told or most of the window differs,
    // so the frame is better drawn whole.
    bool findChanges(std::vector<Area>& areas);
    // The window size the ink map and the blocks were made for.
    const sf::Vector2u& getWindowSize() const { return m_windowSize; }
    // The smallest area holding all of them (nothing for none).
    static Area enclosing(const std::vector<Area>& areas);
    // Draws the queue into the window inside the areas findChanges() found, each first cleared to
    // `background`, then empties it: inside them the pixels come out as drawing the whole frame
    // would give. The window's context must be current.
    void drawAreas(sf::RenderWindow& window, const sf::Texture& page, const std::vector<Area>& areas,
                   const sf::Color& background);

private:
    // Window pixels from first to last on both axes, inclusive.
    struct PixelSpan
    {
        int32_t firstColumn = 0;
        int32_t lastColumn = -1;
        int32_t firstRow = 0;
        int32_t lastRow = -1;

        bool isEmpty() const { return lastColumn < firstColumn || lastRow < firstRow; }
    };

    // Whether the quad with these window-pixel corners can be left out. A drawn glyph's pixels are
    // marked inked; a drawn background is cut down to the inked part it covers.
    bool leaveOut(float (&pixels)[4], bool glyph, const sf::Vector2u& windowSize);
    // Fills `blocks` with the digest of every ink-map block under `quads`; false where a quad's
    // place is not known.
    // `spans`, when given, gets each quad's pixels too.
    bool digestBlocks(const std::vector<sf::Vertex>& quads, std::vector<uint64_t>& blocks,
                      std::vector<PixelSpan>* spans) const;

    ViewMapping m_mapping; // of the window's view, read at the batch's first character
    bool m_mappingValid = false;
    std::vector<sf::Vertex> m_batch; // queued quads, backgrounds and glyphs in call order
    // The pixels that glyphs drawn since clear() may have touched, filed by the square blocks of
    // the window they meet, so a background asks only the few glyphs near it.
    std::vector<std::vector<PixelSpan>> m_inkBlocks;
    std::vector<int32_t> m_inkedBlocks; // blocks holding spans, to empty them at the next clear()
    int32_t m_inkBlockColumns = 0;
    int32_t m_inkBlockRows = 0;
    bool m_allInked = false;         // a glyph landed nobody knows where
    std::vector<sf::Vertex> m_shown; // the whole batch of the frame on screen, when it was one
    // For each block of the ink map, a digest of the quads that may touch it, in order: of the
    // frame on screen and of the queue, while known.
    std::vector<uint64_t> m_shownBlocks;
    bool m_shownBlocksValid = false;
    std::vector<uint64_t> m_queuedBlocks;
    bool m_queuedBlocksValid = false;
    std::vector<PixelSpan> m_queuedSpans; // each queued quad's pixels, with the queue's digests
    std::vector<sf::Vertex> m_part;       // the quads of one area, while drawing areas
    sf::Vector2u m_windowSize;
    bool m_shownValid = false;
    const void* m_shownTexture = nullptr; // the font page it was drawn with, and its size
    uint64_t m_shownTextureSize = 0;
};

} // namespace zv
