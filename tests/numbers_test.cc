/*
 * Checks the console's number formatting and parsing with tables of inputs and expected results.
 * The formatting tests go through small helpers that turn a fixed-width field into a string, so
 * padding, sign and overflow marks are compared together. The parsing tests compare the returned
 * error for every row, and the value only where success is expected.
 */
#include "console/numbers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string fixed(int width, int decimals, Real value) {
  // The field starts as question marks, so a position the formatter leaves unwritten shows up in
  // the comparison.
  std::string out(static_cast<std::size_t>(width), '?');
  formatFixed(out.data(), width, decimals, value);
  return out;
}

std::string integer(int width, std::int32_t value) {
  std::string out(static_cast<std::size_t>(width), '?');
  formatInteger(out.data(), width, value);
  return out;
}

struct FixedCase {
  int width, decimals;
  Real value;
  const char* shown;
};

TEST(FixedField, RoundsTheStoredValueHalvesAwayFromZero) {
  // Width 8 with 4 decimals leaves three places before the point, sign included: -99.99 fits, -100
  // does not and fills the field with asterisks. A zero before the point is dropped, so 0.5 shows
  // as .5000. The half 0.03125 is 312.5 units of the last place and must give 313, where rounding
  // to even would give 312.
  const FixedCase cases[] = {
      {8, 4, 0.5f, "   .5000"},      {8, 4, 0.0f, "   .0000"},
      {8, 4, 1.0f, "  1.0000"},      {8, 4, -0.0123f, "  -.0123"},
      {8, 4, -0.00004f, "   .0000"},  // rounds to zero: no minus
      {8, 4, -0.0f, "   .0000"},     {8, 4, 0.03125f, "   .0313"},  // an exact half
      {8, 4, -0.03125f, "  -.0313"}, {8, 4, 0.99996f, "  1.0000"},
      {8, 4, 1000.0f, "********"},   {8, 4, 999.99994f, "999.9999"}, {8, 4, 999.99997f, "********"},  // rounds up to 1000
      {8, 4, 999.9f, "999.9000"},    {8, 4, -99.99f, "-99.9900"},
      {8, 4, -100.0f, "********"},   {6, 4, 1.0f, "1.0000"},
      {6, 4, 0.0f, " .0000"},        {7, 4, 0.5127f, "  .5127"},
      // The float nearest 0.00005 lies just below the half, that nearest 0.00015 just above.
      {8, 4, 0.00005f, "   .0000"},  {8, 4, 0.00015f, "   .0002"},
      {8, 4, 0.00025f, "   .0003"},  {8, 4, 1e30f, "********"},
  };
  for (const FixedCase& c : cases)
    EXPECT_EQ(fixed(c.width, c.decimals, c.value), c.shown) << "value " << c.value;
}

// The sign takes a place too, so -10 does not fit in width 2. INT32_MIN exactly fills 11 places,
// and its magnitude is one more than a 32-bit signed integer can hold, so plain negation would
// overflow.
TEST(IntegerField, RightJustifiesOrFillsWithAsterisks) {
  EXPECT_EQ(integer(5, 0), "    0");
  EXPECT_EQ(integer(5, 1000), " 1000");
  EXPECT_EQ(integer(1, 7), "7");
  EXPECT_EQ(integer(1, 10), "*");
  EXPECT_EQ(integer(8, -94), "     -94");
  EXPECT_EQ(integer(2, -10), "**");
  EXPECT_EQ(integer(11, INT32_MIN), "-2147483648");
}

struct IntegerText {
  const char* text;
  ConsoleError error;
  std::int32_t value;
};

