// The Windows host's own parts, run under the Windows program's conditions.
#include <gtest/gtest.h>

#include <cstdint>

#include "base/real.h"
#include "host/windows_parts.h"

namespace {

std::uint16_t controlWord() {
  std::uint16_t control = 0;
  __asm__ volatile("fnstcw %0" : "=m"(control));
  return control;
}

void loadControlWord(std::uint16_t control) {
  __asm__ volatile("fldcw %0" : : "m"(control));
}

// (1 + 2^-60) - 1 keeps its small part only with a 64-bit significand; with
// 53 bits the sum rounds to 1. The operands are read at run time, so the
// compiler cannot work the result out itself.
Real smallPartKept() {
  volatile Real one = 1.0f;
  volatile Real small = 0x1p-60f;
  return static_cast<Real>((Wide(one) + Wide(small)) - Wide(one));
}

// 1 + 2^-64 lies halfway between 1 and 1 + 2^-63, the neighbours with 64
// bits: to nearest, ties to even, it is 1; rounded upward, 2^-63 would stay.
Real tieToEven() {
  volatile Real one = 1.0f;
  volatile Real half = 0x1p-64f;
  return static_cast<Real>((Wide(one) + Wide(half)) - Wide(one));
}

TEST(WindowsArithmetic, SixtyFourBitSignificandWhateverTheSystemSet) {
  const std::uint16_t before = controlWord();
  struct Case {
    const char* name;
    std::uint16_t control;
  };
  // The 64-bit Windows default (53 bits), single precision, and rounding
  // upward with 64 bits: each is set back to 64 bits, to nearest.
  const Case cases[] = {{"53 bits", 0x027F}, {"24 bits", 0x007F}, {"upward", 0x0B7F}};
  for (const Case& c : cases) {
    loadControlWord(c.control);
    setExtendedPrecision();
    EXPECT_EQ(controlWord(), 0x037F) << c.name;
    EXPECT_EQ(smallPartKept(), 0x1p-60f) << c.name;
    EXPECT_EQ(tieToEven(), 0.0f) << c.name;
  }
  loadControlWord(before);
}

TEST(WindowsArithmetic, FiftyThreeBitsWouldLoseTheSmallPart) {
  // The check above can fail: the same expression at the system's default.
  const std::uint16_t before = controlWord();
  loadControlWord(0x027F);
  const Real lost = smallPartKept();
  loadControlWord(before);
  EXPECT_EQ(lost, 0.0f);
}

TEST(WindowsArithmetic, ExceptionMasksAreKept) {
  const std::uint16_t before = controlWord();
  loadControlWord(0x027E);  // invalid-operation exception unmasked
  setExtendedPrecision();
  const std::uint16_t after = controlWord();
  loadControlWord(before);
  EXPECT_EQ(after, 0x037E);
}

}  // namespace
