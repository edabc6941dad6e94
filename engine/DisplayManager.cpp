// SPDX-License-Identifier: MIT
#include "DisplayManager.h"

#include "InputManager.h"
#include "Platform.h"
#include "RunFolder.h"
#include "WorldManager.h"

#include <SFML/Graphics/Glyph.hpp>
#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RenderStates.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Graphics/View.hpp>
#include <SFML/System/String.hpp>
#include <SFML/Window/ContextSettings.hpp>
#include <SFML/Window/VideoMode.hpp>
#include <SFML/Window/WindowStyle.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace zv
{

namespace
{

// Shows the image in the taskbar and window switcher. A missing icon is no error: the window
// simply has none (asked first, since the image loader would complain on standard error, and
// would wait for ever on a FIFO).
void setIconFrom(sf::RenderWindow& window, const std::string& path)
{
    ReadOnlyFile file;
    sf::Image icon;
    if (file.open(path) == FileOpenResult::Opened && icon.loadFromFile(path))
    {
        window.setIcon(icon.getSize().x, icon.getSize().y, icon.getPixelsPtr());
    }
}

const sf::Color BACKGROUND_COLOUR = sf::Color::Black;
// The font page keeps a 2 x 2 white square at its top-left corner: sampling its middle gives the
// vertex colour unchanged, so the untextured backgrounds share the glyphs' draw call.
constexpr float WHITE_TEXEL = 1.0f; // texel coordinate, both axes
// SFML's text pads each glyph's quad by one texel on every side.
constexpr float GLYPH_PADDING = 1.0f; // px
// The batch is drawn through a viewport reaching this far from the window's top-left corner in
// every direction: a power of two, so clip space maps onto pixels without rounding, and far enough
// that no quad touching the window is ever clipped.
constexpr float BATCH_REACH_PX = 2048.0f;

struct Corners
{
    float left;
    float top;
    float right;
    float bottom;
};

DisplayManager::ViewMapping mappingOf(const sf::RenderWindow& window)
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
void toPixels(const DisplayManager::ViewMapping& mapping, const sf::Vector2f& translation, const Corners& local,
              float (&pixels)[4])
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
                const Corners& texture)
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

bool isWhitespace(sf::Uint32 code)
{
    return code == U' ' || code == U'\t' || code == U'\n';
}

bool sameVertices(const std::vector<sf::Vertex>& a, const std::vector<sf::Vertex>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(sf::Vertex)) == 0);
}

} // namespace

sf::Color toSfColor(Colour colour)
{
    switch (colour)
    {
    case Colour::Black:
        return sf::Color::Black;
    case Colour::Red:
        return sf::Color::Red;
    case Colour::Green:
        return sf::Color::Green;
    case Colour::Yellow:
        return sf::Color::Yellow;
    case Colour::Blue:
        return sf::Color::Blue;
    case Colour::Magenta:
        return sf::Color::Magenta;
    case Colour::Cyan:
        return sf::Color::Cyan;
    default:
        return sf::Color::White;
    }
}

// Quads rather than a triangle list: Mesa's software rasteriser takes a quad of a long list the
// way it takes a text's or rectangle's own small draw, but rounds the texture filtering of some
// triangles deep in a long triangle list differently.
DisplayManager::DisplayManager() : Manager("DisplayManager") {}

DisplayManager::~DisplayManager() = default;

DisplayManager& DisplayManager::instance()
{
    static DisplayManager manager;
    return manager;
}

