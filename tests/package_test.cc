// One version everywhere: the banner's "v. 5.1", the build's version, the
// package's changelog and the manual page; the copyright file carries the
// font's licence as the font's makers give it.
#include <gtest/gtest.h>

#include <string>

#include "support/program.h"

namespace {

// The version without its last part: "5.1" of "5.1.0".
std::string majorMinor(const std::string& version) { return version.substr(0, version.rfind('.')); }

TEST(Version, TheBannerShowsTheVersionOfTheBuild) {
  ASSERT_EQ(majorMinor(VARNIX_VERSION) + ".0", VARNIX_VERSION);
  ProgramRun run = runProgram("-1\n");
  EXPECT_NE(run.output.find("\r\n    * v. " + majorMinor(VARNIX_VERSION) + " "), std::string::npos)
      << run.output.substr(0, 600);
}

TEST(Version, TheChangelogAndTheManualPageNameIt) {
  std::string changelog = fileText(VARNIX_SOURCE_DIR "/package/changelog");
  EXPECT_EQ(changelog.substr(0, changelog.find('\n')),
            "varnix (" VARNIX_VERSION ") unstable; urgency=medium");
  // The newest entry's sign-off names the package's maintainer.
  std::size_t signOff = changelog.find("\n -- ");
  ASSERT_NE(signOff, std::string::npos);
  EXPECT_EQ(changelog.substr(signOff + 5, changelog.find("  ", signOff + 5) - signOff - 5),
            VARNIX_MAINTAINER);

  std::string manual = fileText(VARNIX_SOURCE_DIR "/docs/varnix.1");
  std::string title = manual.substr(0, manual.find('\n'));
  EXPECT_EQ(title.rfind(".TH VARNIX 1 ", 0), 0u) << title;
  EXPECT_NE(title.find(" \"Varnix " VARNIX_VERSION "\" "), std::string::npos) << title;
}

TEST(Copyright, HoldsTheFontsLicenceWordForWord) {
  std::string font = fileText(VARNIX_SOURCE_DIR "/tools/make_font/LICENSE-DejaVu.txt");
  std::size_t begin = font.find("License: bitstream-vera\n");
  std::size_t end = font.find("\n\n", begin);
  ASSERT_NE(begin, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  std::string copyright = fileText(VARNIX_SOURCE_DIR "/package/copyright");
  EXPECT_NE(copyright.find(font.substr(begin, end - begin)), std::string::npos);
  EXPECT_NE(copyright.find("\nFiles: helvb.fon\nCopyright: Copyright (c) 2003 by Bitstream, Inc. "
                           "All Rights Reserved.\n Bitstream Vera is a trademark of Bitstream, "
                           "Inc.\n DejaVu changes are in public domain.\n"),
            std::string::npos);
}

}  // namespace
