#include "common/number_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>


namespace voq {
double round(double value) {
  // The 0.000001 catches products like 2.345 * 100 = 234.49999999999997.
  return std::floor(value * 100.0 + 0.500001) / 100.0;
}
}  // namespace voq

namespace {

// Digit i of the conversion; positions before the first digit (values below
// 0.1 have a negative decimal position) and after the last read as '0'.
char digit_at(const std::string& digits, long i) {
  if (i < 0 || static_cast<std::size_t>(i) >= digits.size()) return '0';
  return digits[static_cast<std::size_t>(i)];
}

// Natural German grouping for every amount, negative ones and those of
// 100000000 and more included: a point between every three digits counted
// from the right (-1.234.567,--, 123.456.789,--). For amounts below that it
// is the same as the point positions of the original rules.
std::string group_thousands(const std::string& integer_digits) {
  std::string grouped;
  std::size_t n = integer_digits.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) grouped += '.';
    grouped += integer_digits[i];
  }
  return grouped;
}

}  // namespace

void float_convert2(std::string& digits, int decimal_position, int align, int kind, int negative) {
  std::string integer_digits;
  for (long i = 0; i < decimal_position; ++i) integer_digits += digit_at(digits, i);
  if (integer_digits.empty()) integer_digits = "0";

  std::string decimals;
  decimals += digit_at(digits, decimal_position);
  decimals += digit_at(digits, static_cast<long>(decimal_position) + 1);
  if (kind == 1 && !negative) {
    char third = digit_at(digits, static_cast<long>(decimal_position) + 2);
    if (third != '0') decimals += third;
  }
  if ((kind == 0 || kind == -2) && decimals == "00") decimals = "--";

  const char separator = (kind == 1 || kind == 2) ? '.' : ',';
  std::string prefix = negative ? "-" : "";

  if (kind == -2 && with_thousend_point) {
    bool small_amount = integer_digits.size() <= 3 && std::atoi(integer_digits.c_str()) >= 1;
    if (small_amount)
      prefix.insert(0, " ");
    else
      integer_digits = group_thousands(integer_digits);
  }

  std::string text = prefix + integer_digits + separator + decimals;
  if (align && text.size() <= 10) text.insert(0, 11 - text.size(), ' ');
  digits = text;
}

std::string number_text(double value, int align, int kind) {
  // Like ecvt(value, 14, ...): 14 significant digits, the decimal
  // position and the sign. Infinity and NaN have no digits; show them as 0.
  std::string digits(14, '0');
  int decimal_position = 0;
  int negative = value < 0 ? 1 : 0;
  if (std::isfinite(value) && value != 0.0) {
    char buf[64];
    int len = std::snprintf(buf, sizeof buf, "%.13e", std::fabs(value));
    // buf is "d.ddddddddddddde[+-]xx..."
    if (len > 16 && buf[1] == '.' && buf[15] == 'e') {
      digits[0] = buf[0];
      for (int i = 0; i < 13; ++i) digits[static_cast<std::size_t>(i) + 1] = buf[2 + i];
      decimal_position = std::atoi(buf + 16) + 1;
    }
  } else {
    negative = 0;
  }
  float_convert2(digits, decimal_position, align, kind, negative);
  return digits;
}

int only_one_digit_after_point(std::string& text) {
  if (text.find(',') == std::string::npos) return 0;
  if (text.back() == '-') {
    text.erase(text.size() - 2);  // a ',' precedes, so there are two characters
    text += '0';
  }
  std::size_t n = text.size();
  if (n >= 2 && text[n - 1] == '0' && static_cast<unsigned char>(text[n - 2]) >= '0') text.pop_back();
  return 0;
}
