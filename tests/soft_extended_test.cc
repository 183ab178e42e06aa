// The software extended arithmetic against the x87 unit, bit for bit: a table
// of hard cases, the program's own quotients, and seeded random operands.
#include "base/soft_extended.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <type_traits>

#include "base/float_bits.h"
#include "base/real.h"

#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
// The comparison needs a long double with a 64-bit significand, which not every x86 compiler
// provides. Where the macro stays undefined it counts as 0 in the #if lines below, and the tests
// that need the unit are left out.
#define HAVE_X87 1
#endif

namespace {

// The leading bit of a normalised 64-bit significand. Unlike float and double, the extended format
// stores this bit explicitly.
constexpr std::uint64_t topBit = std::uint64_t{1} << 63;

TEST(SoftExtendedHalves, MatchTheWideFormsOnEdgesAndRandomOperands) {
  std::mt19937_64 random(11);
  const std::uint64_t edges[] = {
      0,          1,      2,          0xffffffffu,           0x100000000u,
      topBit - 1, topBit, topBit + 1, ~std::uint64_t{0} - 1, ~std::uint64_t{0}};
  auto check = [](std::uint64_t a, std::uint64_t b) {
    Unsigned128 x = multiplyByHalves(a, b), y = multiplyWide(a, b);
    ASSERT_EQ(x.high, y.high) << a << " * " << b;
    ASSERT_EQ(x.low, y.low) << a << " * " << b;
    // Setting the top bit normalises the divisor and rules out zero. Reducing `a` by it keeps the
    // high word below the divisor, without which the quotient of a 128-bit dividend would not fit
    // in 64 bits.
    std::uint64_t divisor = b | topBit, high = a % divisor, r1, r2;
    for (std::uint64_t low : {a, b, ~a, std::uint64_t{0}}) {
      ASSERT_EQ(divideByHalves(high, low, divisor, r1), divideWide(high, low, divisor, r2))
          << high << ":" << low << " / " << divisor;
      ASSERT_EQ(r1, r2);
    }
    // The largest dividend for a divisor: its quotient is 2^64 - 1.
    ASSERT_EQ(divideByHalves(divisor - 1, ~std::uint64_t{0}, divisor, r1),
              divideWide(divisor - 1, ~std::uint64_t{0}, divisor, r2));
    ASSERT_EQ(r1, r2);
  };
  for (std::uint64_t a : edges)
    for (std::uint64_t b : edges) check(a, b);
  for (int k = 0; k < 1000000; ++k) {
    std::uint64_t a = random(), b = random();
    // One pair in four stays uniform. The others get a short `a`, a divisor with few leading
    // digits, or long runs of leading ones, since uniform words almost never reach the carries and
    // the quotient corrections that such operands provoke.
    if (k % 4 == 1) a >>= random() % 64;
    if (k % 4 == 2) b = topBit | (b >> (random() % 64));  // divisors with few digits
    if (k % 4 == 3) a = ~(a >> (random() % 64)), b = ~(b >> (random() % 64));
    check(a, b);
  }
}

// The program's type is the software form exactly when the build asks for
// it or the machine has no x87 unit, and either way agrees with it.
TEST(Wide, IsTheArithmeticTheBuildChoseAndAgreesWithTheSoftwareForm) {
#if defined(VARNIX_SOFT_EXTENDED) || !HAVE_X87
  EXPECT_TRUE((std::is_same_v<Wide::Representation, SoftExtended>));
#else
  EXPECT_TRUE((std::is_same_v<Wide::Representation, long double>));
#endif
  std::mt19937 random(7);
  std::uniform_real_distribution<float> fitness(-2.0f, 2.0f);
  for (int k = 0; k < 100000; ++k) {
    float a = fitness(random), b = fitness(random), c = fitness(random);
    SoftExtended sa = softFromFloat(a), sb = softFromFloat(b), sc = softFromFloat(c);
    // One expression passes through every operator and is rounded to float only at the end, so a
    // representation that rounded to float in between would show up here. `k` also brings in
    // integers up to 99999.
    ASSERT_EQ(static_cast<Real>(Wide(a) / Wide(b) - Wide(c) * Wide(a) + Wide(k)),
              softToFloat(softAdd(softSubtract(softDivide(sa, sb), softMultiply(sc, sa)),
                                  softFromInteger(k))));
    // The product is compared before any rounding to float, so the order must come out right in
    // the full 64 bits.
    ASSERT_EQ(Wide(a) * Wide(b) < Wide(c), softLess(softMultiply(sa, sb), sc));
  }
}

#if HAVE_X87

// The x87 value as a record of the same shape; its NaN is the default one.
SoftExtended fromX87(long double v) {
  // The sign is taken from the sign bit and not from a comparison with zero, which could not tell
  // -0 from +0 or give the sign of a NaN.
  bool negative = std::signbit(v);
  if (std::isnan(v)) return {SoftKind::NaN, negative, 0, 0};
  if (std::isinf(v)) return {SoftKind::Infinity, negative, 0, 0};
  if (v == 0) return {SoftKind::Zero, negative, 0, 0};
  int e;
  long double fraction = std::frexp(std::fabs(v), &e);  // [0.5, 1)
  // The fraction lies in [0.5, 1), so scaling by 2^64 gives an integer with its top bit set, and
  // no digit is lost because the significand has 64 bits. The record counts its exponent from [1,
  // 2), hence e - 1: for 1.0 the fraction is 0.5 and e is 1, giving exponent 0 and significand
  // 2^63.
  return {SoftKind::Finite, negative, e - 1, static_cast<std::uint64_t>(std::ldexp(fraction, 64))};
}

std::string describe(SoftExtended v) {
  char text[96];
  std::snprintf(text, sizeof text, "kind %d sign %d exponent %d significand %016llx",
                static_cast<int>(v.kind), v.negative, v.exponent,
                static_cast<unsigned long long>(v.significand));
  return text;
}

// Same kind, sign, exponent and significand; every NaN of the x87 unit here
// is its default NaN, which is negative.
::testing::AssertionResult same(SoftExtended soft, long double hard) {
  SoftExtended expected = fromX87(hard);
  bool equal = soft.kind == expected.kind && soft.negative == expected.negative;
  // Exponent and significand are compared for finite values alone; for zeros, infinities and NaNs
  // the kind and the sign are the whole value.
  if (equal && soft.kind == SoftKind::Finite)
    equal = soft.exponent == expected.exponent && soft.significand == expected.significand;
  if (equal) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "software " << describe(soft) << ", x87 " << describe(expected);
}


enum class Operation { Add, Subtract, Multiply, Divide };

// Pairs with x87Operation: both switch on the same enumerator, so one loop in agreeOn can drive
// the two forms side by side.
SoftExtended softOperation(Operation op, SoftExtended a, SoftExtended b) {
  switch (op) {
    case Operation::Add:
      return softAdd(a, b);
    case Operation::Subtract:
      return softSubtract(a, b);
    case Operation::Multiply:
      return softMultiply(a, b);
    case Operation::Divide:
      return softDivide(a, b);
  }
  return a;
}

long double x87Operation(Operation op, long double a, long double b) {
  switch (op) {
    case Operation::Add:
      return a + b;
    case Operation::Subtract:
      return a - b;
    case Operation::Multiply:
      return a * b;
    case Operation::Divide:
      return a / b;
  }
  return a;
}

// Every operation, comparison and conversion out on one pair of operands.
::testing::AssertionResult agreeOn(long double a, long double b) {
  // Both operands enter through fromX87, which is exact, so a disagreement below comes from the
  // operation and not from converting its input.
  SoftExtended sa = fromX87(a), sb = fromX87(b);
  for (Operation op :
       {Operation::Add, Operation::Subtract, Operation::Multiply, Operation::Divide}) {
    long double hard = x87Operation(op, a, b);
    SoftExtended soft = softOperation(op, sa, sb);
    auto result = same(soft, hard);
    if (!result) return result << " for operation " << static_cast<int>(op);
    // The store to float is compared as bits, because == would take -0 for +0 and would call two
    // identical NaNs different. It is checked for every result, since it rounds a second time,
    // from 64 digits to 24 or fewer.
    std::uint32_t softBits = floatBits(softToFloat(soft)),
                  hardBits = floatBits(static_cast<float>(hard));
    if (softBits != hardBits)
      return ::testing::AssertionFailure() << "float " << std::hex << softBits << ", x87 "
                                           << hardBits << " for operation " << static_cast<int>(op);
  }
  // Less-than is asked both ways round, so that unordered operands are covered: with a NaN all
  // three answers must be false.
  if (softLess(sa, sb) != (a < b) || softLess(sb, sa) != (b < a) || softEqual(sa, sb) != (a == b))
    return ::testing::AssertionFailure() << "comparison";
  return ::testing::AssertionSuccess();
}

const long double infinity = std::numeric_limits<long double>::infinity();

struct HardCase {
  const char* what;
  long double a, b;
};

// Each label names the operation the pair was chosen for, but agreeOn runs all four on it. The
// last place of 1.0 is 2^-63, so adding 2^-64 is an exact tie: 1.0 has an even last digit and
// stays, while 1 + 2^-63 has an odd one and goes up to 1 + 2^-62. The cases just above and below a
// tie show whether digits shifted out of the significand are still remembered.
const HardCase hardCases[] = {
    {"a tie at the 64th bit, to even below", 1.0L, 0x1p-64L},
    {"a tie at the 64th bit, to even above", 1.0L + 0x1p-63L, 0x1p-64L},
    {"just above a tie", 1.0L, 0x1p-64L + 0x1p-100L},
    {"just below a tie", 1.0L, 0x1p-64L - 0x1p-120L},
    {"a tie below a power of two", 2.0L - 0x1p-63L, 0x1p-64L},
    {"a carry into the next power of two", 0x1.fffffffffffffffep0L, 0x1p-63L},
    {"a sum far below the last bit", 1.0L, 0x1p-200L},
    {"cancellation to the last bit", 1.0L + 0x1p-63L, 1.0L},
    {"cancellation across a power of two", 1.0L, 1.0L - 0x1p-64L},
    {"cancellation of close values", 0x1.23456789abcdef0p0L, 0x1.23456789abcdee8p0L},
    {"exact cancellation", 0.3L, 0.3L},
    {"a square with a tie", 1.0L + 0x1p-32L, 1.0L + 0x1p-32L},
    {"a product with a long carry", 0x1.fffffffffffffffep0L, 0x1.fffffffffffffffep0L},
    {"a third", 1.0L, 3.0L},
    {"two thirds", 2.0L, 3.0L},
    {"a quotient of close significands", 0x1.fffffffffffffffep0L, 0x1.fffffffffffffffcp0L},
    {"a quotient just below one", 0x1.fffffffffffffffcp0L, 0x1.fffffffffffffffep0L},
    {"the program's largest count quotient", 19999.0L, 20000.0L},
    {"one minus a quotient", 1.0L, 9999.0L / 20000.0L},
    {"float ties: to even below", 1.0L + 0x1p-24L, 0.0L},
    {"float ties: to even above", 1.0L + 0x3p-24L, 0.0L},
    {"just above a float tie", 1.0L + 0x1p-24L + 0x1p-63L, 0.0L},
    {"the largest float", FLT_MAX, 0.0L},
    {"half an ulp above the largest float: a tie to infinity", FLT_MAX, 0x1p103L},
    {"just below that tie", FLT_MAX, 0x1p103L - 0x1p40L},
    {"overflow on the store", FLT_MAX, 2.0L},
    {"a product of the largest floats", FLT_MAX, FLT_MAX},
    {"the smallest subnormal", 0x1p-149L, 1.0L},
    {"half the smallest subnormal: a tie to zero", 0x1p-150L, 1.0L},
    {"just above that tie", 0x1p-150L + 0x1p-200L, 1.0L},
    {"three halves of the smallest subnormal: a tie to even", 0x3p-150L, 1.0L},
    {"a tie below the smallest normal", 0x1p-126L - 0x1p-150L, 1.0L},
    {"a subnormal times a subnormal", 0x1p-149L, 0x1.8p-140L},
    {"the smallest normal over a subnormal", FLT_MIN, 0x1p-149L},
    {"the largest float over the smallest subnormal", FLT_MAX, 0x1p-149L},
    {"a subnormal over a large value", 0x1.4p-140L, 0x1p20L},
    {"signed zeros", -0.0L, -0.0L},
    {"zeros of both signs", 0.0L, -0.0L},
    {"a zero and a negative value", -0.0L, -3.0L},
    {"infinities of one sign", infinity, infinity},
    {"infinities of both signs", infinity, -infinity},
    {"an infinity and a zero", -infinity, 0.0L},
    {"one and an infinity", 1.0L, -infinity},
    {"an infinity and a negative value", infinity, -0.5L},
    {"a zero and a finite value", 0.0L, 0.75L},
    {"negative fitness", -4.0L, -2.0L},
    {"a difference of stored frequencies", 0.513L, 0.5130000114440918L},
};

TEST(SoftExtended, HardCasesAsTheX87UnitDoesThem) {
  for (const HardCase& c : hardCases) {
    EXPECT_TRUE(agreeOn(c.a, c.b)) << c.what;
    // Swapping reverses subtraction and division and makes the smaller operand come first in a
    // sum. Negating one operand turns additions of like signs into cancellations and the other way
    // round.
    EXPECT_TRUE(agreeOn(c.b, c.a)) << c.what << ", swapped";
    EXPECT_TRUE(agreeOn(-c.a, c.b)) << c.what << ", negated";
  }
}

TEST(SoftExtended, NaNFromInvalidOperationsAndOnward) {
  long double nan = infinity - infinity;
  SoftExtended softNaN = softSubtract(fromX87(infinity), fromX87(infinity));
  EXPECT_TRUE(same(softNaN, nan));
  // A NaN is unequal to itself, so only its bits can show that the stored values are the same.
  EXPECT_EQ(floatBits(softToFloat(softNaN)), floatBits(static_cast<float>(nan)));
  EXPECT_TRUE(agreeOn(nan, 1.0L));
  EXPECT_TRUE(agreeOn(0.0L, nan));
  // The stored NaN comes back as the same one.
  EXPECT_TRUE(same(softFromFloat(static_cast<float>(nan)),
                   static_cast<long double>(static_cast<float>(nan))));
}

TEST(SoftExtended, ConversionsInAreExact) {
  // 16777217 is 2^24 + 1, the first positive integer a float cannot hold, so a conversion that
  // went through float would lose its last digit. The most negative integer is there because its
  // magnitude does not fit in 32 signed bits.
  const std::int32_t integers[] = {
      0, 1, -1, 2, 3, 10000, 20000, -99999, 16777217, 2147483647, -2147483647 - 1};
  for (std::int32_t i : integers)
    EXPECT_TRUE(same(softFromInteger(i), static_cast<long double>(i))) << i;
  const float floats[] = {0.0f,
                          -0.0f,
                          1.0f,
                          0.1f,
                          -0.3f,
                          FLT_MAX,
                          -FLT_MAX,
                          FLT_MIN,
                          0x1p-149f,
                          -0x1.fffffcp-127f,
                          std::numeric_limits<float>::infinity()};
  for (float f : floats) EXPECT_TRUE(same(softFromFloat(f), static_cast<long double>(f))) << f;
  std::mt19937 random(3);
  for (int k = 0; k < 1000000; ++k) {
    // A random 32-bit pattern reaches every class of float, subnormals included, which a
    // distribution over values would hardly do. NaNs are passed over because their payloads have
    // no place in the record.
    float f = floatOfBits(static_cast<std::uint32_t>(random()));
    if (std::isnan(f)) continue;
    SoftExtended soft = softFromFloat(f);
    ASSERT_TRUE(same(soft, static_cast<long double>(f))) << f;
    ASSERT_EQ(floatBits(softToFloat(soft)), floatBits(f));  // and back unchanged
  }
}

// `truncated` is the smallest int32 wherever the value cut toward zero does not fit, and for
// infinities and NaN too. `rounds` is false when the rounded magnitude would reach 2^62, and then
// `rounded` is not looked at.
struct IntegerCase {
  long double value;
  std::int32_t truncated;
  bool rounds;
  std::int64_t rounded;  // halves away from zero
};

TEST(SoftExtended, ToIntegers) {
  // The limits are approached from both sides. 2147483647.75 still truncates to the largest int32
  // but rounds to 2^31, which needs the 64-bit result. 2^62 - 1 is accepted, whereas 2^62 - 0.5 is
  // refused because it would round up to 2^62. The largest value below one half must give 0:
  // adding 0.5 and cutting would let the sum round up to 1.
  const IntegerCase cases[] = {
      {0.0L, 0, true, 0},
      {-0.0L, 0, true, 0},
      {0x1.fffffffffffffffep-2L, 0, true, 0},  // the largest below one half
      {0.5L, 0, true, 1},
      {-0.5L, 0, true, -1},
      {2.5L, 2, true, 3},
      {-2.5L, -2, true, -3},
      {299.99999L, 299, true, 300},
      {-299.99999L, -299, true, -300},
      {0x1p-70L, 0, true, 0},
      {2147483647.75L, 2147483647, true, 2147483648LL},
      {2147483648.0L, std::numeric_limits<std::int32_t>::min(), true, 2147483648LL},
      {-2147483648.75L, std::numeric_limits<std::int32_t>::min(), true, -2147483649LL},
      {-2147483649.0L, std::numeric_limits<std::int32_t>::min(), true, -2147483649LL},
      {0x1p62L - 1, std::numeric_limits<std::int32_t>::min(), true, (std::int64_t{1} << 62) - 1},
      {0x1p62L - 0.5L, std::numeric_limits<std::int32_t>::min(), false, 0},
      {0x1p62L, std::numeric_limits<std::int32_t>::min(), false, 0},
      {-0x1p62L, std::numeric_limits<std::int32_t>::min(), false, 0},
      {infinity, std::numeric_limits<std::int32_t>::min(), false, 0},
      {infinity - infinity, std::numeric_limits<std::int32_t>::min(), false, 0},
  };
  for (const IntegerCase& c : cases) {
    SoftExtended v = fromX87(c.value);
    EXPECT_EQ(softTruncate(v), c.truncated) << describe(v);
    // No case expects -7, so a call that reports success without storing a result is caught.
    std::int64_t rounded = -7;
    EXPECT_EQ(softRoundToInteger(v, rounded), c.rounds) << describe(v);
    if (c.rounds) {
      EXPECT_EQ(rounded, c.rounded) << describe(v);
      // The library's own rounding confirms the table, so a mistyped expectation does not pass for
      // a fault of the software form.
      EXPECT_EQ(rounded, std::llround(c.value)) << describe(v);
    }
  }
}

// Every quotient k / (2T) of the zygote counts, 1 - X, its store, the change
// against a neighbouring stored frequency, the plot's pixel row and the
// number writer's scaled value: all counts for T up to 2000, the edges and a
// sample of the rest up to 10000.
TEST(SoftExtended, TheProgramsOwnQuotients) {
  std::mt19937 random(5);
  const SoftExtended one = softFromInteger(1), scale = softFromInteger(10000);
  // Follows one count through the chain of results, each step starting from the software value of
  // the step before and checked against the x87 unit. For k = 1 and T = 10, X is 0.05 and 1 - X is
  // 0.95; the stored float leads to pixel row 40 and to 9500 in units of four decimals. The text
  // added to a failure names the step that parted first.
  auto checkPair = [&](std::int32_t k, std::int32_t t) -> ::testing::AssertionResult {
    long double x = static_cast<long double>(k) / (2 * t);
    SoftExtended sx = softDivide(softFromInteger(k), softFromInteger(2 * t));
    if (auto r = same(sx, x); !r) return r << " X";
    long double b = 1.0L - x;
    SoftExtended sb = softSubtract(one, sx);
    if (auto r = same(sb, b); !r) return r << " 1 - X";
    float stored = static_cast<float>(b);
    if (floatBits(softToFloat(sb)) != floatBits(stored))
      return ::testing::AssertionFailure() << "store";
    // For k = 2T the neighbour is slightly negative, -1 / (2T), so the difference is also tried
    // across zero.
    float neighbour = static_cast<float>(1.0L - static_cast<long double>(k + 1) / (2 * t));
    if (auto r = same(softSubtract(sb, softFromFloat(neighbour)), b - neighbour); !r)
      return r << " d(q)";
    // The two operands agree in about their first 24 digits, so nearly everything cancels and the
    // result consists of the low digits that the store dropped. An error in the last places of 1 -
    // X would be plain here.
    if (auto r = same(softSubtract(sb, softFromFloat(stored)), b - stored); !r)
      return r << " rounding error";
    long double y = (1.0L - static_cast<long double>(stored)) * 400.0L + 20.0L;
    SoftExtended sy =
        softAdd(softMultiply(softSubtract(one, softFromFloat(stored)), softFromInteger(400)),
                softFromInteger(20));
    // Truncation has no tolerance: a value one unit in the last place below a whole row would land
    // in the row before, so the product and the sum must be exact to the last bit.
    if (softTruncate(sy) != static_cast<std::int32_t>(y))
      return ::testing::AssertionFailure() << "pixel row";
    std::int64_t units;
    if (!softRoundToInteger(softMultiply(softFromFloat(stored), scale), units) ||
        units != std::llround(static_cast<long double>(stored) * 10000.0L))
      return ::testing::AssertionFailure() << "four decimals";
    return ::testing::AssertionSuccess();
  };
  for (std::int32_t t = 1; t <= 10000; ++t) {
    bool every = t <= 2000;
    for (std::int32_t k = 0; k <= 2 * t; ++k) {
      // Above T = 2000, a count more than 40 away from 0, T and 2T is first moved on by 0 to 96.
      // The average step is then about 49, and T = 10000 takes some hundreds of checks in place of
      // 20001. The move can overshoot the last count, hence the test that follows it.
      if (!every && k > 40 && std::abs(k - t) > 40 && 2 * t - k > 40) {
        k += static_cast<std::int32_t>(random() % 97);
        if (k > 2 * t) break;
      }
      ASSERT_TRUE(checkPair(k, t)) << k << " / (2 * " << t << ")";
    }
  }
}

// Random operands: every significand pattern that stresses rounding, at
// exponents where the operands overlap, and values around the float range.
class RandomOperands {
 public:
  explicit RandomOperands(std::uint64_t seed) : random_(seed) {}

