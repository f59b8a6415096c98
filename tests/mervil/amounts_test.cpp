// The amounts of a booking are computed in whole units of the amount
// fields' last decimal place: every record balances (gross = net + tax) and
// every amount is commercially rounded. Here the computation at the
// rounding edges and against a check of its own, and the real export of
// such amounts and of many random bookings, read back by our dBASE reader.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "mervil/booking_amounts.h"
#include "mervil_fixture.h"
#include "run_program.h"

namespace {

using mervil_test::batch_field_entries;
using mervil_test::batch_rows;
using mervil_test::config_text;
using mervil_test::row;

std::string text_of(const exact_amount& a, int decimals) {
  return a.beyond ? "beyond" : units_text(a.units, decimals);
}

// A plain number text ([-] digits [. digits]): its sign, the digits before and after the point.
struct number_parts {
  bool negative = false;
  std::string_view whole, fraction;
};

number_parts split_number(std::string_view text) {
  number_parts p;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    p.negative = text[0] == '-';
    text.remove_prefix(1);
  }
  const std::size_t point = text.find('.');
  p.whole = text.substr(0, point);
  if (point != std::string_view::npos) p.fraction = text.substr(point + 1);
  return p;
}

// The same as plain_amounts takes it, when it has at most 18 digits.
bool parts_of(std::string_view text, plain_parts& p) {
  const number_parts n = split_number(text);
  if (n.whole.size() + n.fraction.size() > 18) return false;
  p.negative = n.negative;
  p.digits = 0;
  for (char c : n.whole) p.digits = p.digits * 10 + static_cast<uint64_t>(c - '0');
  for (char c : n.fraction) p.digits = p.digits * 10 + static_cast<uint64_t>(c - '0');
  p.decimals = n.fraction.size();
  return true;
}

bool is_plain(std::string_view text) {
  return !text.empty() && text.find_first_of("eE") == std::string_view::npos;
}

