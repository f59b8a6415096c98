#include "dbase/dbase_numbers.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int days_in_month(int year, int month) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) return 29;
  return days[month - 1];
}

int digits_value(std::string_view s) {
  int v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v;
}

}  // namespace

bool parse_number_prefix(std::string_view text, double& value, std::size_t* used) {
  value = 0;
  if (used) *used = 0;
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::size_t start = i;
  std::size_t digits = 0;
  while (i < text.size() && is_digit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && is_digit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  // An exponent counts only when a digit follows it, as the C library reads it.
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && is_digit(text[j])) {
      while (j < text.size() && is_digit(text[j])) ++j;
      i = j;
    }
  }
  const char* first = text.data() + start;
  const char* last = text.data() + i;
  double v = 0;
  auto result = std::from_chars(first, last, v, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    // Too large or too small for a double: the C library's answer (HUGE_VAL or 0).
    v = std::strtod(std::string(first, last).c_str(), nullptr);
  } else if (result.ec != std::errc()) {
    return false;
  }
  value = negative ? -v : v;
  if (used) *used = i;
  return true;
}

bool format_dbase_number(double value, int length, int decimals, std::string& out) {
  out.clear();
  if (!std::isfinite(value) || length < 1 || decimals < 0 || decimals > 30) return false;
  const bool negative = value < 0;
  const double magnitude = std::fabs(value);
  // No dBASE field holds more than 20 integer digits.
  if (magnitude >= 1e20) return false;

  // Shortest fixed form that reads back as the same double: the digits as written.
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::fixed);
  if (r.ec != std::errc()) return false;
  std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
  const std::size_t point = text.find('.');
  std::string integer(text.substr(0, point));
  std::string fraction(point == std::string_view::npos ? std::string_view() : text.substr(point + 1));

  bool round_up = fraction.size() > static_cast<std::size_t>(decimals) && fraction[decimals] >= '5';
  fraction.resize(static_cast<std::size_t>(decimals), '0');
  if (round_up) {
    std::string digits = integer + fraction;
    std::size_t k = digits.size();
    while (k > 0) {
      --k;
      if (digits[k] == '9') {
        digits[k] = '0';
      } else {
        ++digits[k];
        break;
      }
      if (k == 0) digits.insert(digits.begin(), '1');
    }
    integer = digits.substr(0, digits.size() - fraction.size());
    fraction = digits.substr(digits.size() - fraction.size());
  }
  bool zero = true;
  for (char c : integer + fraction)
    if (c != '0') zero = false;

  std::string number;
  if (negative && !zero) number += '-';
  number += integer;
  if (decimals > 0) number += '.' + fraction;
  if (number.size() > static_cast<std::size_t>(length)) return false;
  out.assign(static_cast<std::size_t>(length) - number.size(), ' ');
  out += number;
  return true;
}

bool dbase_date_valid(std::string_view text) {
  if (text.size() != 8) return false;
  for (char c : text)
    if (!is_digit(c)) return false;
  const int year = digits_value(text.substr(0, 4));
  const int month = digits_value(text.substr(4, 2));
  const int day = digits_value(text.substr(6, 2));
  return year >= 1 && month >= 1 && month <= 12 && day >= 1 && day <= days_in_month(year, month);
}

long dbase_julian_day(std::string_view yyyymmdd) {
  const long year = digits_value(yyyymmdd.substr(0, 4));
  const long month = digits_value(yyyymmdd.substr(4, 2));
  const long day = digits_value(yyyymmdd.substr(6, 2));
  const long a = (14 - month) / 12;
  const long y = year + 4800 - a;
  const long m = month + 12 * a - 3;
  return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}
