#include "DisplayManager.h"

#include "WorldManager.h"

#include <SFML/Graphics/Glyph.hpp>
#include <SFML/Graphics/RenderStates.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/System/String.hpp>
#include <SFML/Window/ContextSettings.hpp>
#include <SFML/Window/VideoMode.hpp>
#include <SFML/Window/WindowStyle.hpp>

#include <algorithm>

namespace zv
{

namespace
{

const sf::Color BACKGROUND_COLOUR = sf::Color::Black;
// The font page keeps a small white square at its top-left texels, so untextured quads can
// share the glyphs' draw call: sampling its middle gives the vertex colour unchanged.
const sf::Vector2f WHITE_TEXEL(1.0f, 1.0f);

void appendQuad(sf::VertexArray& batch, float left, float top, float right, float bottom, const sf::Color& colour,
                const sf::FloatRect& texture)
{
    const float u1 = texture.left;
    const float v1 = texture.top;
    const float u2 = texture.left + texture.width;
    const float v2 = texture.top + texture.height;
    batch.append(sf::Vertex(sf::Vector2f(left, top), colour, sf::Vector2f(u1, v1)));
    batch.append(sf::Vertex(sf::Vector2f(right, top), colour, sf::Vector2f(u2, v1)));
    batch.append(sf::Vertex(sf::Vector2f(left, bottom), colour, sf::Vector2f(u1, v2)));
    batch.append(sf::Vertex(sf::Vector2f(left, bottom), colour, sf::Vector2f(u1, v2)));
    batch.append(sf::Vertex(sf::Vector2f(right, top), colour, sf::Vector2f(u2, v1)));
    batch.append(sf::Vertex(sf::Vector2f(right, bottom), colour, sf::Vector2f(u2, v2)));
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

DisplayManager::DisplayManager() : Manager("DisplayManager"), m_batch(sf::Triangles) {}

DisplayManager::~DisplayManager() = default;

DisplayManager& DisplayManager::instance()
{
    static DisplayManager manager;
    return manager;
}

int DisplayManager::start()
{
    if (m_window)
    {
        return 0;
    }
    m_window = std::make_unique<sf::RenderWindow>(
        sf::VideoMode(static_cast<unsigned int>(m_windowWidth), static_cast<unsigned int>(m_windowHeight), 32),
        WINDOW_TITLE, sf::Style::Titlebar, sf::ContextSettings());
    m_window->setMouseCursorVisible(false);
    m_window->setVerticalSyncEnabled(true);
    if (!m_font.loadFromFile(FONT_FILE))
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
    setStarted(false);
}

float DisplayManager::getCellWidth() const
{
    return static_cast<float>(m_windowWidth) / static_cast<float>(m_columns);
}

float DisplayManager::getCellHeight() const
{
    return static_cast<float>(m_windowHeight) / static_cast<float>(m_rows);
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
    const float cellWidth = getCellWidth();
    const float cellHeight = getCellHeight();
    const float px = (position.x - view.x) * cellWidth;
    const float py = (position.y - view.y) * cellHeight;

    // Background first, so a later character covers what was drawn in its cell before.
    const float left = px - cellWidth / 10.0f;
    const float top = py + cellHeight / 5.0f;
    appendQuad(m_batch, left, top, left + cellWidth, top + cellHeight, BACKGROUND_COLOUR,
               sf::FloatRect(WHITE_TEXEL, sf::Vector2f(0.0f, 0.0f)));

    // The glyph quad as SFML's text lays out one bold character: baseline one character size
    // below the position, a texel of padding around the glyph's rectangle.
    const sf::Uint32 code = sf::String(character)[0];
    if (isWhitespace(code))
    {
        return 0;
    }
    const unsigned int size = getCharacterSize();
    const sf::Glyph& glyph = m_font.getGlyph(code, size, true);
    const float padding = 1.0f;
    const float baseline = py + static_cast<float>(size);
    const sf::FloatRect texture(static_cast<float>(glyph.textureRect.left) - padding,
                                static_cast<float>(glyph.textureRect.top) - padding,
                                static_cast<float>(glyph.textureRect.width) + 2.0f * padding,
                                static_cast<float>(glyph.textureRect.height) + 2.0f * padding);
    appendQuad(m_batch, px + glyph.bounds.left - padding, baseline + glyph.bounds.top - padding,
               px + glyph.bounds.left + glyph.bounds.width + padding,
               baseline + glyph.bounds.top + glyph.bounds.height + padding, toSfColor(colour), texture);
    return 0;
}

void DisplayManager::flush()
{
    if (m_window && m_batch.getVertexCount() > 0)
    {
        m_window->draw(m_batch, sf::RenderStates(&m_font.getTexture(getCharacterSize())));
    }
    m_batch.clear();
}

} // namespace zv
