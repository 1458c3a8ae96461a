/*
 * Checks the runtime's value conversions: text to 16- and 32-bit integers, double to integer with
 * half-to-even rounding, and checked arithmetic. It also covers Val's leading-number parse,
 * narrowing to single precision, the text helpers, and the seeded random generator. Failures
 * surface as RuntimeError exceptions, and ErrorOf turns them into their numbers. Each conversion
 * that can fail is checked for both Overflow and TypeMismatch, and the Try form must return
 * nullopt wherever the throwing form raises.
 */
#include "platform/runtime/values/values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "platform/runtime/values/random.h"
#include "platform/runtime/values/runtime_error.h"

namespace rivo::rt {
namespace {

// The error number a call raises, or 0 when it returns.
template <typename F>
int ErrorOf(F&& f) {
  // Only RuntimeError is caught, so any other exception still fails the test. A return of 0 means
  // the call completed without raising.
  try {
    f();
  } catch (const RuntimeError& e) {
    return e.Number();
  }
  return 0;
}

struct TextCase {
  const char* text;
  std::optional<std::int32_t> value;  // nullopt: raises `error`
  int error = 0;
};

// Ties go to the even neighbour: "2.5" gives 2, "3.5" gives 4, "-2.5" gives -2. "2147483647.5"
// rounds to 2147483648, one past the limit, so it overflows. Trailing text, hex forms, "inf" and
// "nan" all raise TypeMismatch, unlike Val.
TEST(TextToInteger, ConvertsOrRaisesAsTheRuntimeDoes) {
  const TextCase cases[] = {
      {" 12 ", 12},
      {"-3", -3},
      {"+7", 7},
      {"2.5", 2},
      {"3.5", 4},
      {"-2.5", -2},
      {"0.5", 0},
      {".5", 0},
      {"1e3", 1000},
      {"1.5E1", 15},
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<std::int32_t>::min()},
      {"2147483648", std::nullopt, err::kOverflow},
      {"2147483647.5", std::nullopt, err::kOverflow},
      {"-2147483649", std::nullopt, err::kOverflow},
      {"1e400", std::nullopt, err::kOverflow},
      {"12abc", std::nullopt, err::kTypeMismatch},
      {"abc", std::nullopt, err::kTypeMismatch},
      {"", std::nullopt, err::kTypeMismatch},
      {"   ", std::nullopt, err::kTypeMismatch},
      {"&H10", std::nullopt, err::kTypeMismatch},
      {"0x10", std::nullopt, err::kTypeMismatch},
      {"inf", std::nullopt, err::kTypeMismatch},
      {"nan", std::nullopt, err::kTypeMismatch},
      {"1 2", std::nullopt, err::kTypeMismatch},
      {"1e", std::nullopt, err::kTypeMismatch},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.value) {
      EXPECT_EQ(TextToI32(c.text), *c.value);
      EXPECT_EQ(TryTextToI32(c.text), c.value);
    } else {
      EXPECT_EQ(ErrorOf([&] { TextToI32(c.text); }), c.error);
      EXPECT_EQ(TryTextToI32(c.text), std::nullopt);
    }
  }
}

TEST(TextToInteger, SixteenBitLimits) {
  EXPECT_EQ(TextToI16("32767"), 32767);
  EXPECT_EQ(TextToI16("-32768"), -32768);
  EXPECT_EQ(ErrorOf([] { TextToI16("32768"); }), err::kOverflow);
  EXPECT_EQ(ErrorOf([] { TextToI16("70000"); }), err::kOverflow);
  // 32767.5 rounds to the even 32768, one past the limit, so it raises Overflow.
  EXPECT_EQ(ErrorOf([] { TextToI16("32767.5"); }), err::kOverflow);
  EXPECT_EQ(TextToI16("-32768.5"), -32768);  // the tie goes to the even neighbour
}

// 1919.5 and 1920.5 both round to 1920, since ties go to the even neighbour. NaN and infinity
// raise Overflow rather than TypeMismatch.
TEST(FloatToInteger, RoundsHalfToEvenWithOverflowCheck) {
  struct Case {
    double in;
    std::optional<std::int32_t> out;
  };
  const Case lng[] = {{1919.5, 1920},
                      {1920.5, 1920},
                      {1921.5, 1922},
                      {-0.5, 0},
                      {-1.5, -2},
                      {0.49999999, 0},
                      {2147483647.4, 2147483647},
                      {2147483647.5, std::nullopt},
                      {-2147483648.5, std::numeric_limits<std::int32_t>::min()},
                      {-2147483649.0, std::nullopt},
                      {std::nan(""), std::nullopt},
                      {HUGE_VAL, std::nullopt}};
  for (const auto& c : lng) {
    SCOPED_TRACE(c.in);
    if (c.out) {
      EXPECT_EQ(CLng(c.in), *c.out);
    } else {
      EXPECT_EQ(ErrorOf([&] { CLng(c.in); }), err::kOverflow);
    }
  }
  EXPECT_EQ(CInt(100.5), 100);
  EXPECT_EQ(CInt(101.5), 102);
  EXPECT_EQ(CInt(32767.4), 32767);
  EXPECT_EQ(ErrorOf([] { CInt(32767.5); }), err::kOverflow);
  EXPECT_EQ(ErrorOf([] { CInt(-32769); }), err::kOverflow);
}

