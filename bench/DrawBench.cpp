// SPDX-License-Identifier: MIT
// One full 80 x 24 screen of characters per frame, drawn through the display's batch and, for
// comparison, as a rectangle and a text per character. Run from the run folder (the font is read
// from the working directory) under an X server, e.g.
//   cd build/run && xvfb-run -a -s "-screen 0 1280x1024x24" ../bench/draw_bench
//       --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include "DisplayManager.h"
#include "WorldManager.h"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Text.hpp>
#include <SFML/OpenGL.hpp>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{

struct Cell
{
    zv::Vector position;
    char character;
    zv::Colour colour;
};

Cell cellAt(int32_t index)
{
    return {zv::Vector(static_cast<float>(index % zv::WINDOW_COLUMNS), static_cast<float>(index / zv::WINDOW_COLUMNS)),
            static_cast<char>('!' + index % 94), static_cast<zv::Colour>(index % 8)};
}

constexpr int32_t CELLS = zv::WINDOW_COLUMNS * zv::WINDOW_ROWS;

// Null, with the reason in the benchmark's error, when there is no X display or no font.
sf::RenderWindow* openWindow(benchmark::State& state)
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
    {
        state.SkipWithError("DISPLAY is not set: run under xvfb-run");
        return nullptr;
    }
    static const bool started = []
    {
        zv::WorldManager::instance().setView(zv::Box(zv::Vector(0.0f, 0.0f), 80.0f, 24.0f));
        return zv::DisplayManager::instance().start() == 0;
    }();
    if (!started)
    {
        state.SkipWithError("zv-font.ttf is not in the working directory: run from the run folder");
        return nullptr;
    }
    return zv::DisplayManager::instance().getWindow();
}

// The frame counts as drawn once the GPU has finished it.
void finish()
{
    glFinish();
}

void batchedScreen(benchmark::State& state)
{
    sf::RenderWindow* window = openWindow(state);
    if (window == nullptr)
    {
        return;
    }
    zv::DisplayManager& display = zv::DisplayManager::instance();
    for (auto _ : state)
    {
        window->clear(sf::Color::Black);
        for (int32_t i = 0; i < CELLS; ++i)
        {
            const Cell cell = cellAt(i);
            display.drawCharacter(cell.position, cell.character, cell.colour);
        }
        display.flush();
        finish();
    }
    state.SetItemsProcessed(state.iterations() * CELLS);
}

void plainScreen(benchmark::State& state)
{
    sf::RenderWindow* window = openWindow(state);
    if (window == nullptr)
    {
        return;
    }
    const zv::DisplayManager& display = zv::DisplayManager::instance();
    const float cellWidth = display.getCellWidth();
    const float cellHeight = display.getCellHeight();
    sf::RectangleShape rectangle;
    sf::Text text;
    for (auto _ : state)
    {
        window->clear(sf::Color::Black);
        for (int32_t i = 0; i < CELLS; ++i)
        {
            const Cell cell = cellAt(i);
            const float px = cell.position.x * cellWidth;
            const float py = cell.position.y * cellHeight;
            rectangle.setSize(sf::Vector2f(cellWidth, cellHeight));
            rectangle.setFillColor(sf::Color::Black);
            rectangle.setPosition(px - cellWidth / 10.0f, py + cellHeight / 5.0f);
            window->draw(rectangle);
            text.setFont(display.getFont());
            text.setString(sf::String(cell.character));
            text.setStyle(sf::Text::Bold);
            text.setCharacterSize(display.getCharacterSize());
            text.setFillColor(zv::toSfColor(cell.colour));
            text.setPosition(px, py);
            window->draw(text);
        }
        finish();
    }
    state.SetItemsProcessed(state.iterations() * CELLS);
}

BENCHMARK(plainScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(batchedScreen)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
