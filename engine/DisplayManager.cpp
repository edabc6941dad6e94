// SPDX-License-Identifier: MIT
#include "DisplayManager.h"

#include "InputManager.h"
#include "Platform.h"
#include "RunFolder.h"
#include "WorldManager.h"

#include <SFML/Graphics/Glyph.hpp>
#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Texture.hpp>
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

bool isWhitespace(sf::Uint32 code)
{
    return code == U' ' || code == U'\t' || code == U'\n';
}

template <typename Call> bool sameCall(const Call& a, const Call& b)
{
    return a.x == b.x && a.y == b.y && a.character == b.character && a.colour == b.colour;
}

} // namespace

int32_t DisplayManager::getScreenWidth()
{
    return static_cast<int32_t>(sf::VideoMode::getDesktopMode().width);
}

int32_t DisplayManager::getScreenHeight()
{
    return static_cast<int32_t>(sf::VideoMode::getDesktopMode().height);
}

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
        // The window library makes its first OpenGL context with the window.
        Platform::chooseRasteriserThreads();
        m_window = std::make_unique<sf::RenderWindow>();
        openWindow();
        Platform::current().releaseDisplay();
    }
    // A window left open by a start() that found no font is kept; only the font is tried again.
    // Only a regular file is handed to the font library, which would wait for ever on a FIFO.
    m_glyphKnown.fill(false);
    forgetShown();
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
    m_title = WINDOW_TITLE;
    m_mouseVisible = false;
    m_batch.clear();
    m_clearPending = false;
    m_frameFromBlack = false;
    forgetShown();
    setStarted(false);
}

void DisplayManager::openWindow()
{
    if (m_fullscreen)
    {
        m_window->create(sf::VideoMode::getDesktopMode(), m_title, sf::Style::Fullscreen, sf::ContextSettings());
    }
    else
    {
        const auto scaled = [this](int32_t size)
        { return static_cast<unsigned int>(std::lround(static_cast<float>(size) * m_windowScale)); };
        m_window->create(sf::VideoMode(scaled(m_windowWidth), scaled(m_windowHeight), 32), m_title, sf::Style::Titlebar,
                         sf::ContextSettings());
    }
    m_window->setMouseCursorVisible(m_mouseVisible);
    m_window->setVerticalSyncEnabled(true);
    setIconFrom(*m_window, RunFolder::current().readPath(ICON_FILE));
    // The new window has the library's defaults again; a started input manager had turned repeat off.
    if (InputManager::instance().isStarted())
    {
        m_window->setKeyRepeatEnabled(false);
    }
    // Unchanged frames are kept on screen only while the window's redraw requests are heard.
    m_watchingExposure = Platform::current().watchExposure(m_window->getSystemHandle());
    m_showingParts = canShowParts();
    m_windowViewable = false;
    m_wholeShownViewable = false;
    // A new window shows nothing yet: the next frame is drawn whole.
    m_batch.resize(m_window->getSize());
    forgetShown();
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
        m_batch.forgetView();
        return;
    }
    // The whole picture at its own proportions, as large as fits, centred between black bars.
    const float fit = std::min(width / pictureWidth, height / pictureHeight);
    const float shownWidth = pictureWidth * fit / width;
    const float shownHeight = pictureHeight * fit / height;
    sf::View view(sf::FloatRect(0.0f, 0.0f, pictureWidth, pictureHeight));
    view.setViewport(sf::FloatRect((1.0f - shownWidth) / 2.0f, (1.0f - shownHeight) / 2.0f, shownWidth, shownHeight));
    m_window->setView(view);
    m_batch.forgetView();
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

void DisplayManager::setWindowTitle(const std::string& title)
{
    m_title = title;
    if (m_window)
    {
        m_window->setTitle(m_title);
    }
}

void DisplayManager::setMouseVisible(bool visible)
{
    m_mouseVisible = visible;
    if (m_window)
    {
        m_window->setMouseCursorVisible(m_mouseVisible);
    }
}