TEST(IntegerText, DecimalRadixAndFailures) {
  // A number before # is the radix, and # without one means 16: -8#17 is -(8 + 7) = -15. Radices 1
  // and 37 are refused, as is a digit not below the radix, such as 2 in 2#2. The limit applies to
  // the magnitude, so -2147483648 overflows although the type could hold it, and #80000000 must
  // not wrap to a negative value.
  const IntegerText cases[] = {
      {"", ConsoleError::None, 0},          {"+", ConsoleError::None, 0},
      {"-", ConsoleError::None, 0},         {"290196", ConsoleError::None, 290196},
      {"-99999", ConsoleError::None, -99999}, {"#FFFFF", ConsoleError::None, 1048575},
      {"#fffff", ConsoleError::None, 1048575}, {"2#101", ConsoleError::None, 5},
      {"-8#17", ConsoleError::None, -15},    {"36#Z", ConsoleError::None, 35},
      {"1-", ConsoleError::InvalidInteger, 0}, {"3x", ConsoleError::InvalidInteger, 0},
      {".", ConsoleError::InvalidInteger, 0},  {"1#1", ConsoleError::InvalidInteger, 0},
      {"37#1", ConsoleError::InvalidInteger, 0}, {"2#2", ConsoleError::InvalidInteger, 0},
      {"#", ConsoleError::InvalidInteger, 0},  {"--1", ConsoleError::InvalidInteger, 0},
      {"2147483647", ConsoleError::None, 2147483647},
      {"2147483648", ConsoleError::IntegerOverflow, 0},
      {"-2147483648", ConsoleError::IntegerOverflow, 0},
      {"#80000000", ConsoleError::IntegerOverflow, 0},
  };
  for (const IntegerText& c : cases) {
    // No row expects this value, so a parser that reports success without storing a result fails
    // the comparison.
    std::int32_t value = -12345;
    ConsoleError error = parseInteger(c.text, value);
    EXPECT_EQ(error, c.error) << '"' << c.text << '"';
    if (c.error == ConsoleError::None) {
      EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    }
  }
}

struct RealText {
  const char* text;
  int decimals;
  ConsoleError error;
  Real value;
};

TEST(RealText, ImpliedDecimalsExponentsAndFailures) {
  // Without a point, the last four digits count as decimals: 110 is 110 / 10000 = 0.011. A written
  // point overrides this, and the exponent applies afterwards, so 1E-2 gives 0.000001 but 1.E-2
  // gives 0.01. A sign alone can start the exponent, as in 1.0-1, but digits must follow. The
  // range is judged on the exact decimal before rounding, which is why one further digit after the
  // largest single value turns success into OutOfRange.
  const RealText cases[] = {
      {"", 4, ConsoleError::None, 0.0f},        {"-", 4, ConsoleError::None, 0.0f},
      {".", 4, ConsoleError::None, 0.0f},       {"+.", 4, ConsoleError::None, 0.0f},
      {"5", 4, ConsoleError::None, 0.0005f},    {"5000", 4, ConsoleError::None, 0.5f},
      {".5", 4, ConsoleError::None, 0.5f},      {"0.5", 4, ConsoleError::None, 0.5f},
      {"10000", 4, ConsoleError::None, 1.0f},   {"9000", 4, ConsoleError::None, 0.9f},
      {"1E-2", 4, ConsoleError::None, 0.000001f}, {"1.E-2", 4, ConsoleError::None, 0.01f},
      {"1.0-1", 4, ConsoleError::None, 0.1f},   {"1.0+1", 4, ConsoleError::None, 10.0f},
      {"2.5d1", 4, ConsoleError::None, 25.0f},  {"-1.5", 4, ConsoleError::None, -1.5f},
      {".51", 4, ConsoleError::None, 0.51f},    {"110", 4, ConsoleError::None, 0.011f},
      {"1.e-99", 4, ConsoleError::None, 0.0f},  // too small: zero without failure
      {"1.e-40", 4, ConsoleError::None, 1e-40f},
      {"1.0O00", 4, ConsoleError::InvalidReal, 0}, {".9.8", 4, ConsoleError::InvalidReal, 0},
      {"1E", 4, ConsoleError::InvalidReal, 0},  {"1E+", 4, ConsoleError::InvalidReal, 0},
      {"1.0-", 4, ConsoleError::InvalidReal, 0}, {"x", 4, ConsoleError::InvalidReal, 0},
      {"9E99", 4, ConsoleError::OutOfRange, 0},  {"1.E39", 4, ConsoleError::OutOfRange, 0},
      {"-9.E99", 4, ConsoleError::OutOfRange, 0},
      // Above the largest single value, though it would round down to it.
      {"3.4028235E38", 4, ConsoleError::OutOfRange, 0},
      {"3.40282346638528859811704183484516925440E38", 4, ConsoleError::None, 3.40282347e38f},
      {"3.402823466385288598117041834845169254401E38", 4, ConsoleError::OutOfRange, 0},
      {"-3.4028235E38", 4, ConsoleError::OutOfRange, 0},
      {"3.4028234E38", 4, ConsoleError::None, 3.40282347e38f},  // below it, rounds up to it
  };
  for (const RealText& c : cases) {
    Real value = -123.0f;
    ConsoleError error = parseFixed(c.text, c.decimals, value);
    EXPECT_EQ(error, c.error) << '"' << c.text << '"';
    if (c.error == ConsoleError::None) {
      // Compares exactly, with no tolerance, so a result one rounding step away fails; zero and
      // negative zero count as equal.
      EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    }
  }
}

}  // namespace
