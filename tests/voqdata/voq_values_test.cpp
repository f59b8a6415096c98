// Record values as numbers and dates.
#include <gtest/gtest.h>

#include <string>

#include "voqdata/voq_values.h"

namespace {

TEST(VoqValues, DatesGetTheirCenturyFromTheWindow) {
  struct date_case {
    const char* value;
    // 1 marks a valid date, -1 one that has digits but is malformed or not in the calendar, and 0
    // a value without digits, such as blanks between the dots.
    int result;
    const char* dbase;
  };
  // Two-digit years pivot at 80: 80 becomes 1980, while 79 becomes 2079. The century is settled
  // before the leap-day check, so 29.02.00 passes as 2000, though 1900 had no such day.
  const date_case cases[] = {
      {"24.12.93", 1, "19931224"},
      {"01.03.05", 1, "20050301"},
      {"01.01.80", 1, "19800101"},
      {"31.12.79", 1, "20791231"},
      {"31.12.99", 1, "19991231"},
      {"29.02.00", 1, "20000229"},
      {"29.02.96", 1, "19960229"},
      {"24.12.1993", 1, "19931224"},
      {"24.12.93xy", 1, "19931224"},
      {"01/03/05", 1, "20050301"},
      {"29.02.97", -1, ""},
      {"31.04.94", -1, ""},
      {"00.01.94", -1, ""},
      {"01.13.94", -1, ""},
      {"00.00.00", -1, ""},
      {"1.3.05", -1, ""},
      {"ab.cd.ef", 0, ""},
      {"  .  .  ", 0, ""},
      {"", 0, ""},
      {"24.12.9", -1, ""},
  };
  for (const date_case& c : cases) {
    // Starting from a non-empty string proves that results 0 and -1 clear the output instead of
    // leaving the old value.
    std::string out = "vorher";
    EXPECT_EQ(voq_date_to_dbase(c.value, out), c.result) << c.value;
    EXPECT_EQ(out, c.dbase) << c.value;
  }
}

TEST(VoqValues, NumbersAsTheCLibraryReadsThem) {
  struct number_case {
    const char* value;
    const char* text;
    double number;
  };
  // The longest decimal prefix counts after leading whitespace: "1e" falls back to "1", and a
  // comma ends the number. Unlike strtod, hex and "inf" are not accepted, so "0x1F" stops at "0".
  const number_case cases[] = {
      {"12.5", "12.5", 12.5},
      {"  -3.25 EUR", "-3.25", -3.25},
      {"1e3", "1e3", 1000},
      {"1e", "1", 1},
      {"12,50", "12", 12},
      {"abc", "", 0},
      {"", "", 0},
      {".5", ".5", 0.5},
      {"+7", "+7", 7},
      {"0x1F", "0", 0},
      {"inf", "", 0},
      {"\t42", "42", 42},
  };
  for (const number_case& c : cases) {
    EXPECT_EQ(voq_decimal_text(c.value), c.text) << c.value;
    // Exact comparison works because the expected values, such as 12.5 and -3.25, are exactly
    // representable in binary.
    EXPECT_EQ(voq_decimal_value(c.value), c.number) << c.value;
  }
  EXPECT_EQ(voq_whole_number("2"), 2);
  EXPECT_EQ(voq_whole_number(" -1"), -1);
  EXPECT_EQ(voq_whole_number("0"), 0);
  EXPECT_EQ(voq_whole_number("J"), 0);
  // The fraction is dropped, not rounded.
  EXPECT_EQ(voq_whole_number("3.9"), 3);
}

}  // namespace
