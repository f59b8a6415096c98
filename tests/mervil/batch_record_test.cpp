// Values into the fields of a batch record: numbers as the dBASE layer
// formats them, and nothing that does not fit.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "dbase/dbase_numbers.h"
#include "mervil/decimal_digits.h"
#include "mervil/mervil.h"

namespace {

batch_slot slot(char type, std::size_t length, int decimals) {
  batch_slot s;
  s.offset = 1;
  s.length = length;
  s.type = type;
  s.decimals = decimals;
  s.name = "FELD";
  return s;
}

// The field after putting a number, or "-" when it was refused (the field
// must then be as it was). The way for records composed from front to back
// must write the same field, and nothing before it.
std::string put_number(double value, std::size_t length, int decimals) {
  std::string record(length + 1, '#');
  const bool ok =
      put_batch_number(std::span<char>(record.data(), record.size()), slot('N', length, decimals), value);
  std::string wide(length + 1 + 16, '#');
  const bool wide_ok =
      put_batch_number_wide(std::span<char>(wide.data(), wide.size()), slot('N', length, decimals), value);
  EXPECT_EQ(wide_ok, ok) << value;
  EXPECT_EQ(wide[0], '#') << value;
  if (!ok) {
    EXPECT_EQ(record, std::string(length + 1, '#')) << value;
    EXPECT_EQ(wide.substr(0, length + 1), std::string(length + 1, '#')) << value;
    return "-";
  }
  EXPECT_EQ(wide.substr(1, length), record.substr(1)) << value;
  return record.substr(1);
}

TEST(BatchRecord, NumbersAreFormattedAsTheDbaseLayerDoes) {
  struct number_case {
    double value;
    std::size_t length;
    int decimals;
    const char* field;
  };
  const number_case cases[] = {
      {-115.0, 12, 2, "     -115.00"},
      {-100.0 * 1.15, 12, 2, "     -115.00"},
      {-15.000000000000014, 12, 2, "      -15.00"},
      {2.675, 8, 2, "    2.68"},
      {-2.675, 8, 2, "   -2.68"},
      {1.005, 8, 2, "    1.01"},
      {0.125, 6, 2, "  0.13"},
      {-0.004, 6, 2, "  0.00"},
      {-0.0, 4, 0, "   0"},
      {0, 12, 2, "        0.00"},
      {99.5, 3, 0, "100"},
      {999.5, 3, 0, "-"},
      {-99.5, 3, 0, "-"},
      {1234567.891, 10, 2, "1234567.89"},
      {12345678.9, 10, 2, "-"},
      {1e15, 19, 2, "1000000000000000.00"},
      {7, 5, 2, " 7.00"},
      {-1419.744, 12, 2, "    -1419.74"},
      {std::nan(""), 10, 2, "-"},
      // Eight digits and one more; fields just wide enough and one too narrow.
      {999999.99, 10, 2, " 999999.99"},
      {-999999.99, 10, 2, "-999999.99"},
      {-999999.99, 9, 2, "-"},
      {1000000.0, 10, 2, "1000000.00"},
      {0.05, 9, 2, "     0.05"},
      {-0.05, 9, 2, "    -0.05"},
      {0.5, 7, 6, "-"},
      {0.5, 9, 6, " 0.500000"},
      {-1.0, 9, 6, "-1.000000"},
      {-1.0, 8, 6, "-"},
      {12345678, 9, 0, " 12345678"},
      {-12345678, 9, 0, "-12345678"},
      {-123456789, 10, 0, "-123456789"},
      {3, 9, 0, "        3"},
  };
  for (const number_case& c : cases) EXPECT_EQ(put_number(c.value, c.length, c.decimals), c.field) << c.value;

  // Whatever way a number takes, it comes out as the layer's own formatter writes it.
  std::mt19937_64 random(1994);
  for (int i = 0; i < 200000; ++i) {
    const double net = static_cast<double>(static_cast<long>(random() % 20000000) - 10000000) / 100;
    const double rate = static_cast<double>(random() % 2000) / 100;
    const double gross = -net * (rate / 100 + 1);
    const double value = i % 2 ? gross : gross + net;
    const int decimals = static_cast<int>(random() % 5);
    std::string expected;
    if (!format_dbase_number(value, 14, decimals, expected)) expected = "-";
    ASSERT_EQ(put_number(value, 14, decimals), expected) << value << " with " << decimals << " decimals";
  }
}

// The digits of a number put together in words give what put_fixed writes
// digit by digit, for every width, number of decimals and count of digits.
TEST(BatchRecord, DigitsInWordsAreTheDigitsOneByOne) {
  std::mt19937_64 random(4711);
  for (int i = 0; i < 300000; ++i) {
    const uint64_t n = random() % powers_of_ten[random() % 11];
    const std::size_t length = 1 + random() % 20;
    const std::size_t decimals = random() % 9;
    const bool negative = random() % 3 == 0 && n != 0;
    std::string one(length, '#'), words(length + 16, '#');
    const bool ok = put_fixed(one.data(), length, decimals, n, negative);
    ASSERT_EQ(put_fixed_wide(words.data(), length, decimals, n, negative), ok)
        << n << " in " << length << " with " << decimals;
    if (ok) {
      ASSERT_EQ(words.substr(0, length), one) << n << " in " << length << " with " << decimals;
    } else {
      ASSERT_EQ(words, std::string(length + 16, '#')) << n << " in " << length << " with " << decimals;
    }
  }
  for (uint64_t n : {uint64_t{0}, uint64_t{9}, uint64_t{10}, uint64_t{99999999}, uint64_t{10000000}}) {
    char expected[16];
    std::snprintf(expected, sizeof expected, "%08llu", static_cast<unsigned long long>(n));
    const uint64_t digits = eight_digits(n) + 0x3030303030303030u;
    char got[8];
    std::memcpy(got, &digits, 8);
    if constexpr (std::endian::native == std::endian::little) {
      EXPECT_EQ(std::string(got, 8), expected);
    }
  }
}

TEST(BatchRecord, TextsAndDecimalTextsThatDoNotFitAreRefused) {
  std::string record(12, '#');
  const std::span<char> r(record.data(), record.size());
  EXPECT_TRUE(put_batch_text(r, slot('C', 5, 0), "Miete"));
  EXPECT_EQ(record.substr(1, 5), "Miete");
  EXPECT_TRUE(put_batch_text(r, slot('C', 5, 0), "ab   "));  // trailing blanks are no content
  EXPECT_EQ(record.substr(1, 5), "ab   ");
  EXPECT_FALSE(put_batch_text(r, slot('C', 5, 0), "Mieten"));
  EXPECT_EQ(record.substr(1, 5), "ab   ");

  EXPECT_TRUE(put_batch_decimal(r, slot('N', 10, 2), "-100.00"));
  EXPECT_EQ(record.substr(1, 10), "   -100.00");
  EXPECT_TRUE(put_batch_decimal(r, slot('N', 10, 0), "0001234"));
  EXPECT_EQ(record.substr(1, 10), "      1234");
  EXPECT_TRUE(put_batch_decimal(r, slot('N', 10, 2), "1e3"));
  EXPECT_EQ(record.substr(1, 10), "   1000.00");
  EXPECT_FALSE(put_batch_decimal(r, slot('N', 4, 0), "12345"));
  EXPECT_EQ(record.substr(1, 10), "   1000.00");

  EXPECT_EQ(slot_description(slot('N', 12, 2)), "Feld FELD (N, L\x84nge 12, 2 Nachkommastellen)");
  EXPECT_EQ(slot_description(slot('C', 20, 0)), "Feld FELD (C, L\x84nge 20)");
}

}  // namespace