void DisplayManager::setSkipping(bool skipping)
{
    m_skipping = skipping;
    forgetShown();
}

void DisplayManager::clear()
{
    if (!m_window)
    {
        return;
    }
    // What an unflushed batch would have drawn is gone with the clear.
    m_batch.clear();
    m_clearPending = true;
    m_flushedInFrame = false;
    m_frameFromBlack = true;
    m_batch.resetInk();
    m_calls.clear();
    m_matching = m_skipping && m_watchingExposure && m_shownCallsValid;
    m_matched = 0;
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
    const DrawCall call{(position.x - view.x) * getCellWidth(), (position.y - view.y) * getCellHeight(), character,
                        getColourValue(colour)};
    if (m_skipping && m_frameFromBlack)
    {
        m_calls.push_back(call);
    }
    if (m_matching)
    {
        // So far the frame on screen, call for call: nothing need be queued unless that ends.
        if (m_matched < m_shownCalls.size() && sameCall(m_shownCalls[m_matched], call))
        {
            ++m_matched;
            return 0;
        }
        catchUp();
    }
    queueCall(call);
    return 0;
}

void DisplayManager::catchUp()
{
    m_matching = false;
    for (size_t i = 0; i < m_matched; ++i)
    {
        queueCall(m_calls[i]);
    }
    m_matched = 0;
}

void DisplayManager::queueCall(const DrawCall& call)
{
    const float cellWidth = getCellWidth();
    const float cellHeight = getCellHeight();
    const float px = call.x;
    const float py = call.y;
    const char character = call.character;

    // Background first, so a later character covers what was drawn in its cell before.
    const bool skipping = m_skipping && m_frameFromBlack;
    ++m_quadsQueued;
    if (m_batch.queue(*m_window, sf::Vector2f(px - cellWidth / 10.0f, py + cellHeight / 5.0f),
                      {0.0f, 0.0f, cellWidth, cellHeight}, BACKGROUND_COLOUR,
                      {WHITE_TEXEL, WHITE_TEXEL, WHITE_TEXEL, WHITE_TEXEL}, false, skipping))
    {
        ++m_quadsLeftOut;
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
        return;
    }
    const unsigned int size = getCharacterSize();
    const sf::Glyph& glyph = *m_glyphs[slot];
    const float baseline = static_cast<float>(size);
    const CharacterBatch::Corners local = {0.0f + (glyph.bounds.left - GLYPH_PADDING),
                                           baseline + (glyph.bounds.top - GLYPH_PADDING),
                                           0.0f + (glyph.bounds.left + glyph.bounds.width + GLYPH_PADDING),
                                           baseline + (glyph.bounds.top + glyph.bounds.height + GLYPH_PADDING)};
    const sf::IntRect& rect = glyph.textureRect;
    const CharacterBatch::Corners texture = {static_cast<float>(rect.left) - GLYPH_PADDING,
                                             static_cast<float>(rect.top) - GLYPH_PADDING,
                                             static_cast<float>(rect.left + rect.width) + GLYPH_PADDING,
                                             static_cast<float>(rect.top + rect.height) + GLYPH_PADDING};
    ++m_quadsQueued;
    if (m_batch.queue(*m_window, sf::Vector2f(px, py), local, call.colour, texture, true, skipping))
    {
        ++m_quadsLeftOut;
    }
}

