// Where the plot font is looked for: the working folder, the program's own
// folder, the installed font folder relative to the program's.
#include "driver/font_search.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "graphics/font.h"
#include "support/program.h"

namespace {

namespace fs = std::filesystem;

TEST(FontSearch, CandidatesInOrder) {
  using List = std::vector<std::string>;
  EXPECT_EQ(fontCandidates("helvb.fon", "/opt/v/bin/varnix"),
            (List{"helvb.fon", "/opt/v/bin/helvb.fon", "/opt/v/bin/../share/varnix/helvb.fon"}));
  EXPECT_EQ(fontCandidates("helvb.fon", "build/src/varnix"),
            (List{"helvb.fon", "build/src/helvb.fon", "build/src/../share/varnix/helvb.fon"}));
  // A name with a folder, or a program of unknown place: only the name.
  EXPECT_EQ(fontCandidates("fonts/helvb.fon", "/opt/v/bin/varnix"), (List{"fonts/helvb.fon"}));
  EXPECT_EQ(fontCandidates("helvb.fon", "varnix"), (List{"helvb.fon"}));
}

// A working folder and an installation tree, each with or without a font
// file; the first that exists is the one taken, whatever it holds.
TEST(FontSearch, TheFirstThatExistsIsTaken) {
  struct Case {
    const char* what;
    bool inWorkingFolder, nextToProgram, installed;
    const char* taken;  // relative to the installation tree; "." the working folder's
  };
  const Case cases[] = {
      {"all three", true, true, true, "."},
      {"next to the program and installed", false, true, true, "bin/helvb.fon"},
      {"installed only", false, false, true, "bin/../share/varnix/helvb.fon"},
      {"none: the bare name", false, false, false, "."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string tree = makeTemporaryDirectory(), work = makeTemporaryDirectory();
    fs::create_directories(tree + "/bin");
    fs::create_directories(tree + "/share/varnix");
    // A damaged file where it is found first: it is still the one taken.
    auto place = [](const std::string& path) { std::ofstream(path) << "not a font"; };
    if (c.inWorkingFolder) place(work + "/helvb.fon");
    if (c.nextToProgram) place(tree + "/bin/helvb.fon");
    if (c.installed) place(tree + "/share/varnix/helvb.fon");
    char previous[4096];
    ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(::chdir(work.c_str()), 0);
    std::string found = findFontFile("helvb.fon", tree + "/bin/varnix");
    EXPECT_EQ(found, std::string(c.taken) == "." ? "helvb.fon" : tree + "/" + c.taken);
    EXPECT_TRUE(readFontFile(found.c_str()).empty());
    EXPECT_EQ(::chdir(previous), 0);
    fs::remove_all(tree);
    fs::remove_all(work);
  }
}

}  // namespace
