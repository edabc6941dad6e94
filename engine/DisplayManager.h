// SPDX-License-Identifier: MIT
#pragma once

#include "CharacterBatch.h"
#include "Colour.h"
#include "Manager.h"
#include "Vector.h"

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Glyph.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sf
{
class RenderWindow;
}

namespace zv
{

inline constexpr int32_t WINDOW_WIDTH_PX = 1024;
inline constexpr int32_t WINDOW_HEIGHT_PX = 768;
inline constexpr int32_t WINDOW_COLUMNS = 80;
inline constexpr int32_t WINDOW_ROWS = 24;
inline constexpr char FONT_FILE[] = "zv-font.ttf";
// The window's icon for the taskbar and window switcher; without it the window has none.
inline constexpr char ICON_FILE[] = "zv-icon.png";
inline constexpr char WINDOW_TITLE[] = "Zorvane";

// Owns the window and draws the 80 x 24 grid of coloured characters, scrolled by the view.
class DisplayManager : public Manager
{
public:
    static DisplayManager& instance();
    ~DisplayManager() override;

    // Opens the window and loads the font; -1 when the font cannot be loaded (the window stays, and
    // a later start() tries the font again).
    int start() override;
    // Closes and destroys the window; the font stays loaded.
    void stop() override;

    // Starts a frame that begins black: the window is cleared at the next flush() or present().
    // Until present(), only the display may draw into the window, so that it knows what each
    // part of the picture holds.
    void clear();
    // One character at a world cell over a black cell; -1 when there is no window. The character
    // is queued and reaches the window at flush(), looking exactly as if drawn on its own now.
    // In a frame begun by clear(), what cannot change a pixel is left out: a cell's background
    // where nothing drawn before it in the frame can show, and quads wholly outside the window.
    int drawCharacter(const Vector& position, char character, Colour colour);
    // Draws everything drawCharacter queued since the last flush, in call order, in one draw call.
    void flush();
    // Draws what is queued and shows the frame. A frame begun by clear() and queued whole that
    // would be pixel for pixel the frame on screen is not drawn again, unless the window system
    // has asked for the window to be redrawn (an exposed window) or that cannot be watched. While
    // a frame's drawCharacter calls are those of the frame on screen, in order, nothing is queued
    // for them: such a frame is known to be the same without being built.
    void present();
    // For a pass whose caller knows that every character it would draw is the same as in the
    // frame on screen: keeps that frame, drawing and queuing nothing, and returns true. False,
    // keeping nothing, when the frame on screen is not known whole, was drawn with skipping off,
    // or the window system has asked for a redraw (or cannot be heard): the pass then draws.
    bool keepShownFrame();

    // Whether drawing leaves out what cannot change a pixel (on by default); off, every quad is
    // drawn and every frame shown, the reference the skipping must match pixel for pixel.
    void setSkipping(bool skipping);
    bool isSkipping() const { return m_skipping; }
    // Whether a frame that differs from the one on screen in a few places may be drawn and shown
    // only there (on by default): done on a software rasteriser that can show a window a part at
    // a time, where the window then keeps its picture between frames; nothing but the display
    // may draw into the window then. Off, or elsewhere, every drawn frame is drawn whole.
    void setShowingParts(bool allowed);
    bool isShowingParts() const { return m_showingParts; }
    // Of the frames shown, those drawn and shown only where they changed.
    int64_t getFramesShownInParts() const { return m_framesShownInParts; }
    // Frames present() has shown and left as they were, since start().
    int64_t getFramesShown() const { return m_framesShown; }
    int64_t getFramesKept() const { return m_framesKept; }
    // Quads (backgrounds and glyphs) queued and left out since start().
    int64_t getQuadsQueued() const { return m_quadsQueued; }
    int64_t getQuadsLeftOut() const { return m_quadsLeftOut; }

    // Null while not started. Outside the engine, ask the queries below instead.
    sf::RenderWindow* getWindow() const { return m_window.get(); }
    // Whether a window is open (start() made one and stop() has not closed it).
    bool hasWindow() const { return m_window != nullptr; }
    // The title bar's text and whether the mouse pointer shows over the window, at once for an
    // open window and for every window remade by a new scale or fullscreen; stop() goes back to
    // WINDOW_TITLE and a hidden pointer.
    void setWindowTitle(const std::string& title);
    void setMouseVisible(bool visible);
    // Empty until start() has loaded it; tests draw the reference picture with it.
    const sf::Font& getFont() const { return m_font; }
    int32_t getWindowWidth() const { return m_windowWidth; }
    int32_t getWindowHeight() const { return m_windowHeight; }
    int32_t getColumns() const { return m_columns; }
    int32_t getRows() const { return m_rows; }
    float getCellWidth() const;  // px
    float getCellHeight() const; // px
    // 2 × the smaller cell side, truncated: 25 at the fixed sizes.
    unsigned int getCharacterSize() const;

