// Where the plot font is looked for: the working folder, the program's own
// folder, the installed font folder relative to the program's.
#include "driver/font_search.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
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

// What stands at a place where the font is looked for.
enum class Kind { Nothing, File, Fifo, Folder, Device };

void place(Kind kind, const std::string& path) {
  switch (kind) {
    case Kind::Nothing:
      break;
    case Kind::File:  // a damaged file: where it is found first it is still the one taken
      std::ofstream(path) << "not a font";
      break;
    case Kind::Fifo:
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
      break;
    case Kind::Folder:
      fs::create_directory(path);
      break;
    case Kind::Device:
      ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0);
      break;
  }
}

// A working folder and an installation tree, each with or without a font
// file; the first regular file is the one taken, whatever it holds. A FIFO,
// a device or a folder of the name is passed over (and a FIFO's open would
// wait here for ever).
TEST(FontSearch, TheFirstRegularFileIsTaken) {
  struct Case {
    const char* what;
    Kind inWorkingFolder, nextToProgram, installed;
    const char* taken;  // relative to the installation tree; "." the working folder's
  };
  using enum Kind;
  const Case cases[] = {
      {"all three", File, File, File, "."},
      {"next to the program and installed", Nothing, File, File, "bin/helvb.fon"},
      {"installed only", Nothing, Nothing, File, "bin/../share/varnix/helvb.fon"},
      {"none: the bare name", Nothing, Nothing, Nothing, "."},
      {"a FIFO in the working folder", Fifo, File, File, "bin/helvb.fon"},
      {"a folder in the working folder", Folder, Nothing, File, "bin/../share/varnix/helvb.fon"},
      {"a device in the working folder", Device, File, Nothing, "bin/helvb.fon"},
      {"a FIFO next to the program", Nothing, Fifo, File, "bin/../share/varnix/helvb.fon"},
      {"a FIFO everywhere: the bare name", Fifo, Fifo, Fifo, "."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string tree = makeTemporaryDirectory(), work = makeTemporaryDirectory();
    fs::create_directories(tree + "/bin");
    fs::create_directories(tree + "/share/varnix");
    place(c.inWorkingFolder, work + "/helvb.fon");
    place(c.nextToProgram, tree + "/bin/helvb.fon");
    place(c.installed, tree + "/share/varnix/helvb.fon");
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