TEST(BookingAmounts, RoundingEdgesSignsRatesAndWidths) {
  struct amount_case {
    const char* amount;
    const char* rate;
    int decimals;
    const char* gross;
    const char* net;
    const char* tax;
  };
  // The net amount is the booking's amount with the sign turned.
  const amount_case cases[] = {
      {"100.00", "15", 2, "-115.00", "-100.00", "-15.00"},
      // The booking that did not balance in binary floating point: 4658.075 rounds up.
      {"4050.50", "15", 2, "-4658.08", "-4050.50", "-607.58"},
      // x.xx5 goes away from zero, whatever the sign.
      {"0.50", "7", 2, "-0.54", "-0.50", "-0.04"},
      {"-0.50", "7", 2, "0.54", "0.50", "0.04"},
      {"1.50", "19", 2, "-1.79", "-1.50", "-0.29"},
      {"2.50", "19", 2, "-2.98", "-2.50", "-0.48"},
      {"-2.50", "19", 2, "2.98", "2.50", "0.48"},
      {"0.01", "50", 2, "-0.02", "-0.01", "-0.01"},
      {"0.07", "7", 2, "-0.07", "-0.07", "0.00"},
      {"0.10", "16", 2, "-0.12", "-0.10", "-0.02"},
      {"0.10", "5.5", 2, "-0.11", "-0.10", "-0.01"},
      {"0.90", "5.5", 2, "-0.95", "-0.90", "-0.05"},
      {"10.00", "5.5", 2, "-10.55", "-10.00", "-0.55"},
      {"19.99", "7", 2, "-21.39", "-19.99", "-1.40"},
      {"7.5", "16.00", 2, "-8.70", "-7.50", "-1.20"},
      {"33.33", "0", 2, "-33.33", "-33.33", "0.00"},
      // An amount of more decimals than the fields: rounded once, as the net amount.
      {"1234.565", "0", 2, "-1234.57", "-1234.57", "0.00"},
      {"0.005", "19", 2, "-0.01", "-0.01", "0.00"},
      {"-0.004", "16", 2, "0.00", "0.00", "0.00"},
      {"", "", 2, "0.00", "0.00", "0.00"},
      // Near the width of a 12-character field with 2 decimals.
      {"99999999.99", "0", 2, "-99999999.99", "-99999999.99", "0.00"},
      {"86956521.73", "15", 2, "-99999999.99", "-86956521.73", "-13043478.26"},
      {"86956521.74", "15", 2, "-100000000.00", "-86956521.74", "-13043478.26"},
      // The rate as written, with all its decimals, beyond what a double holds.
      {"1.00", "0.5", 2, "-1.01", "-1.00", "-0.01"},
      {"1.00", "0.4999999999999999999999", 2, "-1.00", "-1.00", "0.00"},
      {"1.00", "0.5000000000000000000001", 2, "-1.01", "-1.00", "-0.01"},
      {"100", "-100", 2, "0.00", "-100.00", "100.00"},
      {"100", "-150", 2, "50.00", "-100.00", "150.00"},
      {"1", "1e-70", 2, "-1.00", "-1.00", "0.00"},
      // Exponents, as the booking file may hold them.
      {"12.345e1", "1.6e1", 2, "-143.20", "-123.45", "-19.75"},
      {"1e-3", "15", 2, "0.00", "0.00", "0.00"},
      // Other decimals of the amount fields.
      {"2.5", "0", 0, "-3", "-3", "0"},
      {"1", "50", 0, "-2", "-1", "-1"},
      {"0.0005", "0", 3, "-0.001", "-0.001", "0.000"},
      {"1.2345", "10", 4, "-1.3580", "-1.2345", "-0.1235"},
      {"1e40", "15", 2, "beyond", "beyond", "beyond"},
      // Gross amounts beyond 64 bits, still held whole.
      {"1.00999999999", "99999999", 15, "-1010000.999889999990100", "-1.009999999990000",
       "-1009999.989890000000100"},
      {"123456789012345", "999999999999999", 2, "-1234567890123572222221122221.55", "-123456789012345.00",
       "-1234567890123448765432109876.55"},
  };
  for (const amount_case& c : cases) {
    SCOPED_TRACE(std::string(c.amount) + " @ " + c.rate);
    const booking_amounts a = amounts_of(c.amount, c.rate, c.decimals);
    EXPECT_EQ(text_of(a.gross, c.decimals), c.gross);
    EXPECT_EQ(text_of(a.net, c.decimals), c.net);
    EXPECT_EQ(text_of(a.tax, c.decimals), c.tax);
    if (a.gross.beyond)
      EXPECT_EQ(gross_amount_text(c.amount, c.rate, c.decimals).size(), 45u);
    else
      EXPECT_EQ(gross_amount_text(c.amount, c.rate, c.decimals), c.gross);
    booking_amounts quick;
    plain_parts amount, rate;
    if (is_plain(c.amount) && is_plain(c.rate) && parts_of(c.amount, amount) && parts_of(c.rate, rate) &&
        plain_amounts(amount, rate, c.decimals, quick)) {
      EXPECT_EQ(text_of(quick.gross, c.decimals), c.gross);
      EXPECT_EQ(text_of(quick.net, c.decimals), c.net);
      EXPECT_EQ(text_of(quick.tax, c.decimals), c.tax);
    }
  }
}

// Whether `gross` is net × factor / 10^shift rounded half away from zero:
// less than half a unit from the exact value, or half a unit away from zero.
bool commercially_rounded(__int128 gross, __int128 net, __int128 factor, int shift) {
  __int128 scale = 1;
  for (int k = 0; k < shift; ++k) scale *= 10;
  const __int128 difference = gross * scale - net * factor;
  const __int128 twice = 2 * (difference < 0 ? -difference : difference);
  return twice < scale || (twice == scale && (difference < 0) == (gross < 0));
}

// A random rate as text, with its factor 100 × 10^r + R and r.
struct rate_case {
  std::string text;
  __int128 factor;
  int r;
};

rate_case random_rate(std::mt19937_64& random) {
  static const rate_case usual[] = {
      {"7", 107, 0},  {"16", 116, 0},      {"19", 119, 0},     {"5.5", 1055, 1}, {"0", 100, 0},
      {"15", 115, 0}, {"13.01", 11301, 2}, {"7.25", 10725, 2}, {"-5", 95, 0},    {"19.000", 119000, 3}};
  if (random() % 4 != 0) return usual[random() % std::size(usual)];
  // Any rate of up to 4 decimals below 1000 percent, either sign.
  const int r = static_cast<int>(random() % 5);
  __int128 hundred = 100;
  uint64_t thousand = 1000;
  for (int k = 0; k < r; ++k) hundred *= 10, thousand *= 10;
  const long whole = static_cast<long>(random() % thousand);
  std::string digits = std::to_string(whole);
  while (digits.size() <= static_cast<std::size_t>(r)) digits.insert(0, "0");
  const bool negative = random() % 5 == 0;
  std::string text = (negative ? "-" : "") + digits.substr(0, digits.size() - static_cast<std::size_t>(r));
  if (r > 0) text += "." + digits.substr(digits.size() - static_cast<std::size_t>(r));
  return {text, negative ? hundred - whole : hundred + whole, r};
}

