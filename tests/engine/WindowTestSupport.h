// SPDX-License-Identifier: MIT
#pragma once

#include <SFML/Graphics/Image.hpp>

#include <cstdint>
#include <string>

struct _XDisplay;

namespace sf
{
class RenderWindow;
}

namespace zvtest
{

// Why a window test cannot run, or empty when the X display named by DISPLAY answers. Opening a
// window without one would abort the test process, so fixtures check this first.
std::string displayProblem();

// A connection of the test's own to the X display, or null. A busy X server now and then turns a
// connection away, so this asks a few times.
_XDisplay* openXDisplay();

// Starts a virtual X server of the test's own and points DISPLAY at it, for tests that watch
// what the server shows, where no other test's window comes and goes over theirs. The server
// picks its number (-displayfd), so tests running at once never race for one, and it ends with
// the test's process (the window library keeps its connection until exit). Empty, or why not.
std::string startOwnXServer();

// What the window shows now, queued characters included (they are flushed first).
sf::Image captureWindow(sf::RenderWindow& window);

// What the X server shows of the window now: the pixels on screen, not the back buffer. Empty
// when the server cannot be reached.
sf::Image shownOnScreen(sf::RenderWindow& window);

// The pixels that differ between two pictures of the same size; every pixel of the larger
// when their sizes differ.
int32_t countDifferences(const sf::Image& a, const sf::Image& b);

// Keeps two pictures that should have matched as PNG files, <name>-expected.png and
// <name>-actual.png in the test's evidence folder, and says where, for a failure's message.
std::string keepPictures(const sf::Image& expected, const sf::Image& actual, const std::string& name);

} // namespace zvtest