  // Returns a value of either sign whose magnitude lies in [2^e, 2^(e+1)), with e drawn from
  // -exponentSpread to +exponentSpread. It is never zero, infinite or NaN.
  long double next(int exponentSpread) {
    std::uint64_t bits = random_();
    switch (random_() % 5) {
      case 0:
        break;  // any
      case 1:
        // The right shift shortens the pattern and the left shift pushes digits out at the top. If
        // nothing remains, the leading bit set further down still makes a power of two.
        bits = bits >> (random_() % 64) << (random_() % 64);
        break;  // a few bits
      case 2:
        bits = ~(bits >> (random_() % 64) << (random_() % 64));
        break;  // runs of ones
      case 3:
        bits &= 0xffffff0000000000u;
        break;  // a float's worth
      case 4:
        // A float's 24 digits occupy bits 40 to 63, so one extra bit below them tests the store.
        // Bit 39 is exactly half of the float's last place, a tie; a lower bit leaves the value
        // just above a float.
        bits = (bits & 0xffffff0000000000u) | (std::uint64_t{1} << (random_() % 40));
        break;
    }
    bits |= topBit;
    int exponent = static_cast<int>(random_() % (2 * exponentSpread + 1)) - exponentSpread;
    // The 64-bit integer converts to long double exactly, and subtracting 63 puts its leading bit
    // at 2^exponent: bits = 2^63 with exponent 0 gives 1.0.
    long double v = std::ldexp(static_cast<long double>(bits), exponent - 63);
    return random_() % 2 ? -v : v;
  }

