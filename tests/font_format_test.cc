// Raster fonts read from .FNT and .FON images built in memory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "driver/font_search.h"
#include "graphics/font.h"
#include "support/font_images.h"
#include "support/program.h"

namespace {

using Rows = std::vector<std::string>;

// Builds a small three-glyph font, changes one property or a few, turns it into bytes and compares
// what the reader returns, with glyph pixels shown as rows of '#' and '.'. The fixture's parameter
// is the version word, 0x200 or 0x300, so each TEST_P body runs once for either format. Later
// tests wrap such images in a container, and the last ones go through paths on disk, where the
// kind of file decides whether anything is read. An unusable font shows up as a missing entry in
// the returned vector.
class FntVersion : public testing::TestWithParam<unsigned> {};

TEST_P(FntVersion, BareFontGivesItsMetricsAndGlyphs) {
  const std::vector<RasterFont> fonts = readFonts(fntImage(smallFont(GetParam())));
  // Fatal on purpose: an EXPECT would carry on and index an empty vector below.
  ASSERT_EQ(fonts.size(), 1u);
  const RasterFont& font = fonts[0];
  EXPECT_EQ(font.face, "Tiny");
  EXPECT_EQ(font.pixelHeight, 3);
  EXPECT_EQ(font.averageWidth, 2);
  EXPECT_EQ(font.firstChar, 'a');
  EXPECT_EQ(font.lastChar, 'c');
  // An index counted from firstChar, not a character code: 1 stands for 'b'.
  EXPECT_EQ(font.defaultChar, 1);
  EXPECT_EQ(font.glyphWidths, (std::vector<int>{3, 10, 1}));
  // The 10-pixel glyph spans two strips: the second strip's pixels must land
  // at x = 8 and 9 of each row, not in the next row.
  EXPECT_EQ(glyphRows(font, 0), (Rows{"#.#", ".#.", "#.#"}));
  EXPECT_EQ(glyphRows(font, 1), (Rows{"#........#", ".#......#.", "##########"}));
  EXPECT_EQ(glyphRows(font, 2), (Rows{"#", ".", "#"}));
  EXPECT_TRUE(wellFormed(font));
}

TEST_P(FntVersion, StripsAreColumnsOfRowsWithTheHighBitLeftmost) {
  TestFont font = smallFont(GetParam());
  // Rows come from pairing bytes across strips. Row 0 is 0x80 then 0x40, giving pixels 0 and 9;
  // row 1 is 0x01 then 0xC0, giving pixels 7, 8 and 9.
  font.height = 2;
  // Strip 0 then strip 1, each two rows from the top.
  font.glyphs = {{10, {}, {0x80, 0x01, 0x40, 0xC0}}};
  const std::vector<RasterFont> fonts = readFonts(fntImage(font));
  ASSERT_EQ(fonts.size(), 1u);
  EXPECT_EQ(glyphRows(fonts[0], 0), (Rows{"#........#", ".......###"}));
}

TEST_P(FntVersion, VectorFontsAreNotRegistered) {
  TestFont font = smallFont(GetParam());
  font.type = 1;
  EXPECT_TRUE(readFonts(fntImage(font)).empty());
}

TEST_P(FntVersion, DefaultCharacterOutsideTheFontFallsBackToTheFirstGlyph) {
  TestFont font = smallFont(GetParam());
  font.defaultChar = 3;  // one past 'c'
  const std::vector<RasterFont> fonts = readFonts(fntImage(font));
  ASSERT_EQ(fonts.size(), 1u);
  EXPECT_EQ(fonts[0].defaultChar, 0);
}

INSTANTIATE_TEST_SUITE_P(Versions, FntVersion, testing::Values(0x200u, 0x300u),
                         [](const auto& info) { return info.param == 0x300 ? "v3" : "v2"; });

TEST(Fnt, ColourFontsOfVersionThreeAreNotRegistered) {
  TestFont font = smallFont(0x300);
  font.flags = 0x0022;  // 16 colours
  EXPECT_TRUE(readFonts(fntImage(font)).empty());
}

TEST(Fnt, ZeroWidthGlyphHasNoPixels) {
  TestFont font = smallFont(0x200);
  font.glyphs[0] = {0, {"", "", ""}, {}};
  const std::vector<RasterFont> fonts = readFonts(fntImage(font));
  ASSERT_EQ(fonts.size(), 1u);
  EXPECT_EQ(fonts[0].glyphWidths[0], 0);
  // The glyph after the empty one must still find its own pixels.
  EXPECT_EQ(glyphRows(fonts[0], 1)[2], "##########");
}

TEST(Fon, EveryFontResourceInOrderForEachAlignment) {
  TestFont second = smallFont(0x300);
  second.face = "Other";
  second.height = 1;
  second.firstChar = ' ';
  second.defaultChar = 0;
  second.glyphs = {{2, {"##"}, {}}};
  // Resource offsets and lengths count units of 1 << shift bytes, here 1, 16 and 512.
  for (const unsigned shift : {0u, 4u, 9u}) {
    SCOPED_TRACE(shift);
    const std::vector<RasterFont> fonts =
        readFonts(fonImage({fntImage(smallFont(0x200)), fntImage(second)}, shift));
    ASSERT_EQ(fonts.size(), 2u);
    EXPECT_EQ(fonts[0].face, "Tiny");
    EXPECT_EQ(glyphRows(fonts[0], 1)[1], ".#......#.");
    EXPECT_EQ(fonts[1].face, "Other");
    EXPECT_EQ(fonts[1].firstChar, ' ');
    EXPECT_EQ(glyphRows(fonts[1], 0), (Rows{"##"}));
  }
}

TEST(Fon, VectorFontsArePassedOverAndTheRestRegistered) {
  TestFont vector = smallFont(0x200);
  vector.type = 1;
  vector.face = "Vector";
  // The vector font comes first, so the reader has to go on past it to find the other.
  const std::vector<RasterFont> fonts =
      readFonts(fonImage({fntImage(vector), fntImage(smallFont(0x200))}));
  ASSERT_EQ(fonts.size(), 1u);
  EXPECT_EQ(fonts[0].face, "Tiny");
}

TEST(Fon, ContainerWithoutFontsRegistersNothing) {
  EXPECT_TRUE(readFonts(fonImage({})).empty());
}

TEST(FontFile, MissingEmptyOrUnreadableFileRegistersNothing) {
  EXPECT_TRUE(readFontFile(VARNIX_BINARY_DIR "/no-such-font.fon").empty());
  EXPECT_TRUE(readFontFile("/dev/null").empty());
  EXPECT_TRUE(readFontFile(VARNIX_SOURCE_DIR).empty());  // a directory
}

void writeFile(const std::string& path, const Image& image) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, image.data(), image.size()), static_cast<ssize_t>(image.size()));
  ::close(fd);
}