int DisplayManager::start()
{
    if (isStarted())
    {
        return 0;
    }
    if (!m_window)
    {
        if (!Platform::current().hasDisplay())
        {
            return -1;
        }
        m_window = std::make_unique<sf::RenderWindow>();
        openWindow();
        Platform::current().releaseDisplay();
    }
    // A window left open by a start() that found no font is kept; only the font is tried again.
    // Only a regular file is handed to the font library, which would wait for ever on a FIFO.
    m_glyphKnown.fill(false);
    const std::string fontPath = RunFolder::current().readPath(FONT_FILE);
    ReadOnlyFile fontFile;
    if (fontFile.open(fontPath) == FileOpenResult::NotRegular || !m_font.loadFromFile(fontPath))
    {
        return -1;
    }
    m_batch.clear();
    m_framesShown = 0;
    m_framesKept = 0;
    m_quadsQueued = 0;
    m_quadsLeftOut = 0;
    setStarted(true);
    return 0;
}

void DisplayManager::stop()
{
    if (m_watchingExposure)
    {
        Platform::current().stopWatchingExposure();
        m_watchingExposure = false;
    }
    m_window.reset();
    m_batch.clear();
    m_mappingValid = false;
    m_clearPending = false;
    m_frameFromBlack = false;
    m_shownValid = false;
    setStarted(false);
}

void DisplayManager::openWindow()
{
    if (m_fullscreen)
    {
        m_window->create(sf::VideoMode::getDesktopMode(), WINDOW_TITLE, sf::Style::Fullscreen, sf::ContextSettings());
    }
    else
    {
        const auto scaled = [this](int32_t size)
        { return static_cast<unsigned int>(std::lround(static_cast<float>(size) * m_windowScale)); };
        m_window->create(sf::VideoMode(scaled(m_windowWidth), scaled(m_windowHeight), 32), WINDOW_TITLE,
                         sf::Style::Titlebar, sf::ContextSettings());
    }
    m_window->setMouseCursorVisible(false);
    m_window->setVerticalSyncEnabled(true);
    setIconFrom(*m_window, RunFolder::current().readPath(ICON_FILE));
    // The new window has the library's defaults again; a started input manager had turned repeat off.
    if (InputManager::instance().isStarted())
    {
        m_window->setKeyRepeatEnabled(false);
    }
    // Unchanged frames are kept on screen only while the window's redraw requests are heard.
    m_watchingExposure = Platform::current().watchExposure(m_window->getSystemHandle());
    m_inkBlockColumns = static_cast<int32_t>((m_window->getSize().x >> INK_BLOCK_SHIFT) + 1);
    m_inkBlockRows = static_cast<int32_t>((m_window->getSize().y >> INK_BLOCK_SHIFT) + 1);
    m_inkBlocks.assign(static_cast<size_t>(m_inkBlockColumns) * static_cast<size_t>(m_inkBlockRows), {});
    m_inkedBlocks.clear();
    // A new window shows nothing yet: the next frame is drawn whole.
    m_shownValid = false;
    fitView();
}

void DisplayManager::fitView()
{
    const float width = static_cast<float>(m_window->getSize().x);
    const float height = static_cast<float>(m_window->getSize().y);
    const float pictureWidth = static_cast<float>(m_windowWidth);
    const float pictureHeight = static_cast<float>(m_windowHeight);
    if (width == pictureWidth && height == pictureHeight)
    {
        // The window's own view: today's picture, untouched.
        m_window->setView(m_window->getDefaultView());
        m_mappingValid = false;
        return;
    }
    // The whole picture at its own proportions, as large as fits, centred between black bars.
    const float fit = std::min(width / pictureWidth, height / pictureHeight);
    const float shownWidth = pictureWidth * fit / width;
    const float shownHeight = pictureHeight * fit / height;
    sf::View view(sf::FloatRect(0.0f, 0.0f, pictureWidth, pictureHeight));
    view.setViewport(sf::FloatRect((1.0f - shownWidth) / 2.0f, (1.0f - shownHeight) / 2.0f, shownWidth, shownHeight));
    m_window->setView(view);
    m_mappingValid = false;
}