// A random booking amount of 0 to 4 decimals, below 10^whole_digits.
std::string random_amount(std::mt19937_64& random, int whole_digits = 11) {
  const int fraction = static_cast<int>(random() % 5);
  uint64_t below = 1;
  for (int k = 0; k < (random() % 3 == 0 ? whole_digits : 4) + fraction; ++k) below *= 10;
  const uint64_t digits = random() % below;
  std::string text = std::to_string(digits);
  while (text.size() <= static_cast<std::size_t>(fraction)) text.insert(0, "0");
  if (fraction > 0) text.insert(text.size() - static_cast<std::size_t>(fraction), ".");
  return (random() % 4 == 0 ? "-" : "") + text;
}

// The net amount of a booking amount: its units, rounded half away from zero, the sign turned.
__int128 net_units(std::string_view amount, int decimals) {
  const number_parts p = split_number(amount);
  __int128 whole = 0;
  for (char c : p.whole) whole = whole * 10 + (c - '0');
  int k = 0;
  for (; k < decimals; ++k)
    whole = whole * 10 + (k < static_cast<int>(p.fraction.size()) ? p.fraction[k] - '0' : 0);
  if (k < static_cast<int>(p.fraction.size()) && p.fraction[k] >= '5') ++whole;
  return p.negative ? whole : -whole;
}

TEST(BookingAmounts, BothComputationsBalanceAndRoundCommercially) {
  std::mt19937_64 random(2894);
  for (int k = 0; k < 40000; ++k) {
    const std::string amount = random_amount(random);
    const rate_case rate = random_rate(random);
    const int decimals = static_cast<int>(random() % 5);
    SCOPED_TRACE(amount + " @ " + rate.text + ", " + std::to_string(decimals) + " decimals");
    const booking_amounts a = amounts_of(amount, rate.text, decimals);
    ASSERT_FALSE(a.gross.beyond || a.net.beyond || a.tax.beyond);
    EXPECT_TRUE(a.net.units == net_units(amount, decimals));
    EXPECT_TRUE(a.gross.units == a.net.units + a.tax.units);
    EXPECT_TRUE(commercially_rounded(a.gross.units, a.net.units, rate.factor, rate.r + 2));
    booking_amounts quick;
    plain_parts amount_parts, rate_parts;
    ASSERT_TRUE(parts_of(amount, amount_parts) && parts_of(rate.text, rate_parts));
    ASSERT_TRUE(plain_amounts(amount_parts, rate_parts, decimals, quick));
    EXPECT_TRUE(quick.gross.units == a.gross.units && quick.net.units == a.net.units &&
                quick.tax.units == a.tax.units);
    if (HasFailure()) return;
  }
}

// ---------------------------------------------------------------- the real export

class MervilAmounts : public mervil_test::temp_dir {
 protected:
  test_run::result export_bookings(const std::vector<std::string>& lines) const {
    std::string bookings;
    for (const std::string& l : lines) bookings += l + "\r\n";
    write("BUCHUNG.DAT", bookings);
    return test_run::run_in(dir_, test_run::command_line(MERVIL_BINARY, {"BUCHUNG.DAT", "STAPEL.DBF"}));
  }
};

