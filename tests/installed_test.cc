// The installed program, started from an empty folder, finds its font: an
// installation by cmake --install into a fresh prefix, and the Debian
// package unpacked into a fresh folder. Uninstalling takes back what the
// installation put in place; the installation tells where the program and
// its manual went when the shell or man would not find them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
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

// What `command` writes on its standard output and standard error.
std::string outputOf(const std::string& command) {
  std::string output;
  if (FILE* pipe = ::popen((command + " 2>&1").c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    ::pclose(pipe);
  }
  return output;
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

// Every file and folder under `root`, by its path from there.
std::set<std::string> treeOf(const std::string& root) {
  std::set<std::string> tree;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
    tree.insert(fs::relative(entry.path(), root).string());
  return tree;
}

// Uninstalling removes the installation's files and the folders it leaves
// empty, but neither what others put beside them nor the prefix itself;
// staged under DESTDIR, from under DESTDIR, as cmake --install put them.
// Once nothing is left to remove, it says so.
TEST(InstalledProgram, UninstallLeavesThePrefixAsItWas) {
  const std::set<std::string> fresh;
  const std::set<std::string> shared = {"bin", "bin/other", "share", "share/man", "share/man/man1",
                                        "share/man/man1/other.1", "share/varnix-notes"};
  struct Case {
    const char* what;
    std::set<std::string> before;
    bool staged;  // under DESTDIR, with the prefix /usr/local
  } cases[] = {{"a fresh prefix", fresh, false},
               {"a prefix shared with others", shared, false},
               {"staged under DESTDIR", fresh, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Folder folder;
    std::string prefix = c.staged ? "/usr/local" : folder.path;
    std::string root = c.staged ? folder.path + prefix : prefix;
    std::string environment = c.staged ? "DESTDIR='" + folder.path + "' " : "";
    for (const std::string& path : c.before) {
      if (path.find("other") != std::string::npos)
        std::ofstream(root + "/" + path) << "not ours\n";
      else
        fs::create_directories(root + "/" + path);
    }
    ASSERT_EQ(shell(environment + "'" VARNIX_CMAKE "' --install '" VARNIX_BINARY_DIR "' --prefix '" +
                    prefix + "'"),
              0);
    ASSERT_TRUE(fs::exists(root + "/bin/varnix"));
    const std::string uninstall = environment + "'" VARNIX_CMAKE "' -DBUILD='" VARNIX_BINARY_DIR
                                  "' -DPREFIX='" + prefix + "' -P '" VARNIX_SOURCE_DIR
                                  "/cmake/uninstall.cmake'";
    std::string removed = outputOf(uninstall);
    EXPECT_NE(removed.find("-- Removed: " + root + "/bin/varnix\n"), std::string::npos) << removed;
    std::set<std::string> after = c.before;
    if (c.staged) after = {"usr", "usr/local"};  // the prefix stays
    EXPECT_EQ(treeOf(c.staged ? folder.path : root), after);
    EXPECT_EQ(outputOf(uninstall),
              "Nothing to remove: no file of Varnix is installed in " + root + ".\n");
  }
}

// The notice after an installation into /opt/v: what it says for each PATH
// and MANPATH (unset where absent). man finds the manual from PATH, in
// ../share/man beside the program's folder, while MANPATH is unset, empty
// or has an empty entry.
TEST(InstalledProgram, InstallationTellsWhatTheShellWouldNotFind) {
  const std::string program =
      "The program is /opt/v/bin/varnix, and /opt/v/bin is not on PATH: start it by that path, "
      "or put the folder on PATH (export PATH=\"/opt/v/bin:$PATH\").\n";
  const std::string manual =
      "The manual page is /opt/v/share/man/man1/varnix.1.gz, where man does not look: read it "
      "with man /opt/v/share/man/man1/varnix.1.gz, or put /opt/v/share/man on MANPATH.\n";
  struct Case {
    const char* path;
    const char* manpath;  // nullptr: unset
    std::string notice;
    bool staged = false;  // installed under DESTDIR=/stage: told of without it
  } cases[] = {
      {"/usr/bin:/opt/v/bin", nullptr, ""},
      {"/opt/v/bin/:/usr/bin", "", ""},
      {"/usr/bin:/opt/v/bin", ":/usr/share/man", ""},
      {"/usr/bin", nullptr, program + manual},
      {"/usr/bin:/opt/v/binaries", "/opt/v/share/man", program},
      {"/opt/v/bin", "/usr/share/man", manual},
      {"/usr/bin", "/usr/share/man:/opt/v/share/man/", program},
      {"/usr/bin:/opt/v/bin", nullptr, "", true},
      {"/usr/bin", nullptr, program + manual, true},
  };
  Folder build;
  for (const Case& c : cases) {
    const std::string stage = c.staged ? "/stage" : "";
    std::ofstream(build.path + "/install_manifest.txt")
        << stage << "/opt/v/bin/varnix\n" << stage << "/opt/v/share/varnix/helvb.fon\n" << stage
        << "/opt/v/share/man/man1/varnix.1.gz\n" << stage << "/opt/v/share/doc/varnix/README\n";
    std::string environment = (c.manpath ? std::string("env MANPATH='") + c.manpath + "'"
                                         : std::string("env -u MANPATH")) +
                              " PATH='" + c.path + "'" + (c.staged ? " DESTDIR=/stage" : "");
    EXPECT_EQ(outputOf(environment + " '" VARNIX_CMAKE "' -DMANIFEST='" + build.path +
                       "/install_manifest.txt' -P '" VARNIX_SOURCE_DIR
                       "/cmake/install_notice.cmake'"),
              c.notice)
        << "PATH=" << c.path << " MANPATH=" << (c.manpath ? c.manpath : "(unset)") << " " << stage;
  }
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