Vector DisplayManager::toPicture(int32_t x, int32_t y) const
{
    if (!m_window || (m_window->getSize().x == static_cast<unsigned int>(m_windowWidth) &&
                      m_window->getSize().y == static_cast<unsigned int>(m_windowHeight)))
    {
        return Vector(static_cast<float>(x), static_cast<float>(y));
    }
    const sf::Vector2f point = m_window->mapPixelToCoords(sf::Vector2i(x, y));
    return Vector(point.x, point.y);
}

int DisplayManager::setWindowScale(float scale)
{
    if (!(scale > 0.0f))
    {
        return -1;
    }
    const bool changed = scale != m_windowScale;
    m_windowScale = scale;
    if (m_window && changed && !m_fullscreen)
    {
        flush();
        openWindow();
    }
    return 0;
}

int DisplayManager::setFullscreen(bool fullscreen)
{
    const bool changed = fullscreen != m_fullscreen;
    m_fullscreen = fullscreen;
    if (!m_window)
    {
        return -1;
    }
    if (!changed)
    {
        return 0;
    }
    flush();
    openWindow();
    return 0;
}

void DisplayManager::setSkipping(bool skipping)
{
    m_skipping = skipping;
    m_shownValid = false;
}

void DisplayManager::clear()
{
    if (!m_window)
    {
        return;
    }
    // What an unflushed batch would have drawn is gone with the clear.
    m_batch.clear();
    m_mappingValid = false;
    m_clearPending = true;
    m_flushedInFrame = false;
    m_frameFromBlack = true;
    resetInk();
}

void DisplayManager::resetInk()
{
    for (const int32_t block : m_inkedBlocks)
    {
        m_inkBlocks[static_cast<size_t>(block)].clear();
    }
    m_inkedBlocks.clear();
    m_allInked = false;
}