TEST_F(MervilAmounts, EdgeAmountsAreWrittenRoundedAndBalanced) {
  struct export_case {
    const char* amount_and_rate;
    const char* gross;
    const char* net;
    const char* tax;
  };
  const export_case cases[] = {
      {"4050.50@15", "-4658.08", "-4050.50", "-607.58"},
      {"0.50@7", "-0.54", "-0.50", "-0.04"},
      {"-0.50@7", "0.54", "0.50", "0.04"},
      {"2.50@19", "-2.98", "-2.50", "-0.48"},
      {"-2.50@19", "2.98", "2.50", "0.48"},
      {"0.90@5.5", "-0.95", "-0.90", "-0.05"},
      {"1.115@16", "-1.30", "-1.12", "-0.18"},
      {"2.675@0", "-2.68", "-2.68", "0.00"},
      {"0.005@19", "-0.01", "-0.01", "0.00"},
      {"-0.00@16", "0.00", "0.00", "0.00"},
      {"1.00@0.4999999999999999999999", "-1.00", "-1.00", "0.00"},
      {"12.345e1@16", "-143.20", "-123.45", "-19.75"},
      {"86956521.73@15", "-99999999.99", "-86956521.73", "-13043478.26"},
      {"-99999999.99@0", "99999999.99", "99999999.99", "0.00"},
  };
  write("GSFIBU.CNF", config_text());
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < std::size(cases); ++i)
    lines.push_back("RE-" + std::to_string(i + 1) + "@1@01.02.94@" + cases[i].amount_and_rate + "@Text@");
  ASSERT_EQ(export_bookings(lines).code, 0);
  const std::vector<row> rows = batch_rows(path("STAPEL.DBF"));
  ASSERT_EQ(rows.size(), std::size(cases));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(cases[i].amount_and_rate);
    EXPECT_EQ(rows[i].values[4], cases[i].gross);
    EXPECT_EQ(rows[i].values[5], cases[i].net);
    EXPECT_EQ(rows[i].values[6], cases[i].tax);
  }

  // A gross amount one cent wider than its field stops the run and names it.
  const test_run::result wide = export_bookings({"RE-1@1@01.02.94@86956521.74@15@Text@"});
  EXPECT_EQ(wide.code, 3);
  EXPECT_NE(wide.out.find("Wert \"-100000000.00\" passt nicht in das Feld BRUTTO"), std::string::npos)
      << wide.out;

  // Amount fields of different decimals: computed to the fewest, so that each shows the same amounts.
  std::vector<std::string> fields = batch_field_entries();
  fields[4] = "BRUTTO,N,12,1";
  fields[6] = "STEUER,N,12,3";
  write("GSFIBU.CNF", config_text(fields));
  ASSERT_EQ(export_bookings({"RE-1@1@01.02.94@1.25@19@Text@"}).code, 0);
  const std::vector<row> mixed = batch_rows(path("STAPEL.DBF"));
  ASSERT_EQ(mixed.size(), 1u);
  EXPECT_EQ(mixed[0].values[4], "-1.5");
  EXPECT_EQ(mixed[0].values[5], "-1.30");
  EXPECT_EQ(mixed[0].values[6], "-0.200");
}

// The amount text of a field as units of 10^-2 (blanks gone, as our reader gives it).
__int128 cents_of(const std::string& text) {
  const number_parts p = split_number(text);
  EXPECT_EQ(p.fraction.size(), 2u) << text;
  __int128 units = 0;
  for (char c : p.whole) units = units * 10 + (c - '0');
  for (char c : p.fraction) units = units * 10 + (c - '0');
  return p.negative ? -units : units;
}

TEST_F(MervilAmounts, RandomBookingsBalanceInEveryRecord) {
  write("GSFIBU.CNF", config_text());
  std::mt19937_64 random(1994);
  std::vector<std::string> lines;
  std::vector<std::string> amounts;
  std::vector<rate_case> rates;
  for (int k = 0; k < 20000; ++k) {
    // Amounts and rates that fit their fields (12 characters with 2 decimals, 5 with 2).
    const std::string amount = random_amount(random, 7);
    rate_case rate;
    do rate = random_rate(random);
    while (rate.text[0] == '-' || rate.text.find('.') > 2 || rate.r > 2);
    amounts.push_back(amount);
    rates.push_back(rate);
    lines.push_back("RE-" + std::to_string(k + 1) + "@7@15.06.95@" + amount + "@" + rate.text + "@Zufall@");
  }
  const test_run::result r = export_bookings(lines);
  ASSERT_EQ(r.code, 0) << r.out;
  const std::vector<row> rows = batch_rows(path("STAPEL.DBF"));
  ASSERT_EQ(rows.size(), lines.size());
  int unbalanced = 0, not_rounded = 0, wrong_net = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const __int128 gross = cents_of(rows[i].values[4]), net = cents_of(rows[i].values[5]),
                   tax = cents_of(rows[i].values[6]);
    unbalanced += gross != net + tax;
    wrong_net += net != net_units(amounts[i], 2);
    not_rounded += !commercially_rounded(gross, net, rates[i].factor, rates[i].r + 2);
  }
  EXPECT_EQ(unbalanced, 0);
  EXPECT_EQ(wrong_net, 0);
  EXPECT_EQ(not_rounded, 0);
}

}  // namespace
