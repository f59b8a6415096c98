// The quick reading of the usual number texts of the data files.
#pragma once

#include <cstdint>
#include <string_view>

// 10 to the powers 0 to 15, each exactly a double.
inline constexpr double short_decimal_powers[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                    1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// [sign] digits [. digits] as the whole text, with 1 to 15 digits: its value,
// the correctly rounded one (an exact integer divided once by an exact power
// of ten). False for anything else, which a general conversion reads.
// Inline: the exporters read a number of every record with it.
inline bool short_decimal_value(std::string_view text, double& value) {
  const char* p = text.data();
  const char* const end = p + text.size();
  bool negative = false;
  if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
  uint64_t mantissa = 0;  // wraps beyond 19 digits, which are refused below
  int digits = 0;
  const char* point = nullptr;
  for (; p < end; ++p) {
    const unsigned digit = static_cast<unsigned>(static_cast<unsigned char>(*p)) - unsigned{'0'};
    if (digit <= 9) {
      mantissa = mantissa * 10 + digit;
      ++digits;
    } else if (*p == '.' && point == nullptr) {
      point = p;
    } else {
      return false;
    }
  }
  if (digits == 0 || digits > 15) return false;
  // Every character after the point is a digit of the fraction.
  const double v = static_cast<double>(mantissa) / short_decimal_powers[point ? end - point - 1 : 0];
  value = negative ? -v : v;
  return true;
}

// The value of a run of digits checked before (a year, a month, YYYYMMDD).
inline long digit_run_value(std::string_view digits) {
  long n = 0;
  for (char c : digits) n = n * 10 + (c - '0');
  return n;
}
