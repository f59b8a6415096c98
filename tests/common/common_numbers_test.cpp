/*
 * Checks how amounts become text in the German style, with a decimal comma, points between
 * thousands and ",--" for whole amounts. Most cases are tables of a value, an alignment, a kind
 * and the exact text expected, blanks included. The global with_thousend_point switches the
 * grouping for the whole process; the fixture sets it back to 1 after each of its tests, and the
 * test of float_convert2 outside the fixture relies on that value.
 */
#include "common/number_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CommonNumbers, RoundToTwoDecimals) {
  // The two halves show the direction: 2.345 is 234.5 hundredths and goes up to 235, while -2.345
  // is -234.5 and goes up to -234, giving -2.34.
  const std::vector<std::pair<double, double>> cases = {
      {2.345, 2.35}, {2.344, 2.34},   {0.005, 0.01},   {1234.5, 1234.5},
      {0.0, 0.0},    {-2.346, -2.35}, {-2.344, -2.34}, {-2.345, -2.34},  // halves go up, towards plus
  };
  for (const auto& [value, expected] : cases) EXPECT_DOUBLE_EQ(voq::round(value), expected) << value;
}

struct FormatCase {
  double value;
  int align;
  int kind;
  std::string expected;
};

class NumberTextTest : public ::testing::Test {
 protected:
  void TearDown() override { with_thousend_point = 1; }

  static void check(const std::vector<FormatCase>& cases) {
    for (const FormatCase& c : cases)
      EXPECT_EQ(number_text(c.value, c.align, c.kind), c.expected)
          << c.value << " align " << c.align << " kind " << c.kind;
  }
};

// Kind -2 groups the thousands and puts one blank before an amount whose integer part is not 0 and
// needs no point: 999.99 becomes " 999,99" but 1000 becomes "1.000,--". The blank stands before
// the minus sign, as in " -12,--".
TEST_F(NumberTextTest, MoneyWithThousandsPoints) {
  ASSERT_EQ(with_thousend_point, 1);
  check({
      {1234.5, 0, -2, "1.234,50"},
      {1234567, 0, -2, "1.234.567,--"},
      {12, 0, -2, " 12,--"},
      {999.99, 0, -2, " 999,99"},
      {1000, 0, -2, "1.000,--"},
      {100000, 0, -2, "100.000,--"},
      {12345678, 0, -2, "12.345.678,--"},
      {123456789, 0, -2, "123.456.789,--"},
      {1e9, 0, -2, "1.000.000.000,--"},
      {0.5, 0, -2, "0,50"},  // integer part 0: no blank
      {0, 0, -2, "0,--"},
      {0.05, 0, -2, "0,05"},
      {-12, 0, -2, " -12,--"},
      {-123.5, 0, -2, " -123,50"},
      {-1234.5, 0, -2, "-1.234,50"},
      {-1234567, 0, -2, "-1.234.567,--"},
  });
}

TEST_F(NumberTextTest, MoneyWithoutThousandsPoints) {
  with_thousend_point = 0;
  check({
      {1234567, 0, -2, "1234567,--"},
      {12, 0, -2, "12,--"},
      {-1234.5, 0, -2, "-1234,50"},
  });
}

// Kind 0 writes a comma and dashes, kinds 1 and 2 a decimal point, kinds 3 and -1 a comma with
// plain zeros. The dashes depend on the decimals left after cutting: 0.001 is cut to 0,00 and so
// shows "0,--". The value 1e20 does not fit a 64-bit integer, so the integer part must not pass
// through one.
TEST_F(NumberTextTest, Kinds) {
  check({
      {12, 0, 0, "12,--"},
      {1234.5, 0, 0, "1234,50"},  // points only for money
      {-3.25, 0, 0, "-3,25"},
      {0, 0, 0, "0,--"},
      {0.05, 0, 0, "0,05"},  // decimal position below 0
      {0.001, 0, 0, "0,--"},
      {2.999, 0, 0, "2,99"},  // cut, not rounded
      {12, 0, 1, "12.00"},
      {2.125, 0, 1, "2.125"},  // third decimal when not 0
      {2.5, 0, 1, "2.50"},
      {0.001, 0, 1, "0.001"},
      {-2.125, 0, 1, "-2.12"},  // never for negative numbers
      {12, 0, 2, "12.00"},
      {2.125, 0, 2, "2.12"},
      {12, 0, 3, "12,00"},  // no dashes for kind 3
      {12, 0, -1, "12,00"},
      {1e20, 0, 0, "100000000000000000000,--"},
  });
}

// The width of 11 is a minimum: "12,--" has 5 characters and gets 6 blanks, while "1.234.567,50"
// has 12 and is neither cut nor padded.
TEST_F(NumberTextTest, AlignRightInElevenCharacters) {
  check({
      {12, 1, 0, "      12,--"},
      {12, 1, -2, "      12,--"},  // the money blank is part of the text
      {-5.5, 1, 0, "      -5,50"},
      {1234567.5, 1, 0, " 1234567,50"},   // 10 characters: one blank
      {12345678.5, 1, 0, "12345678,50"},  // 11 characters: unchanged
      {1234567.5, 1, -2, "1.234.567,50"},
  });
}

// The string is both input and output: it brings bare digits and receives the finished text.
// decimal_position tells how many digits stand before the comma, so "12345..." at 4 is 1234,50. At
// -1 one zero comes between the comma and the first digit, so "5..." is 0,05. The sign comes
// separately in the last argument.
TEST(CommonNumbers, FloatConvert2WritesIntoTheDigitBuffer) {
  struct Case {
    std::string digits;
    int decimal_position, align, kind, negative;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"12345000000000", 4, 0, -2, 0, "1.234,50"},
      {"50000000000000", -1, 0, 0, 0, "0,05"},
      {"12000000000000", -3, 0, 0, 0, "0,--"},
      {"25", 0, 0, 0, 1, "-0,25"},
      {"5", 3, 0, 0, 0, "500,--"},  // digits beyond the conversion read as 0
  };
  for (const Case& c : cases) {
    std::string text = c.digits;
    float_convert2(text, c.decimal_position, c.align, c.kind, c.negative);
    EXPECT_EQ(text, c.expected) << c.digits << " @" << c.decimal_position;
  }
}

// Shortens only two places after a comma that are dashes or end in 0. "2,05" stays since its last
// digit counts, "2,0" is already short, and "12.50" has no comma.
TEST(CommonNumbers, OnlyOneDigitAfterPoint) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"3,--", "3,0"},  {"-3,--", "-3,0"}, {"      12,--", "      12,0"},
      {"3,50", "3,5"},  {"2,00", "2,0"},   {"1.234,50", "1.234,5"},
      {"3,25", "3,25"}, {"2,05", "2,05"},  {"2,5", "2,5"},
      {"2,0", "2,0"},   {"1250", "1250"},  {"12.50", "12.50"},
  };
  for (const auto& [input, expected] : cases) {
    std::string text = input;
    EXPECT_EQ(only_one_digit_after_point(text), 0);
    EXPECT_EQ(text, expected) << input;
  }
}

}  // namespace