// A FIFO that a writer, after a while, fills with a sound font, if someone
// is reading it by then: reading it at all would wait for the writer.
std::thread fillFifoLater(const std::string& path, const Image& image) {
  // Path and image are captured by copy, so the thread does not depend on the caller's arguments
  // staying alive.
  return std::thread([path, image] {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipe, nullptr);  // a reader gone: EPIPE, not a signal
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // A blocking open would wait for a reader that may never come, and the join would hang. Once
    // open, the flag is cleared so that the write can wait for the reader to drain the pipe.
    int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);  // fails without a reader
    if (fd < 0) return;
    ::fcntl(fd, F_SETFL, 0);
    (void)!::write(fd, image.data(), image.size());
    ::close(fd);
  });
}

// Only a regular file is read, opened without waiting; a FIFO, a device, a
// socket or a directory counts as a missing file, also behind a symbolic link.
TEST(FontFile, OnlyARegularFileIsRead) {
  const Image font = fntImage(smallFont(0x200));
  const std::string directory = makeTemporaryDirectory();
  writeFile(directory + "/font.fnt", font);
  ASSERT_EQ(::mkfifo((directory + "/fifo").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir((directory + "/directory").c_str(), 0700), 0);
  int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string socketPath = directory + "/socket";
  // Strictly less, because the copy below includes the terminating NUL.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  // Binding is enough to create the socket's directory entry; nothing has to listen.
  ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Relative targets resolve from the link's own directory. Links are named after the target's
  // last component, so "/dev/zero" becomes "to-zero".
  for (const char* target : {"font.fnt", "fifo", "/dev/zero"})
    ASSERT_EQ(
        ::symlink(target,
                  (directory + "/to-" + std::filesystem::path(target).filename().string()).c_str()),
        0);

  struct Case {
    const char* name;
    std::size_t fonts;
  };
  const Case cases[] = {
      {"font.fnt", 1},  {"to-font.fnt", 1}, {"fifo", 0},    {"to-fifo", 0},
      {"directory", 0}, {"socket", 0},      {"to-zero", 0},
  };
  for (const Case& c : cases) {
    std::string path = directory + "/" + c.name;
    std::thread writer;
    // Matches "to-fifo" as well. A reader that wrongly waits on the FIFO receives a valid font and
    // fails the count, instead of hanging the test.
    if (std::string(c.name).find("fifo") != std::string::npos) writer = fillFifoLater(path, font);
    // Must not be an ASSERT: returning here would destroy a joinable thread, which terminates the
    // program.
    EXPECT_EQ(readFontFile(path.c_str()).size(), c.fonts) << c.name;
    // Joining before the next case keeps a late writer from "fifo" out of "to-fifo", which leads
    // to the same FIFO.
    if (writer.joinable()) writer.join();
  }
  ::close(server);
  // Removes the symbolic links themselves without following them, so /dev/zero is untouched.
  std::filesystem::remove_all(directory);
}

}  // namespace