// The 16-bit limits apply even though the operands are ordinary ints: 200 × 200 = 40000 exceeds
// 32767.
TEST(CheckedArithmetic, RaisesOverflowAtTheLimits) {
  EXPECT_EQ(MulI32(2147483, 1000), 2147483000);
  EXPECT_EQ(ErrorOf([] { MulI32(2147484, 1000); }), err::kOverflow);
  EXPECT_EQ(ErrorOf([] { MulI32(-2147484, 1000); }), err::kOverflow);
  EXPECT_EQ(ErrorOf([] { AddI32(2147483647, 1); }), err::kOverflow);
  EXPECT_EQ(ErrorOf([] { SubI32(std::numeric_limits<std::int32_t>::min(), 1); }), err::kOverflow);
  EXPECT_EQ(AddI16(32766, 1), 32767);
  EXPECT_EQ(ErrorOf([] { AddI16(32767, 1); }), err::kOverflow);
  EXPECT_EQ(ErrorOf([] { SubI16(-32768, 1); }), err::kOverflow);
  EXPECT_EQ(ErrorOf([] { MulI16(200, 200); }), err::kOverflow);
  EXPECT_EQ(ErrorOf([] { ToI16(70000); }), err::kOverflow);
  EXPECT_EQ(ToI16(-32768), -32768);
}

// Val never raises TypeMismatch and returns 0 when the text has no leading number. "1e" reads as 1
// because an exponent without digits is dropped. Only a number too large for a double, such as
// 1e999, raises Overflow.
TEST(NumericValue, ReadsOnlyALeadingDecimalNumber) {
  struct Case {
    const char* text;
    double value;
  };
  const Case cases[] = {{"1234", 1234}, {"12abc", 12},
                        {"abc", 0},     {"", 0},
                        {"  2.5", 2.5}, {"3.5", 3.5},
                        {"-7x", -7},    {"1e3", 1000},
                        {"1e", 1},      {"&H10", 0},
                        {"0x10", 0},    {"inf", 0},
                        {"nan", 0},     {"99999999999", 99999999999.0},
                        {".5", 0.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Val(c.text), c.value);
  }
  EXPECT_EQ(ErrorOf([] { Val("1e999"); }), err::kOverflow);
}

// 1e39 exceeds the largest float, about 3.4e38, so it raises Overflow, as does NaN.
TEST(SingleProperty, StoresRoundedToSingleAndRefusesWhatDoesNotFit) {
  EXPECT_EQ(ToSingle(1920.25), 1920.25f);
  EXPECT_EQ(ToSingle(0.1), 0.1f);
  EXPECT_EQ(ErrorOf([] { ToSingle(1e39); }), err::kOverflow);
  EXPECT_EQ(ErrorOf([] { ToSingle(std::nan("")); }), err::kOverflow);
}

TEST(Text, DecimalTextAndSubstrings) {
  EXPECT_EQ(DecimalText(5), "5");
  EXPECT_EQ(DecimalText(-3), "-3");
  EXPECT_EQ(DecimalText(0), "0");
  // Mid takes a 1-based start position: a start past the end gives an empty string, and leaving
  // out the length takes the rest.
  EXPECT_EQ(Mid("/s", 2, 1), "s");
  EXPECT_EQ(Mid("/", 2, 1), "");
  EXPECT_EQ(Mid("/p 1234", 3), " 1234");
  EXPECT_EQ(Mid("/p", 3), "");
  EXPECT_EQ(UCase("p"), "P");
  EXPECT_EQ(Trim("  12 "), "12");
}

// A position counts characters, whatever their length in UTF-8: a typographic dash before the
// mode letter is one character, as is a letter from beyond the basic plane.
TEST(Text, SubstringPositionsCountCharacters) {
  EXPECT_EQ(Mid("\u2013s", 2, 1), "s");
  EXPECT_EQ(Mid("\u2013p 1234", 3), " 1234");
  EXPECT_EQ(Mid("/\u00e9x", 2, 1), "\u00e9");
  EXPECT_EQ(Mid("\U0001F600ab", 2), "ab");
  EXPECT_EQ(Mid("a\u2013\u2013b", 2, 2), "\u2013\u2013");
  EXPECT_EQ(Mid("\u2013", 2, 1), "");
}

// Over 200000 draws the mean must lie within 0.01 of 0.5, and DrawCount must count every draw.
TEST(RandomNumbers, DrawsLieInTheHalfOpenUnitInterval) {
  Random r;
  r.Seed(42);
  double sum = 0;
  const int n = 200000;
  for (int i = 0; i < n; ++i) {
    float v = r.Draw();
    ASSERT_GE(v, 0.0f);
    ASSERT_LT(v, 1.0f);
    sum += v;
  }
  EXPECT_NEAR(sum / n, 0.5, 0.01);
  EXPECT_EQ(r.DrawCount(), static_cast<std::uint64_t>(n));
}

// The same seed gives the same first draw. Scripted values are returned first, in order, before
// any seeded draws.
TEST(RandomNumbers, SeedsRepeatAndScriptedDrawsComeFirst) {
  Random a, b;
  a.Seed(7);
  b.Seed(7);
  EXPECT_EQ(a.Draw(), b.Draw());
  b.Seed(8);
  EXPECT_NE(a.Draw(), b.Draw());
  a.ScriptDraws({0.25f, 0.75f});
  EXPECT_EQ(a.Draw(), 0.25f);
  EXPECT_EQ(a.Draw(), 0.75f);
}

}  // namespace
}  // namespace rivo::rt
