/*
 * Checks the payment conditions: how their file is loaded into a table and how a condition becomes
 * the one or two lines of text on a document. The loading tests write ZAHLBED.DAT in either of its
 * two formats and look at the records. The text tests skip the file, put a record straight into a
 * table and call calculate_pay_conditions2 with a document date and a total.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "print_fixture.h"
#include "printing/payment_conditions.h"

namespace {

class PaymentConditionsTest : public PrintFixture {
 protected:
  // Each call starts with a fresh table, so records the file does not mention show their start
  // values.
  pay_condition_table load(const std::vector<std::string>& lines, int* result = nullptr) {
    write_dos_file(dir_ / "ZAHLBED.DAT", lines);
    pay_condition_table table;
    const int r = get_pay_conditions(table);
    if (result) *result = r;
    return table;
  }

  // The order is days and percent of the first deadline, then of the second; a non-empty terms
  // text replaces the computed lines.
  static pay_condition_record condition(int first_days, int first_percent, int second_days,
                                        int second_percent, const std::string& terms = "") {
    pay_condition_record r;
    r.name = "Test";
    r.first_days = first_days;
    r.first_percent = first_percent;
    r.second_days = second_days;
    r.second_percent = second_percent;
    r.terms_text = terms;
    return r;
  }
};

TEST_F(PaymentConditionsTest, LoadsBothFormats) {
  int result = -1;
  auto table =
      load({"; erstes Format", "Sofort", "0", "0", "0", "0", "10 Tage", "10", "3", "30", "0"}, &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(table[0].name, "Sofort");
  EXPECT_EQ(table[1].name, "10 Tage");
  EXPECT_EQ(table[1].terms_text, "");
  EXPECT_EQ(table[1].first_days, 10);
  EXPECT_EQ(table[1].first_percent, 3);
  EXPECT_EQ(table[1].second_days, 30);
  EXPECT_EQ(table[1].second_percent, 0);
  // Conditions not in the file keep their start values.
  EXPECT_EQ(table[2].first_days, -1);
  EXPECT_EQ(table[2].second_days, -1);
  EXPECT_EQ(table[2].name, "");

  // After the "Version 2" mark a condition has six entries, with the terms text second. It may be
  // empty, but its line must be there, or the numbers would move up by one.
  table = load({"Version 2", "Vorkasse", "Zahlung im Voraus.", "0", "0", "0", "0", std::string(50, 'N'), "",
                "14", "3", "30", "1"});
  EXPECT_EQ(table[0].name, "Vorkasse");
  EXPECT_EQ(table[0].terms_text, "Zahlung im Voraus.");
  // Names are cut to 39 characters.
  EXPECT_EQ(table[1].name, std::string(39, 'N'));
  EXPECT_EQ(table[1].second_percent, 1);

  // "Version 2" marks the format only as the very first entry.
  table = load({"Sofort", "0", "0", "0", "0", "Version 2", "5", "0", "0", "0"});
  EXPECT_EQ(table[1].name, "Version 2");
  EXPECT_EQ(table[1].first_days, 5);
}

TEST_F(PaymentConditionsTest, MissingFile) {
  // The base fixture supplies this file, so it has to be taken away first.
  std::filesystem::remove(dir_ / "ZAHLBED.DAT");
  pay_condition_table table;
  testing::internal::CaptureStderr();
  EXPECT_EQ(get_pay_conditions(table), -1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Fehler 85"), std::string::npos);
}

// Dates are the document date plus the days: 20.02.24 and 10 days pass 29 February and give 1
// March. Month names are filled to ten columns, so the years line up. A percentage of 0 makes a
// "netto" line, and when that is the first line no second one follows.
TEST_F(PaymentConditionsTest, TermLines) {
  struct Case {
    const char* what;
    pay_condition_record condition;
    std::string date;
    double total;
    int result;
    std::string line1, line2;
  };
  const std::string skonto = " DM  Skontobetrag.";
  const std::vector<Case> cases = {
      {"two deadlines", condition(10, 3, 30, 0), "20.01.93", 171.00, 0,
       "bis 30. Januar    1993   3 %  =  5,14" + skonto, "bis 19. Februar   1993   netto."},
      {"over the year's end", condition(10, 2, 0, 0), "25.12.93", 100.0, 0,
       "bis 04. Januar    1994   2 %  =  2,01" + skonto, "bis 25. Dezember  1993   netto."},
      {"over February", condition(30, 0, 0, 0), "31.01.93", 100.0, 0, "bis 02. M\x84rz      1993   netto.",
       ""},
      {"four-digit year after 2000", condition(1, 0, 0, 0), "05.03.01", 100.0, 0,
       "bis 06. M\x84rz      2001   netto.", ""},
      {"29 days in a leap year", condition(10, 2, 30, 0), "20.02.24", 297.22, 0,
       "bis 01. M\x84rz      2024   2 %  =  5,95" + skonto, "bis 21. M\x84rz      2024   netto."},
      {"2000 is a leap year", condition(1, 0, 0, 0), "28.02.00", 1.0, 0, "bis 29. Februar   2000   netto.",
       ""},
      {"second percentage", condition(14, 3, 30, 1), "01.06.95", 1000.0, 0,
       "bis 15. Juni      1995   3 %  =  30,01" + skonto, "bis 01. Juli      1995   1 %  =  10,--" + skonto},
      {"no deadlines", condition(0, 0, 0, 0), "20.01.93", 1.0, 0, "Zahlbar sofort ohne Abzug.", ""},
      {"terms text", condition(10, 3, 30, 0, "Zahlung im Voraus."), "20.01.93", 1.0, 0, "Zahlung im Voraus.",
       ""},
      {"month outside 1 to 12", condition(10, 3, 30, 0), "20.13.93", 1.0, -1, "", ""},
      {"no date", condition(10, 3, 30, 0), "", 1.0, -1, "", ""},
  };
  for (const Case& c : cases) {
    pay_condition_table table;
    table[3] = c.condition;
    // The old text shows that both lines are overwritten, even when the date is refused and they
    // end up empty.
    pay_condition_lines lines = {"alt", "alt"};
    EXPECT_EQ(calculate_pay_conditions2(table, 3, c.date, c.total, 0, lines), c.result) << c.what;
    EXPECT_EQ(lines[0], c.line1) << c.what;
    EXPECT_EQ(lines[1], c.line2) << c.what;
  }

  pay_condition_table table;
  pay_condition_lines lines;
  // Index 10 is past the last condition and is refused before a line is made.
  EXPECT_EQ(calculate_pay_conditions2(table, 10, "20.01.93", 1.0, 0, lines), -1);
}

}  // namespace