  // Scales a fresh operand to the magnitude of `a`, so that in a sum the digits of the two overlap
  // or just miss each other. That is where alignment and rounding matter; operands far apart
  // merely return the larger one.
  long double nextNear(long double a) {
    int e;
    std::frexp(a, &e);
    long double b = next(70);  // exponents within 70 of each other
    return std::ldexp(b, e);
  }

 private:
  std::mt19937_64 random_;
};

TEST(SoftExtended, RandomOperandsAsTheX87UnitDoesThem) {
  RandomOperands operands(2026);
  for (int k = 0; k < 2000000; ++k) {
    long double a = operands.next(40);
    // Half the pairs are close in magnitude, the other half differ by up to 190 binary places.
    // Equal and opposite pairs are put in on purpose, since chance would hardly ever produce an
    // exact cancellation, a quotient of one or a true equality.
    long double b = k % 2 ? operands.nextNear(a) : operands.next(150);
    if (k % 16 == 0) b = a;  // equal operands
    if (k % 16 == 1) b = -a;
    ASSERT_TRUE(agreeOn(a, b)) << std::hexfloat << a << " and " << b;
  }
}

TEST(SoftExtended, RandomStoresAroundTheFloatRange) {
  RandomOperands operands(1224);
  const float limits[] = {FLT_MAX, FLT_MIN, 0x1p-149f, 0x1p-140f, 1.0f};
  for (int k = 0; k < 1000000; ++k) {
    // The factor ranges from 2^-8 to just under 2^9, so the products fall on both sides of each
    // limit: overflow to infinity, the step from normal to subnormal, and the loss of the last
    // digit to zero. The product may itself be rounded, but both conversions start from the same
    // `v`.
    long double v = operands.next(8) * static_cast<long double>(limits[k % 5]);
    SoftExtended soft = fromX87(v);
    ASSERT_EQ(floatBits(softToFloat(soft)), floatBits(static_cast<float>(v))) << std::hexfloat << v;
  }
}

#endif

}  // namespace