bool DisplayManager::leaveOut(float (&pixels)[4], bool glyph)
{
    if (!m_skipping || !m_frameFromBlack)
    {
        return false;
    }
    PixelSpan span;
    if (!coveredPixels(pixels, m_window->getSize(), span))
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

float DisplayManager::getCellWidth() const
{
    return static_cast<float>(m_windowWidth) / static_cast<float>(m_columns);
}

float DisplayManager::getCellHeight() const
{
    return static_cast<float>(m_windowHeight) / static_cast<float>(m_rows);
}

sf::Color DisplayManager::getColourValue(Colour colour) const
{
    const auto index = static_cast<int32_t>(colour);
    const ColourValue& value =
        m_palette[index >= 0 && index <= static_cast<int32_t>(Colour::Cyan) ? static_cast<size_t>(index)
                                                                            : static_cast<size_t>(Colour::White)];
    return sf::Color(value.red, value.green, value.blue);
}

unsigned int DisplayManager::getCharacterSize() const
{
    return static_cast<unsigned int>(2.0f * std::min(getCellWidth(), getCellHeight()));
}

int DisplayManager::drawCharacter(const Vector& position, char character, Colour colour)
{
    if (!m_window)
    {
        return -1;
    }
    const Vector& view = WorldManager::instance().getView().getCorner();
    // The window's view stays as it is for a whole frame: read it once per batch.
    if (!m_mappingValid)
    {
        m_mapping = mappingOf(*m_window);
        m_mappingValid = true;
    }
    const ViewMapping& mapping = m_mapping;
    const float cellWidth = getCellWidth();
    const float cellHeight = getCellHeight();
    const float px = (position.x - view.x) * cellWidth;
    const float py = (position.y - view.y) * cellHeight;

    // Background first, so a later character covers what was drawn in its cell before.
    float pixels[4];
    toPixels(mapping, sf::Vector2f(px - cellWidth / 10.0f, py + cellHeight / 5.0f), {0.0f, 0.0f, cellWidth, cellHeight},
             pixels);
    ++m_quadsQueued;
    if (leaveOut(pixels, false))
    {
        ++m_quadsLeftOut;
    }
    else
    {
        appendQuad(m_batch, pixels, BACKGROUND_COLOUR, {WHITE_TEXEL, WHITE_TEXEL, WHITE_TEXEL, WHITE_TEXEL});
    }

    // The glyph's quad relative to the character's position, as SFML's text lays out one bold
    // character: its baseline one character size down, a texel of padding around the glyph.
    // A character's glyph is looked up once: the locale's conversion and the font's table cost
    // more than all the rest of a character. The font's glyphs stay where they are until it is
    // loaded again, which start() does, emptying the table.
    const auto slot = static_cast<unsigned char>(character);
    if (!m_glyphKnown[slot])
    {
        const sf::Uint32 code = sf::String(character)[0];
        m_glyphs[slot] = isWhitespace(code) ? nullptr : &m_font.getGlyph(code, getCharacterSize(), true);
        m_glyphKnown[slot] = true;
    }
    if (m_glyphs[slot] == nullptr)
    {
        return 0;
    }
    const unsigned int size = getCharacterSize();
    const sf::Glyph& glyph = *m_glyphs[slot];
    const float baseline = static_cast<float>(size);
    const Corners local = {0.0f + (glyph.bounds.left - GLYPH_PADDING), baseline + (glyph.bounds.top - GLYPH_PADDING),
                           0.0f + (glyph.bounds.left + glyph.bounds.width + GLYPH_PADDING),
                           baseline + (glyph.bounds.top + glyph.bounds.height + GLYPH_PADDING)};
    const sf::IntRect& rect = glyph.textureRect;
    const Corners texture = {static_cast<float>(rect.left) - GLYPH_PADDING,
                             static_cast<float>(rect.top) - GLYPH_PADDING,
                             static_cast<float>(rect.left + rect.width) + GLYPH_PADDING,
                             static_cast<float>(rect.top + rect.height) + GLYPH_PADDING};
    toPixels(mapping, sf::Vector2f(px, py), local, pixels);
    ++m_quadsQueued;
    if (leaveOut(pixels, true))
    {
        ++m_quadsLeftOut;
    }
    else
    {
        appendQuad(m_batch, pixels, getColourValue(colour), texture);
    }
    return 0;
}

void DisplayManager::flush()
{
    if (m_window && m_clearPending)
    {
        m_window->clear(BACKGROUND_COLOUR);
        m_clearPending = false;
    }
    if (m_window && !m_batch.empty())
    {
        const sf::View windowView = m_window->getView();
        m_window->setView(batchView(*m_window));
        m_window->draw(m_batch.data(), m_batch.size(), sf::Quads,
                       sf::RenderStates(&m_font.getTexture(getCharacterSize())));
        m_window->setView(windowView);
        m_flushedInFrame = true;
    }
    m_batch.clear();
    m_mappingValid = false;
}

void DisplayManager::present()
{
    if (!m_window)
    {
        m_batch.clear();
        return;
    }
    // Heard every frame, so a request made while frames were drawn anyway is not left pending.
    const bool exposed = Platform::current().takeExposure();
    const sf::Texture& page = m_font.getTexture(getCharacterSize());
    const uint64_t pageSize = (uint64_t{page.getSize().x} << 32) | page.getSize().y;
    // Whole: the window holds nothing of this frame yet, and the batch is all of it.
    const bool whole = m_frameFromBlack && m_clearPending && !m_flushedInFrame;
    if (m_skipping && m_watchingExposure && !exposed && whole && m_shownValid && m_shownTexture == &page &&
        m_shownTextureSize == pageSize && sameVertices(m_batch, m_shown))
    {
        m_batch.clear();
        m_clearPending = false;
        m_frameFromBlack = false;
        ++m_framesKept;
        return;
    }
    if (whole)
    {
        m_shown = m_batch;
        m_shownValid = true;
        m_shownTexture = &page;
        m_shownTextureSize = pageSize;
    }
    else
    {
        m_shownValid = false;
    }
    flush();
    m_window->display();
    m_frameFromBlack = false;
    ++m_framesShown;
}

} // namespace zv