void DisplayManager::flush()
{
    if (m_matching)
    {
        catchUp();
    }
    if (m_window && m_clearPending)
    {
        m_window->clear(BACKGROUND_COLOUR);
        m_clearPending = false;
    }
    if (m_window && !m_batch.isEmpty())
    {
        m_batch.draw(*m_window, m_font.getTexture(getCharacterSize()));
        m_flushedInFrame = true;
    }
    m_batch.clear();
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
    // What a new window is shown before it is on screen may be lost without a redraw asked for.
    if (m_showingParts && !m_windowViewable)
    {
        m_windowViewable = Platform::current().isWatchedWindowViewable();
    }
    const sf::Texture& page = m_font.getTexture(getCharacterSize());
    // Whole: the window holds nothing of this frame yet, and the batch is all of it.
    const bool whole = m_frameFromBlack && m_clearPending && !m_flushedInFrame;
    const bool keepable = m_skipping && m_watchingExposure && !exposed && whole;
    // Every call the same as the frame on screen's, in the same order: the same quads, so the
    // same frame, found without queuing any.
    if (keepable && m_matching && m_matched == m_shownCalls.size() && m_batch.isShownPage(page))
    {
        m_matching = false;
        m_matched = 0;
        keepFrame();
        return;
    }
    if (m_matching)
    {
        catchUp();
    }
    // The calls of a frame begun black with skipping on are all recorded: those of a whole one
    // become the frame on screen's.
    m_shownCalls.swap(m_calls);
    m_shownCallsValid = keepable || (whole && m_skipping);
    if (keepable && m_batch.isShown(page))
    {
        keepFrame();
        return;
    }
    // A frame that differs in a few places is drawn and shown there only, over the frame on
    // screen the window still holds (one made another size by someone else is drawn whole).
    const bool inParts = keepable && m_showingParts && m_wholeShownViewable &&
                         m_window->getSize() == m_batch.getWindowSize() && m_window->setActive(true) &&
                         m_batch.findChanges(m_changes);
    if (whole)
    {
        m_batch.markShown(page);
    }
    else
    {
        m_batch.forgetShown();
    }
    if (inParts)
    {
        m_batch.drawAreas(*m_window, page, m_changes, BACKGROUND_COLOUR);
        // One copy of the box around them all: whoever reads the window (a screenshot, the
        // server's own drawing) sees this frame whole or the last one, never a mix of the two.
        if (!m_changes.empty())
        {
            const CharacterBatch::Area box = CharacterBatch::enclosing(m_changes);
            const int32_t height = static_cast<int32_t>(m_window->getSize().y);
            Platform::current().showPart(box.left, height - box.top - box.height, box.width, box.height);
        }
        m_clearPending = false;
        ++m_framesShownInParts;
    }
    else
    {
        flush();
        showWhole();
        m_wholeShownViewable = m_windowViewable;
    }
    m_frameFromBlack = false;
    ++m_framesShown;
}

void DisplayManager::showWhole()
{
    if (m_showingParts)
    {
        // Copied, not swapped, so the back buffer goes on holding the frame on screen.
        Platform::current().showPart(0, 0, static_cast<int32_t>(m_window->getSize().x),
                                     static_cast<int32_t>(m_window->getSize().y));
    }
    else
    {
        m_window->display();
    }
}

bool DisplayManager::canShowParts() const
{
    return m_partsAllowed && m_window && m_window->setActive(true) && Platform::current().canShowParts();
}

void DisplayManager::setShowingParts(bool allowed)
{
    m_partsAllowed = allowed;
    m_showingParts = canShowParts();
    // The back buffer holds the frame on screen only while every frame is copied from it.
    forgetShown();
}

bool DisplayManager::keepShownFrame()
{
    if (!m_window || !m_skipping || !m_watchingExposure || !m_shownCallsValid || m_clearPending ||
        !m_batch.isShownPage(m_font.getTexture(getCharacterSize())))
    {
        return false;
    }
    if (Platform::current().takeExposure())
    {
        // The next pass draws whole, exposed or not.
        forgetShown();
        return false;
    }
    ++m_framesKept;
    return true;
}

void DisplayManager::setPalette(const Palette& palette)
{
    m_palette = palette;
    // The calls of the frame on screen hold the old palette's values.
    forgetShown();
}

void DisplayManager::keepFrame()
{
    m_batch.clear();
    m_calls.clear();
    m_clearPending = false;
    m_frameFromBlack = false;
    ++m_framesKept;
}

void DisplayManager::forgetShown()
{
    m_batch.forgetShown();
    m_shownCallsValid = false;
    m_matching = false;
    m_matched = 0;
}

} // namespace zv
