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
#include <SFML/Graphics/View.hpp>
#include <SFML/System/String.hpp>
#include <SFML/Window/ContextSettings.hpp>
#include <SFML/Window/VideoMode.hpp>
#include <SFML/Window/WindowStyle.hpp>

#include <algorithm>
#include <cmath>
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

// Queues the quad with corners `local` of a shape drawn with `translation`, corner by corner in
// the order top-left, top-right, bottom-right, bottom-left.
void appendQuad(sf::VertexArray& batch, const DisplayManager::ViewMapping& mapping, const sf::Vector2f& translation,
                const Corners& local, const sf::Color& colour, const Corners& texture)
{
    const auto pixelX = [&](float x) {
        return toPixel(mapping.scaleX, mapping.offsetX, mapping.viewportScaleX, mapping.viewportOffsetX, translation.x,
                       x);
    };
    const auto pixelY = [&](float y) {
        return toPixel(mapping.scaleY, mapping.offsetY, mapping.viewportScaleY, mapping.viewportOffsetY, translation.y,
                       y);
    };
    // Divided by a power of two, so exact: the batch view multiplies it back.
    const float left = pixelX(local.left) / BATCH_REACH_PX;
    const float right = pixelX(local.right) / BATCH_REACH_PX;
    const float top = -pixelY(local.top) / BATCH_REACH_PX;
    const float bottom = -pixelY(local.bottom) / BATCH_REACH_PX;
    batch.append(sf::Vertex(sf::Vector2f(left, top), colour, sf::Vector2f(texture.left, texture.top)));
    batch.append(sf::Vertex(sf::Vector2f(right, top), colour, sf::Vector2f(texture.right, texture.top)));
    batch.append(sf::Vertex(sf::Vector2f(right, bottom), colour, sf::Vector2f(texture.right, texture.bottom)));
    batch.append(sf::Vertex(sf::Vector2f(left, bottom), colour, sf::Vector2f(texture.left, texture.bottom)));
}

bool isWhitespace(sf::Uint32 code)
{
    return code == U' ' || code == U'\t' || code == U'\n';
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
DisplayManager::DisplayManager() : Manager("DisplayManager"), m_batch(sf::Quads) {}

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
    const std::string fontPath = RunFolder::current().readPath(FONT_FILE);
    ReadOnlyFile fontFile;
    if (fontFile.open(fontPath) == FileOpenResult::NotRegular || !m_font.loadFromFile(fontPath))
    {
        return -1;
    }
    m_batch.clear();
    setStarted(true);
    return 0;
}

void DisplayManager::stop()
{
    m_window.reset();
    m_batch.clear();
    m_mappingValid = false;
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
    appendQuad(m_batch, mapping, sf::Vector2f(px - cellWidth / 10.0f, py + cellHeight / 5.0f),
               {0.0f, 0.0f, cellWidth, cellHeight}, BACKGROUND_COLOUR,
               {WHITE_TEXEL, WHITE_TEXEL, WHITE_TEXEL, WHITE_TEXEL});

    // The glyph's quad relative to the character's position, as SFML's text lays out one bold
    // character: its baseline one character size down, a texel of padding around the glyph.
    const sf::Uint32 code = sf::String(character)[0];
    if (isWhitespace(code))
    {
        return 0;
    }
    const unsigned int size = getCharacterSize();
    const sf::Glyph& glyph = m_font.getGlyph(code, size, true);
    const float baseline = static_cast<float>(size);
    const Corners local = {0.0f + (glyph.bounds.left - GLYPH_PADDING), baseline + (glyph.bounds.top - GLYPH_PADDING),
                           0.0f + (glyph.bounds.left + glyph.bounds.width + GLYPH_PADDING),
                           baseline + (glyph.bounds.top + glyph.bounds.height + GLYPH_PADDING)};
    const sf::IntRect& rect = glyph.textureRect;
    const Corners texture = {static_cast<float>(rect.left) - GLYPH_PADDING,
                             static_cast<float>(rect.top) - GLYPH_PADDING,
                             static_cast<float>(rect.left + rect.width) + GLYPH_PADDING,
                             static_cast<float>(rect.top + rect.height) + GLYPH_PADDING};
    appendQuad(m_batch, mapping, sf::Vector2f(px, py), local, getColourValue(colour), texture);
    return 0;
}

void DisplayManager::flush()
{
    if (m_window && m_batch.getVertexCount() > 0)
    {
        const sf::View windowView = m_window->getView();
        m_window->setView(batchView(*m_window));
        m_window->draw(m_batch, sf::RenderStates(&m_font.getTexture(getCharacterSize())));
        m_window->setView(windowView);
    }
    m_batch.clear();
    m_mappingValid = false;
}

} // namespace zv
