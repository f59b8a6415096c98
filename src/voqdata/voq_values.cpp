/*
 * Turns the text of record fields into numbers and dBASE dates. Text that does not start with a
 * number counts as 0, with no error reported. voq_decimal_value converts just the piece that
 * voq_decimal_text cuts out, while voq_whole_number scans for itself and stops at a decimal point.
 * Dates are checked against the calendar and reported by return code.
 */
#include "voqdata/voq_values.h"

#include <charconv>
#include <climits>
#include <cstdlib>

#include "common/ascii_text.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Both characters must already be known to be digits and inside the value.
int two_digit_value(std::string_view s, std::size_t at) { return (s[at] - '0') * 10 + (s[at + 1] - '0'); }

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

std::string_view voq_decimal_text(std::string_view value) {
  std::size_t i = 0;
  while (i < value.size() && is_blank(value[i])) ++i;
  const std::size_t start = i;
  if (i < value.size() && (value[i] == '+' || value[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < value.size() && is_decimal_digit(value[i])) ++i, ++digits;
  if (i < value.size() && value[i] == '.') {
    ++i;
    while (i < value.size() && is_decimal_digit(value[i])) ++i, ++digits;
  }
  // Digits on either side of the point will do: ".5" and "5." are numbers, "." and "-" are not.
  if (digits == 0) return {};
  // An exponent counts only when a digit follows it, as the C library reads it.
  if (i < value.size() && (value[i] == 'e' || value[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < value.size() && (value[j] == '+' || value[j] == '-')) ++j;
    // i moves past the exponent only here, so "5e+" yields "5".
    if (j < value.size() && is_decimal_digit(value[j])) {
      while (j < value.size() && is_decimal_digit(value[j])) ++j;
      i = j;
    }
  }
  return value.substr(start, i - start);
}

double voq_decimal_value(std::string_view value) {
  std::string_view text = voq_decimal_text(value);
  if (text.empty()) return 0;
  bool negative = false;
  // from_chars takes no leading plus, so the sign is handled here.
  if (text[0] == '+' || text[0] == '-') {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  double v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
  // from_chars leaves v unchanged when out of range, which would make 1e999 zero; strtod returns
  // HUGE_VAL for it.
  if (r.ec == std::errc::result_out_of_range)
    v = std::strtod(std::string(text).c_str(), nullptr);
  else if (r.ec != std::errc())
    v = 0;
  return negative ? -v : v;
}

long voq_whole_number(std::string_view value) {
  std::size_t i = 0;
  while (i < value.size() && is_blank(value[i])) ++i;
  bool negative = false;
  if (i < value.size() && (value[i] == '+' || value[i] == '-')) negative = value[i++] == '-';
  long n = 0;
  for (; i < value.size() && is_decimal_digit(value[i]); ++i) {
    const int d = value[i] - '0';
    if (n > (LONG_MAX - d) / 10) return negative ? LONG_MIN : LONG_MAX;
    n = n * 10 + d;
  }
  return negative ? -n : n;
}

int voq_date_to_dbase(std::string_view value, std::string& yyyymmdd) {
  yyyymmdd.clear();
  const bool shaped = value.size() >= 8 && is_decimal_digit(value[0]) && is_decimal_digit(value[1]) &&
                      is_decimal_digit(value[3]) && is_decimal_digit(value[4]) &&
                      is_decimal_digit(value[6]) && is_decimal_digit(value[7]);
  if (!shaped) {
    // A digit in a misshapen value makes it a bad date, not an empty one: "  .  .  " gives 0,
    // "1.2.95" gives -1.
    for (char c : value)
      if (is_decimal_digit(c)) return -1;
    return 0;
  }
  const int day = two_digit_value(value, 0);
  const int month = two_digit_value(value, 3);
  int year = two_digit_value(value, 6);
  if (value.size() >= 10 && is_decimal_digit(value[8]) && is_decimal_digit(value[9]))
    year = year * 100 + two_digit_value(value, 8);
  else
    year += year >= 80 ? 1900 : 2000;

  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be checked before it indexes days.
  if (year < 1 || month < 1 || month > 12 || day < 1) return -1;
  // 29.02.2000 passes, as 2000 divides by 400; 29.02.1900 fails.
  if (day > days[month - 1] + (month == 2 && leap(year) ? 1 : 0)) return -1;
  // The year has at most four digits, so each quotient is a single digit; buf has no NUL, hence
  // the explicit length 8.
  const char buf[8] = {static_cast<char>('0' + year / 1000),    static_cast<char>('0' + year / 100 % 10),
                       static_cast<char>('0' + year / 10 % 10), static_cast<char>('0' + year % 10),
                       static_cast<char>('0' + month / 10),     static_cast<char>('0' + month % 10),
                       static_cast<char>('0' + day / 10),       static_cast<char>('0' + day % 10)};
  yyyymmdd.assign(buf, 8);
  return 1;
}