    // Makes the window this many times 1024 x 768, the picture scaled to fill it, for screens of
    // many pixels per inch: at once for an open window (the same sf::RenderWindow, remade),
    // else when start() makes it. -1, changing nothing, for a scale of 0 or less.
    int setWindowScale(float scale);
    float getWindowScale() const { return m_windowScale; }
    // The desktop's size, in its pixels, which a window must fit in.
    static int32_t getScreenWidth();
    static int32_t getScreenHeight();
    // Fullscreen fills the desktop with the picture at its own proportions, centred between black
    // bars; windowed goes back to the scaled window. Remakes the window when there is one (the
    // same sf::RenderWindow, so pointers to it stay good) and returns 0; without one the choice
    // is kept for start() and -1 returned.
    int setFullscreen(bool fullscreen);
    bool isFullscreen() const { return m_fullscreen; }
    // A point of the window, in its pixels, as a point of the 1024 x 768 picture: the same
    // numbers in the default window; scaled and shifted past the bars in a scaled or fullscreen
    // one. Unchanged without a window.
    Vector toPicture(int32_t x, int32_t y) const;

    // The screen values the eight colours are drawn in; DEFAULT_PALETTE unless set.
    void setPalette(const Palette& palette);
    const Palette& getPalette() const { return m_palette; }
    // The palette's value for a colour: White's for any value outside 0 to 6.
    sf::Color getColourValue(Colour colour) const;

private:
    // One drawCharacter call as the batch takes it: the cell's pixel corner with the view taken
    // off, the character and its colour's value.
    struct DrawCall
    {
        float x = 0.0f; // px
        float y = 0.0f; // px
        char character = ' ';
        sf::Color colour;
    };

    DisplayManager();
    void openWindow();
    // Queues the background and glyph quads of one call.
    void queueCall(const DrawCall& call);
    // Queues the calls matched so far against the frame on screen, which were not, and stops
    // matching.
    void catchUp();
    // The frame on screen stays: nothing is drawn or shown.
    void keepFrame();
    // The frame on screen is no longer known, so the next one is drawn whole.
    void forgetShown();
    // Shows the 1024 x 768 picture whole in the middle of a window of any size.
    void fitView();
    // Shows the back buffer whole in the window.
    void showWhole();
    // Whether frames may be shown in parts now: allowed, and the window's rasteriser can.
    bool canShowParts() const;

    sf::Font m_font;
    std::unique_ptr<sf::RenderWindow> m_window;
    int32_t m_windowWidth = WINDOW_WIDTH_PX;   // px
    int32_t m_windowHeight = WINDOW_HEIGHT_PX; // px
    int32_t m_columns = WINDOW_COLUMNS;        // cells
    int32_t m_rows = WINDOW_ROWS;              // cells
    CharacterBatch m_batch;                    // the frame's quads, and the frame on screen
    // The calls of this frame, and of the frame on screen, while frames begun black are skipped.
    // While this frame's calls are those of the frame on screen, they are only counted; the
    // first that differs queues them all.
    std::vector<DrawCall> m_calls;
    std::vector<DrawCall> m_shownCalls;
    bool m_shownCallsValid = false;
    bool m_matching = false;
    size_t m_matched = 0; // calls, the first of m_calls, matched and not queued
    Palette m_palette = DEFAULT_PALETTE;
    float m_windowScale = 1.0f; // window pixels per picture pixel, when windowed
    bool m_fullscreen = false;
    std::string m_title = WINDOW_TITLE;
    bool m_mouseVisible = false;
    bool m_skipping = true;
    bool m_clearPending = false;                  // clear() was called and the window not yet cleared
    bool m_frameFromBlack = false;                // the frame began with clear(): the ink map tells what it holds
    bool m_flushedInFrame = false;                // part of the frame already reached the window
    std::array<const sf::Glyph*, 256> m_glyphs{}; // by character; null for blanks; the font's own
    std::array<bool, 256> m_glyphKnown{};
    bool m_watchingExposure = false;
    bool m_partsAllowed = true;
    bool m_showingParts = false;       // the window can, and its back buffer holds the frame on screen
    bool m_windowViewable = false;     // the window is on screen: what is copied to it stays
    bool m_wholeShownViewable = false; // a whole frame was shown since, so parts may follow
    std::vector<CharacterBatch::Area> m_changes;
    int64_t m_framesShownInParts = 0;
    int64_t m_framesShown = 0;
    int64_t m_framesKept = 0;
    int64_t m_quadsQueued = 0;
    int64_t m_quadsLeftOut = 0;
};

// The SFML colour a character of that colour is drawn in with the default palette: white for any
// value outside 0 to 6.
sf::Color toSfColor(Colour colour);

} // namespace zv
