/*
 * Reads up to ten payment conditions from a text file into a table and turns one of them into the
 * one or two term lines of an invoice. The loader fills the table in file order, so a condition's
 * place in the file is the index the caller passes later. The line builder prefers a fixed text,
 * then the message for no deadlines, and otherwise splits the date text, adds the days on the
 * calendar and formats day, month and amount. The two public functions share no state but the
 * table the caller holds between them.
 */
#include "printing/payment_conditions.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "common/string_helpers.h"
#include "common/config_entries.h"
#include "common/file_helpers.h"
#include "common/number_format.h"
#include "settings/settings.h"
#include "alerts/alerts.h"
#include "texts/messages.h"

namespace {

constexpr std::size_t max_text = 39;
constexpr std::size_t max_line = 79;
constexpr int missing_error = 85, missing_help = 4750;
constexpr int no_deadline_message = 603;

const char* const month_names[12] = {"Januar    ", "Februar   ", "M\x84rz      ", "April     ",
                                     "Mai       ", "Juni      ", "Juli      ",    "August    ",
                                     "September ", "Oktober   ", "November  ",    "Dezember  "};

int16_t number_of(const std::string& entry) { return static_cast<int16_t>(std::atol(entry.c_str())); }

// Full centuries are leap years only when divisible by 400: 2000 has 29 days in February, 1900 has
// 28.
bool leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int month_length(int month, int year) {
  switch (month) {
    case 2: return leap_year(year) ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11: return 30;
    default: return 31;
  }
}

struct date {
  int day, month, year;
};

// Takes off the length of the month being left before stepping on, so each month counts with its
// own length. 20 January 2024 plus 45 days is day 65, then 34 February, then 5 March. The year
// must have four digits for the leap year test.
date add_days(date d, int days) {
  d.day += days;
  while (d.day > month_length(d.month, d.year)) {
    d.day -= month_length(d.month, d.year);
    if (++d.month > 12) {
      d.month = 1;
      ++d.year;
    }
  }
  // A negative number of days counts back over month ends the same way.
  while (d.day < 1) {
    // The month steps back first because the days borrowed are those of the month before: 3 March
    // 2023 less 5 days is day -2, and February's 28 make it the 26th.
    if (--d.month < 1) {
      d.month = 12;
      --d.year;
    }
    d.day += month_length(d.month, d.year);
  }
  return d;
}

int two_digit_number(const std::string& date_text, std::size_t at) {
  // A date text that is too short reads as 0, where substr past the end would throw. A month of 0
  // is then refused by the caller.
  if (at >= date_text.size()) return 0;
  return std::atoi(date_text.substr(at, 2).c_str());
}

// The plain number form of an amount converted to `digits` significant
// digits, as ecvt with that count delivers them.
std::string plain_amount(double value, int digits) {
  // Zero, infinities and NaN keep this row of zeros and go on without a sign.
  std::string text(static_cast<std::size_t>(digits), '0');
  int decimal_position = 0;
  int negative = value < 0 ? 1 : 0;
  if (std::isfinite(value) && value != 0.0) {
    char buf[64];
    // One digit stands before the point, so digits - 1 decimals give the wanted count. 30.0 with
    // 14 digits prints as 3.0000000000000e+01; the digits are collected without the point, and
    // exponent 1 plus 1 puts the decimal point after the second digit.
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, std::fabs(value));
    text.clear();
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
      if (*p >= '0' && *p <= '9') text += *p;
    decimal_position = *p == 'e' ? std::atoi(p + 1) + 1 : 0;
  } else {
    negative = 0;
  }
  float_convert2(text, decimal_position, 0, 0, negative);
  return text;
}

std::string deadline_line(const date& d, int percent, double amount, int digits) {
  char day[8];
  std::snprintf(day, sizeof day, "%02d", d.day);
  // The month names are padded to ten characters, so the year starts in the same column on both
  // lines. The month must be 1 to 12 here, as it indexes the names.
  std::string line = "bis " + std::string(day) + ". " + month_names[d.month - 1] + std::to_string(d.year);
  if (percent != 0)
    line += "   " + std::to_string(percent) + " %  =  " + plain_amount(amount, digits) + " DM  Skontobetrag.";
  else
    line += "   netto.";
  return cut_to_length(line, max_line);
}

}  // namespace

int get_pay_conditions(pay_condition_table& table) {
  table = pay_condition_table{};
  if (!existfile(pay_condition_file)) {
    critical_error(missing_error, missing_help);
    return -1;
  }
  FILE* f = file_open(pay_condition_file, "r", 0);
  if (f == nullptr) {
    critical_error(missing_error, missing_help);
    return -1;
  }
  std::string entry;
  bool second_format = false;
  for (int i = 0; i < pay_condition_count; ++i) {
    if (read_config_file_entry(f, entry) != 1) break;
    // Only the very first entry can be the format mark. It is replaced by the next entry, the name
    // of the first condition; with the mark each condition has six entries, without it five.
    if (i == 0 && entry == "Version 2") {
      second_format = true;
      if (read_config_file_entry(f, entry) != 1) break;
    }
    pay_condition_record& r = table[static_cast<std::size_t>(i)];
    r.name = cut_to_length(entry, max_text);
    // A condition cut short by the end of the file gets empty entries,
    // which read as 0.
    if (second_format) {
      read_config_file_entry(f, entry);
      r.terms_text = cut_to_length(entry, max_text);
    }
    read_config_file_entry(f, entry);
    r.first_days = number_of(entry);
    read_config_file_entry(f, entry);
    r.first_percent = number_of(entry);
    read_config_file_entry(f, entry);
    r.second_days = number_of(entry);
    read_config_file_entry(f, entry);
    r.second_percent = number_of(entry);
  }
  file_close(f, 3);
  return 0;
}

int calculate_pay_conditions2(const pay_condition_table& table, int index, const std::string& document_date,
                              double total, int /*document_type*/, pay_condition_lines& lines) {
  lines = {};
  if (index < 0 || index >= pay_condition_count) return -1;
  const pay_condition_record& r = table[static_cast<std::size_t>(index)];
  if (!r.terms_text.empty()) {
    lines[0] = r.terms_text;
    return 0;
  }
  // Both must be 0; with only one deadline at 0 days the dates are still computed, and that
  // deadline falls on the document date.
  if (r.first_days == 0 && r.second_days == 0) {
    lines[0] = cut_to_length(get_message(no_deadline_message), max_line);
    return 0;
  }

  const date base{two_digit_number(document_date, 0), two_digit_number(document_date, 3),
                  two_digit_number(document_date, 6)};
  // Without a month there is no month length to count with.
  if (base.month < 1 || base.month > 12) return -1;
  date start = base;
  // Widened before any days are added, since both the leap year test and the printed line need the
  // full year.
  start.year = base.year >= 80 ? 1900 + base.year : 2000 + base.year;

  lines[0] = deadline_line(add_days(start, r.first_days), r.first_percent,
                           r.first_percent / 100.0 * total + 0.01, 14);
  // Without a discount the first line already reads "netto." and demands the whole sum, so no
  // second deadline follows.
  if (r.first_percent == 0) return 0;
  // The second deadline also counts from the document date, not from the first deadline.
  lines[1] =
      deadline_line(add_days(start, r.second_days), r.second_percent, total * r.second_percent / 100.0, 10);
  return 0;
}
