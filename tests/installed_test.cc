// The installed program, started from an empty folder, finds its font: an
// installation by cmake --install into a fresh prefix, and the Debian
// package unpacked into a fresh folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "driver/font_search.h"
#include "graphics/screen.h"
#include "plot/plot_frame.h"
#include "support/graphics_scene.h"
#include "support/program.h"
#include "support/sixel_decoder.h"
#include "support/text.h"

namespace {

namespace fs = std::filesystem;

int shell(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str());
}

bool haveCommand(const char* name) {
  return shell(std::string("command -v ") + name) == 0;
}

// Opens the plot from the menu at generation 11 at a terminal that answers
// with sixel support, and checks every label's box in the picture against
// the same text drawn with the repository's font file.
void expectPlotWithEveryLabel(const std::string& program) {
  ASSERT_TRUE(fs::exists(program)) << program;
  PtyOptions options;
  options.program = program;
  options.exactOutput = true;
  DecodedSixel shown = sixelPlotOfARun(options, "\033[?62;4;22c");
  ASSERT_EQ(shown.error, "");
  ASSERT_EQ(shown.width, screenWidth);
  ASSERT_EQ(shown.height, screenHeight);

  auto expected = newScreen();
  setVideoMode(*expected, graphicsMode);
  ASSERT_GT(registerFontFile(*expected, VARNIX_SOURCE_DIR "/helvb.fon"), 0);
  ASSERT_GE(setFont(*expected, plotFontOptions), 0);
  setColour(*expected, 9);
  for (const PlotLabel& label : plotLabels) {
    moveTo(*expected, static_cast<std::int16_t>(label.x), static_cast<std::int16_t>(label.y));
    outputText(*expected, label.text);
  }
  for (const PlacedText& text : expected->texts) {
    int drawn = 0, wrong = 0;
    for (int y = text.y; y < text.y + text.height; ++y)
      for (int x = text.x; x < text.x + text.width; ++x) {
        int want = pixelAt(*expected, x, y);
        drawn += want != 0;
        wrong += shown.pixels[static_cast<std::size_t>(y * screenWidth + x)] != want;
      }
    EXPECT_GT(drawn, 0) << text.text;
    EXPECT_EQ(wrong, 0) << text.text;
  }
}

// Every file that the installed README lists (its lines "    bin/...",
// "    share/...") is in the installed tree `root`, and so are the manual
// page and the copyright file.
void expectTheListedFiles(const std::string& root) {
  std::ifstream readme(root + "/share/doc/varnix/README");
  ASSERT_TRUE(readme) << root;
  int listed = 0;
  for (std::string line; std::getline(readme, line);) {
    if (line.rfind("    bin/", 0) != 0 && line.rfind("    share/", 0) != 0) continue;
    std::string path = line.substr(4, line.find(' ', 4) - 4);
    EXPECT_TRUE(fs::exists(root + "/" + path)) << path;
    ++listed;
  }
  EXPECT_GE(listed, 4);
  EXPECT_TRUE(fs::exists(root + "/share/man/man1/varnix.1.gz"));
  EXPECT_TRUE(fs::exists(root + "/share/doc/varnix/copyright"));
}

struct Folder {
  std::string path = makeTemporaryDirectory();
  ~Folder() { fs::remove_all(path); }
};

TEST(InstalledProgram, CmakeInstallIntoAFreshPrefix) {
  Folder prefix;
  ASSERT_EQ(
      shell("'" VARNIX_CMAKE "' --install '" VARNIX_BINARY_DIR "' --prefix '" + prefix.path + "'"),
      0);
  EXPECT_TRUE(fs::exists(prefix.path + "/share/varnix/helvb.fon"));
  expectTheListedFiles(prefix.path);
  expectPlotWithEveryLabel(prefix.path + "/bin/varnix");
}

TEST(InstalledProgram, DebianPackageUnpackedAnywhere) {
  if (!haveCommand("dpkg") || !haveCommand("dpkg-deb") || !fs::exists(VARNIX_CPACK))
    GTEST_SKIP() << "cpack or dpkg is missing: the Debian package is not checked here";
  Folder work;
  ASSERT_EQ(
      shell("'" VARNIX_CPACK "' -G DEB --config '" VARNIX_BINARY_DIR "/CPackConfig.cmake' -B '" +
            work.path + "/package'"),
      0);
  std::string deb;
  for (const fs::directory_entry& entry : fs::directory_iterator(work.path + "/package"))
    if (entry.path().extension() == ".deb") deb = entry.path();
  ASSERT_FALSE(deb.empty());
  EXPECT_EQ(shell("dpkg-deb -f '" + deb + "' Package | grep -qx varnix"), 0);
  EXPECT_EQ(shell("dpkg-deb -f '" + deb + "' Version | grep -qx '" VARNIX_VERSION "'"), 0);
  ASSERT_EQ(shell("dpkg -x '" + deb + "' '" + work.path + "/root'"), 0);
  expectTheListedFiles(work.path + "/root/usr");
  expectPlotWithEveryLabel(work.path + "/root/usr/bin/varnix");
}

}  // namespace
