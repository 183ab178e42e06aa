// A plot's screen as the PNG a kitty-protocol terminal is sent, and the
// chunks; and as the sixel picture, reduced, at full size and enlarged.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "display/kitty_graphics.h"
#include "driver/font_search.h"
#include "graphics/screen.h"
#include "graphics/screen_text.h"
#include "picture/png_encoder.h"
#include "picture/reduced_picture.h"
#include "picture/sixel.h"
#include "plot/plot_layout.h"

namespace {

// A frame with ticks and 60 discs joined by lines, drawn in memory.
std::unique_ptr<GraphicsScreen> plotLikeScreen() {
  auto screen = std::make_unique<GraphicsScreen>();
  setVideoMode(*screen, graphicsMode);
  setColour(*screen, 9);
  moveTo(*screen, 50, 20);
  for (auto [x, y] : {std::pair{610, 20}, {610, 440}, {50, 440}, {50, 20}}) lineTo(*screen, x, y);
  for (int k = 0; k <= 10; ++k) {
    moveTo(*screen, 45, static_cast<std::int16_t>(20 + 42 * k));
    lineTo(*screen, 55, static_cast<std::int16_t>(20 + 42 * k));
  }
  setColour(*screen, 14);
  moveTo(*screen, 59, 230);
  for (int k = 1; k <= 60; ++k) {
    auto x = static_cast<std::int16_t>(50 + 9 * k),
         y = static_cast<std::int16_t>(230 + (k * 37) % 200);
    lineTo(*screen, x, y);
    drawEllipse(*screen, ellipseFilled, static_cast<std::int16_t>(x - 2),
                static_cast<std::int16_t>(y - 2), static_cast<std::int16_t>(x + 2),
                static_cast<std::int16_t>(y + 2));
  }
  // The plot's labels, where the font is found.
  if (registerFontFile(*screen, VARNIX_FONT_FILE) > 0 && setFont(*screen, plotFontOptions) >= 0) {
    setColour(*screen, 9);
    for (int k = 0; k <= 10; ++k) {
      moveTo(*screen, 15, static_cast<std::int16_t>(12 + 42 * k));
      outputText(*screen, "0." + std::to_string(10 - k));
    }
    moveTo(*screen, 270, 448);
    outputText(*screen, "Generation");
  }
  return screen;
}

void encodeScreen(benchmark::State& bench) {
  auto screen = plotLikeScreen();
  IndexedPicture picture = reducePicture(*screen, screenWidth, screenHeight, true);
  std::size_t size = 0;
  for (auto _ : bench) {
    std::string png = encodePng(picture, screen->palette);
    size = png.size();
    benchmark::DoNotOptimize(png.data());
  }
  bench.counters["png_bytes"] = static_cast<double>(size);
}
BENCHMARK(encodeScreen)->Unit(benchmark::kMillisecond);

void sendPicture(benchmark::State& bench) {
  auto screen = plotLikeScreen();
  std::string png =
      encodePng(reducePicture(*screen, screenWidth, screenHeight, true), screen->palette);
  for (auto _ : bench) {
    std::string sent = kittyPictureBytes(png, {61, 23}, true);
    benchmark::DoNotOptimize(sent.data());
  }
}
BENCHMARK(sendPicture)->Unit(benchmark::kMicrosecond);

// The sixel picture for a window of `range(0)` pixels across (4:3): reduced
// with its labels drawn again at the font's size, the screen itself, or the
// screen enlarged by a whole factor.
void sixelPicture(benchmark::State& bench) {
  auto screen = plotLikeScreen();
  const int width = static_cast<int>(bench.range(0)), height = width * 3 / 4;
  std::size_t size = 0;
  for (auto _ : bench) {
    std::string sixel =
        width <= screenWidth
            ? encodeSixel(reduceKeepingTexts(*screen, width, height), screen->palette)
            : encodeSixel(reduceKeepingTexts(*screen, screenWidth, screenHeight), screen->palette,
                          width / screenWidth);
    size = sixel.size();
    benchmark::DoNotOptimize(sixel.data());
  }
  bench.counters["sixel_bytes"] = static_cast<double>(size);
}
BENCHMARK(sixelPicture)
    ->Arg(360)
    ->Arg(540)
    ->Arg(640)
    ->Arg(1280)
    ->Arg(2560)
    ->Unit(benchmark::kMillisecond);

}  // namespace
