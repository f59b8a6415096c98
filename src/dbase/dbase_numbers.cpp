/*
 * Converts between the text of dBASE fields and numbers or dates. Reading goes through
 * parse_number_prefix; writing ends in format_dbase_decimal, which rounds and pads on the decimal
 * digits themselves, and the two format_dbase_number overloads first turn a double into such
 * digits. The date routines check a YYYYMMDD text and turn it into a day number. No state is kept
 * between calls.
 */
#include "dbase/dbase_numbers.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/ascii_text.h"
#include "common/short_decimal.h"

namespace {

// month must be 1 to 12, since it indexes the table. Century years are leap years only when
// divisible by 400: February has 28 days in 1900 and 29 in 2000.
int days_in_month(int year, int month) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) return 29;
  return days[month - 1];
}

}  // namespace

// Reads a number at the start of text and ignores what follows it. used counts from the beginning,
// blanks and sign included: "  -12.5e3x" gives -12500 and used 9. Without a digit the result is
// false, with value and used at 0.
bool parse_number_prefix(std::string_view text, double& value, std::size_t* used) {
  value = 0;
  if (used) *used = 0;
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  // The sign is taken off here because from_chars does not accept a leading '+'; it is applied
  // again at the end.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::size_t start = i;
  std::size_t digits = 0;
  while (i < text.size() && is_decimal_digit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && is_decimal_digit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  // An exponent counts only when a digit follows it, as the C library reads it.
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    // j looks ahead and i moves only when the exponent is complete, so "12e" gives 12 with used 2.
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && is_decimal_digit(text[j])) {
      while (j < text.size() && is_decimal_digit(text[j])) ++j;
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

// The whole text must be the number: no blanks and no exponent. "5." and ".5" pass, an empty text
// or a lone sign does not.
bool plain_decimal(std::string_view text) {
  std::size_t i = 0, digits = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  while (i < text.size() && is_decimal_digit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && is_decimal_digit(text[i])) ++i, ++digits;
  }
  return digits > 0 && i == text.size();
}

// Returns 1 when the field is written, 0 when the number does not fit and -1 when the text is not
// a plain decimal. out receives exactly `length` characters, right-aligned and without a closing
// NUL; it is untouched unless the result is 1.
int format_dbase_decimal(std::string_view number, int length, int decimals, char* out) {
  const char* p = number.data();
  const char* const end = p + number.size();
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  const char* int_start = p;
  while (p < end && is_decimal_digit(*p)) ++p;
  const char* int_end = p;
  const char* frac_start = p;
  const char* frac_end = p;
  if (p < end && *p == '.') {
    frac_start = ++p;
    while (p < end && is_decimal_digit(*p)) ++p;
    frac_end = p;
  }
  if (p != end || (int_start == int_end && frac_start == frac_end)) return -1;
  if (length < 1 || decimals < 0 || decimals > 30) return 0;
  while (int_start < int_end && *int_start == '0') ++int_start;
  // No dBASE field holds more than 20 integer digits.
  if (int_end - int_start > 20) return 0;

  const long fraction = frac_end - frac_start;
  const long int_digits = int_end - int_start;
  if (fraction <= decimals) {
    // Nothing to round (the common case): the digits as they stand, zeros after them.
    bool zero = true;
    // A negative zero loses its sign: "-0.0" is written as 0.
    if (negative) {
      for (const char* q = int_start; q < int_end && zero; ++q) zero = *q == '0';
      for (const char* q = frac_start; q < frac_end && zero; ++q) zero = *q == '0';
    }
    const bool sign = negative && !zero;
    // "-12.5" with length 8 and 2 decimals needs 1 + 2 + 3 = 6 characters, so two blanks come
    // first: "  -12.50".
    const long size = (sign ? 1 : 0) + (int_digits > 0 ? int_digits : 1) + (decimals > 0 ? 1 + decimals : 0);
    if (size > length) return 0;
    char* o = out;
    for (long k = size; k < length; ++k) *o++ = ' ';
    if (sign) *o++ = '-';
    if (int_digits == 0) *o++ = '0';
    for (const char* q = int_start; q < int_end; ++q) *o++ = *q;
    if (decimals > 0) {
      *o++ = '.';
      for (const char* q = frac_start; q < frac_end; ++q) *o++ = *q;
      for (long k = fraction; k < decimals; ++k) *o++ = '0';
    }
    return 1;
  }

  // Built from the right: the decimals (rounded on the first dropped digit),
  // the point, the integer digits taking the carry, the sign.
  char text[64];
  // At most 53 characters are needed: sign, carry digit, 20 integer digits, point and 30 decimals.
  // The limits checked above keep this within the buffer.
  char* t = text + sizeof text;
  // Halves round away from zero. "9.995" with 2 decimals drops the 5 and carries 1; both decimals
  // and the 9 before the point turn to 0 and carry on, and the last carry becomes a new leading 1:
  // "10.00".
  int carry = fraction > decimals && frac_start[decimals] >= '5' ? 1 : 0;
  bool zero = true;
  for (int k = decimals - 1; k >= 0; --k) {
    int digit = (k < fraction ? frac_start[k] - '0' : 0) + carry;
    carry = digit == 10 ? 1 : 0;
    digit -= 10 * carry;
    if (digit != 0) zero = false;
    *--t = static_cast<char>('0' + digit);
  }
  if (decimals > 0) *--t = '.';
  for (const char* q = int_end; q > int_start;) {
    --q;
    int digit = *q - '0' + carry;
    carry = digit == 10 ? 1 : 0;
    digit -= 10 * carry;
    if (digit != 0) zero = false;
    *--t = static_cast<char>('0' + digit);
  }
  // Also writes the 0 before the point when there are no integer digits, or a 1 when the decimals
  // carried: "0.996" with 2 decimals becomes "1.00".
  if (int_start == int_end || carry) {
    *--t = static_cast<char>('0' + carry);
    if (carry) zero = false;
  }
  // Decided after rounding, so "-0.004" with 2 decimals becomes "0.00" without a sign.
  if (negative && !zero) *--t = '-';

  const long size = text + sizeof text - t;
  if (size > length) return 0;
  std::memset(out, ' ', static_cast<std::size_t>(length - size));
  std::memcpy(out + (length - size), t, static_cast<std::size_t>(size));
  return 1;
}

bool format_dbase_number(double value, int length, int decimals, char* out) {
  // Values below 1e20 have at most 20 integer digits, the most format_dbase_decimal takes.
  if (!std::isfinite(value) || std::fabs(value) >= 1e20) return false;
  // Shortest fixed form that reads back as the same double: the digits as written.
  char buf[400];
  // Rounding then works on the decimal form: 2.675 gives the digits 2.675 and becomes 2.68 with 2
  // decimals, although the stored double lies slightly below 2.675.
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  if (r.ec != std::errc()) return false;
  return format_dbase_decimal(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)), length, decimals,
                              out) == 1;
}

