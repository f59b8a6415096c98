#include "dbase/dbase_numbers.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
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

bool plain_decimal(std::string_view text) {
  std::size_t i = 0, digits = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  while (i < text.size() && is_digit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && is_digit(text[i])) ++i, ++digits;
  }
  return digits > 0 && i == text.size();
}

bool format_dbase_decimal(std::string_view number, int length, int decimals, char* out) {
  if (length < 1 || decimals < 0 || decimals > 30 || !plain_decimal(number)) return false;
  std::size_t i = 0;
  bool negative = false;
  if (number[0] == '+' || number[0] == '-') negative = number[i++] == '-';
  std::size_t int_start = i;
  while (i < number.size() && is_digit(number[i])) ++i;
  std::size_t int_end = i;
  std::string_view fraction;
  if (i < number.size()) fraction = number.substr(i + 1);  // after the '.'
  while (int_start < int_end && number[int_start] == '0') ++int_start;
  // No dBASE field holds more than 20 integer digits.
  if (int_end - int_start > 20) return false;

  // The digits of the result, one spare place in front for a carry.
  char digits[64];
  std::size_t n = 1;
  digits[0] = '0';
  for (std::size_t k = int_start; k < int_end; ++k) digits[n++] = number[k];
  if (int_start == int_end) digits[n++] = '0';
  const std::size_t int_digits = n - 1;
  for (int k = 0; k < decimals; ++k)
    digits[n++] = static_cast<std::size_t>(k) < fraction.size() ? fraction[static_cast<std::size_t>(k)] : '0';
  if (fraction.size() > static_cast<std::size_t>(decimals) && fraction[static_cast<std::size_t>(decimals)] >= '5') {
    std::size_t k = n;
    while (k > 0) {
      --k;
      if (digits[k] == '9') {
        digits[k] = '0';
      } else {
        ++digits[k];
        break;
      }
    }
  }
  // Drop the spare place unless the carry reached it.
  std::size_t first = digits[0] == '0' ? 1 : 0;
  std::size_t int_count = int_digits + (first == 0 ? 1 : 0);
  while (int_count > 1 && digits[first] == '0') ++first, --int_count;
  bool zero = true;
  for (std::size_t k = first; k < n; ++k)
    if (digits[k] != '0') zero = false;

  char text[72];
  std::size_t t = 0;
  if (negative && !zero) text[t++] = '-';
  for (std::size_t k = 0; k < int_count; ++k) text[t++] = digits[first + k];
  if (decimals > 0) {
    text[t++] = '.';
    for (std::size_t k = first + int_count; k < n; ++k) text[t++] = digits[k];
  }
  if (t > static_cast<std::size_t>(length)) return false;
  const std::size_t pad = static_cast<std::size_t>(length) - t;
  std::memset(out, ' ', pad);
  std::memcpy(out + pad, text, t);
  return true;
}

bool format_dbase_number(double value, int length, int decimals, char* out) {
  if (!std::isfinite(value) || std::fabs(value) >= 1e20) return false;
  // Shortest fixed form that reads back as the same double: the digits as written.
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  if (r.ec != std::errc()) return false;
  return format_dbase_decimal(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)), length, decimals, out);
}

bool format_dbase_number(double value, int length, int decimals, std::string& out) {
  out.clear();
  if (length < 1 || length > 64) return false;
  char buf[64];
  if (!format_dbase_number(value, length, decimals, buf)) return false;
  out.assign(buf, static_cast<std::size_t>(length));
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
