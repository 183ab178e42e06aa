// The runs picture for the web page: the page keeps the runs the program
// hands over and asks a second instance of the program, one that runs no
// dialogue, for their picture, so that the page saves and shows the same
// PNG file that tools/runs_png makes.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "driver/font_search.h"
#include "driver/runs_view.h"
#include "plot/plot_layout.h"

namespace {

// The page's runs, one after the other as 32-bit floats: outcome (0 limit,
// 1 fixation, 2 loss, 3 extinct), last generation, q, N, W0, W1, W2, F, the
// number of values, then the values. Integers are exact as floats there.
std::vector<KeptRun> runsOf(const float* data, int words) {
  std::vector<KeptRun> runs;
  constexpr int header = 9;
  for (int at = 0; at + header <= words;) {
    const float* r = data + at;
    const auto n = static_cast<int>(r[8]);
    if (n < 0 || at + header + n > words) break;
    runs.push_back({static_cast<EndedRunOutcome>(static_cast<int>(r[0])), static_cast<int>(r[1]),
                    r[2], static_cast<int>(r[3]), r[4], r[5], r[6], r[7],
                    std::vector<Real>(r + header, r + header + n)});
    at += header + n;
  }
  return runs;
}

}  // namespace

// The PNG file in memory from malloc, which the page frees; its length in *length.
extern "C" __attribute__((used, visibility("default"))) unsigned char* varnixRunsPicture(
    const float* data, int words, int* length) {
  auto screen = std::make_unique<GraphicsScreen>();
  registerFontFile(*screen, plotFontFile);
  const std::string png = runsPicturePng(*screen, runsOf(data, words));
  auto* bytes = static_cast<unsigned char*>(std::malloc(png.size()));
  if (bytes == nullptr) return nullptr;
  std::memcpy(bytes, png.data(), png.size());
  *length = static_cast<int>(png.size());
  return bytes;
}