bool format_dbase_number(double value, int length, int decimals, std::string& out) {
  out.clear();
  // 64 is the size of buf, which the other overload fills with `length` characters. On false, out
  // is empty.
  if (length < 1 || length > 64) return false;
  char buf[64];
  if (!format_dbase_number(value, length, decimals, buf)) return false;
  out.assign(buf, static_cast<std::size_t>(length));
  return true;
}

bool dbase_date_valid(std::string_view text) {
  if (text.size() != 8) return false;
  for (char c : text)
    if (!is_decimal_digit(c)) return false;
  const int year = (text[0] - '0') * 1000 + (text[1] - '0') * 100 + (text[2] - '0') * 10 + (text[3] - '0');
  const int month = (text[4] - '0') * 10 + (text[5] - '0');
  const int day = (text[6] - '0') * 10 + (text[7] - '0');
  // The month is tested before days_in_month is called, which relies on it. "20230229" fails here,
  // and so does year 0000.
  return year >= 1 && month >= 1 && month <= 12 && day >= 1 && day <= days_in_month(year, month);
}

// Gives the Julian day number of a Gregorian date, so that differences count days. The date is not
// checked here; use dbase_date_valid first.
long dbase_julian_day(std::string_view yyyymmdd) {
  const long year = digit_run_value(yyyymmdd.substr(0, 4));
  const long month = digit_run_value(yyyymmdd.substr(4, 2));
  const long day = digit_run_value(yyyymmdd.substr(6, 2));
  // Years are counted from March, so the leap day falls at the end: a is 1 for January and
  // February, else 0. For 20000101, a = 1, y = 6799 and m = 10, and the result is 2451545.
  const long a = (14 - month) / 12;
  const long y = year + 4800 - a;
  const long m = month + 12 * a - 3;
  return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}
