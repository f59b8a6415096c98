// Numbers, dates and field names as the dBASE layer writes them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "dbase/dbase_numbers.h"
#include "dbase/field_names.h"

namespace {

// One conversion: the decimal text, the field's width and decimals, and the full padded field it
// should give.
struct decimal_case {
  const char* text;
  int length, decimals;
  const char* expected;  // nullptr: does not fit
};

// Rounding works on the characters, not on a binary value. The double nearest to 2.675 lies
// slightly below it and would round to 2.67, whereas the digits give 2.68.
TEST(DbaseNumbers, DecimalTextIsRoundedOnItsOwnDigits) {
  const decimal_case cases[] = {
      {"12.5", 8, 2, "   12.50"},
      {"2.675", 6, 2, "  2.68"},  // half away from zero on the digits as written
      {"-2.675", 6, 2, " -2.68"},
      {"9.995", 5, 2, "10.00"},
      {"99.995", 5, 2, nullptr},  // 100.00 needs six places
      {"-0.004", 5, 2, " 0.00"},  // no negative zero
      {"0.5", 3, 0, "  1"},
      {"-0.5", 3, 0, " -1"},
      {".5", 4, 2, "0.50"},
      {"5.", 4, 1, " 5.0"},
      {"+7", 3, 0, "  7"},
      {"007", 3, 0, "  7"},
      {"123456", 6, 0, "123456"},
      {"1234567", 6, 0, nullptr},
      {"12.50", 4, 2, nullptr},  // 12.50 is five characters
      {"999999999999999999.4", 19, 0, " 999999999999999999"},
      {"0.000000000000000000001", 4, 2, "0.00"},
  };
  for (const decimal_case& c : cases) {
    char out[32] = {};
    // The result has three values: 1 for a number that fits, 0 for one that is too wide after
    // rounding, -1 for text that is not a plain decimal.
    const int result = format_dbase_decimal(c.text, c.length, c.decimals, out);
    if (c.expected == nullptr) {
      EXPECT_EQ(result, 0) << c.text;
    } else {
      EXPECT_EQ(result, 1) << c.text;
      // Exactly the field's width is compared, so the function need not end its output with a NUL.
      EXPECT_EQ(std::string(out, static_cast<std::size_t>(c.length)), c.expected) << c.text;
    }
  }
  char out[8];
  // Exponents, blanks and a decimal comma are refused here with -1, which keeps them apart from a
  // number that is merely too wide.
  for (const char* not_plain : {"", "-", ".", "1e5", " 1", "1 ", "1,5", "0x10", "--1"})
    EXPECT_EQ(format_dbase_decimal(not_plain, 6, 2, out), -1) << not_plain;
}

// The double is first turned into the shortest decimal that reads back as the same value, then
// rounded. So 0.1 + 0.2, which is 0.30000000000000004, fills six places as "  0.30".
TEST(DbaseNumbers, DoublesUseTheirShortestDecimalForm) {
  std::string out;
  EXPECT_TRUE(format_dbase_number(2.675, 8, 2, out));
  EXPECT_EQ(out, "    2.68");
  EXPECT_TRUE(format_dbase_number(0.1 + 0.2, 6, 2, out));
  EXPECT_EQ(out, "  0.30");
  EXPECT_TRUE(format_dbase_number(-0.0, 3, 0, out));
  EXPECT_EQ(out, "  0");
  EXPECT_TRUE(format_dbase_number(1e-300, 4, 2, out));
  EXPECT_EQ(out, "0.00");
  EXPECT_TRUE(format_dbase_number(123456789012345678.0, 19, 0, out));
  EXPECT_EQ(out, " 123456789012345680");  // the double's own digits, not more
  // 1e20 has 21 digits, two more than the field holds.
  EXPECT_FALSE(format_dbase_number(1e20, 19, 0, out));
  EXPECT_FALSE(format_dbase_number(std::numeric_limits<double>::quiet_NaN(), 8, 2, out));
  EXPECT_FALSE(format_dbase_number(std::numeric_limits<double>::infinity(), 8, 2, out));
}

TEST(DbaseNumbers, NumberPrefixReadsDecimalsOnly) {
  struct parse_case {
    const char* text;
    bool ok;
    double value;
    std::size_t used;
  };
  // The count of used characters includes leading blanks: two blanks and "12.5" make 6. An
  // exponent without digits is left unread, so "1e" uses one character. A number too large still
  // succeeds, as HUGE_VAL.
  const parse_case cases[] = {
      {"  12.5abc", true, 12.5, 6}, {"-3", true, -3, 2}, {"1e3", true, 1000, 3},
      {"1e", true, 1, 1},           {"1e+", true, 1, 1}, {"0x10", true, 0, 1},
      {"abc", false, 0, 0},         {"-", false, 0, 0},  {"inf", false, 0, 0},
      {"nan", false, 0, 0},         {".", false, 0, 0},  {"1e999", true, HUGE_VAL, 5},
  };
  for (const parse_case& c : cases) {
    // Start values that no case expects, so a failed parse must really set the value and the count
    // to 0.
    double v = -1;
    std::size_t used = 99;
    EXPECT_EQ(parse_number_prefix(c.text, v, &used), c.ok) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
    EXPECT_EQ(used, c.used) << c.text;
  }
}

TEST(DbaseNumbers, DatesAreCalendarDates) {
  // 2000 is a leap year, being divisible by 400, but 1900 below is not.
  for (const char* good : {"19931224", "20000229", "19800101", "20791231", "00010101"})
    EXPECT_TRUE(dbase_date_valid(good)) << good;
  for (const char* bad :
       {"19000229", "20240230", "19931324", "19931200", "1993122", "1993-12-", "00000000", ""})
    EXPECT_FALSE(dbase_date_valid(bad)) << bad;
  EXPECT_EQ(dbase_julian_day("19931224"), 2449346);
  EXPECT_EQ(dbase_julian_day("20000101"), 2451545);
  EXPECT_EQ(dbase_julian_day("19800101") + 1, dbase_julian_day("19800102"));
}

TEST(DbaseFieldNames, ValidUniqueAndPredictable) {
  // Input names are in code page 437. Umlauts and sharp s are spelled out, other runs of
  // characters become one underscore, and names end at ten characters. A repeated name is
  // shortened to make room for its suffix: TELEFONNUM gives TELEFONN_2. A leading digit gets an F
  // in front, and a name with nothing usable becomes FELD with its position.
  struct names_case {
    std::vector<std::string> in, out;
  };
  const names_case cases[] = {
      {{"Name", "Vorname"}, {"NAME", "VORNAME"}},
      {{"Stra\xE1"
        "e",
        "Gr\x94\xE1"
        "e",
        "\x8E"
        "nderung",
        "\x9A"
        "ber"},
       {"STRASSE", "GROESSE", "AENDERUNG", "UEBER"}},
      {{"Telefonnummer 1", "Telefonnummer 2", "Telefonnummer 3"}, {"TELEFONNUM", "TELEFONN_2", "TELEFONN_3"}},
      {{"PLZ / Ort", "  Rabatt in %  ", "kd_nr"}, {"PLZ_ORT", "RABATT_IN", "KD_NR"}},
      {{"1. Adresse", "", "%%%"}, {"F1_ADRESSE", "FELD2", "FELD3"}},
      // A name that an earlier suffix took gets the next free number.
      {{"Bemerkung 1", "Bemerkung 2", "BEMERKUN_2"}, {"BEMERKUNG", "BEMERKUN_2", "BEMERKUN_3"}},
      {{"A", "a", "A"}, {"A", "A_2", "A_3"}},
      {{"Tabelle ohne \xFF Namen"}, {"TABELLE_OH"}},
  };
  for (const names_case& c : cases) {
    const std::vector<std::string> got = make_dbase_field_names(c.in);
    EXPECT_EQ(got, c.out) << c.in[0];
  }
  // Sixty equal names stay within ten characters and distinct.
  std::vector<std::string> many(60, "Kundenbemerkung");
  std::vector<std::string> got = make_dbase_field_names(many);
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_LE(got[i].size(), 10u);
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(got[i], got[j]);
  }
  // A two-digit suffix takes three characters, so only seven of the stem remain: 7 + 3 = 10.
  EXPECT_EQ(got[59], "KUNDENB_60");
}

}  // namespace
