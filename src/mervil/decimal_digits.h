// Decimal digits written straight into a batch record field, right to left.
#pragma once

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/short_copy.h"

// The two digits of 0 to 99, in the order they are written.
struct digit_pairs {
  char pair[100][2];
  constexpr digit_pairs() : pair() {
    for (int k = 0; k < 100; ++k) {
      pair[k][0] = static_cast<char>('0' + k / 10);
      pair[k][1] = static_cast<char>('0' + k % 10);
    }
  }
};
inline constexpr digit_pairs decimal_pairs;

inline constexpr uint64_t powers_of_ten[20] = {1u,
                                               10u,
                                               100u,
                                               1000u,
                                               10000u,
                                               100000u,
                                               1000000u,
                                               10000000u,
                                               100000000u,
                                               1000000000u,
                                               10000000000u,
                                               100000000000u,
                                               1000000000000u,
                                               10000000000000u,
                                               100000000000000u,
                                               1000000000000000u,
                                               10000000000000000u,
                                               100000000000000000u,
                                               1000000000000000000u,
                                               10000000000000000000u};

// How many decimal digits n has (1 for 0).
inline std::size_t digit_count(uint64_t n) {
  // The bit length gives the count or one less; n | 1 has as many digits as n, and 0 one.
  n |= 1;
  const std::size_t guess = static_cast<std::size_t>((64 - std::countl_zero(n)) * 1233) >> 12;
  return guess + (n >= powers_of_ten[guess] ? 1 : 0);
}

// The digits of n (at least one) right to left, ending before `end`; where they start.
inline char* put_digits(char* end, uint64_t n) {
  while (n >= 100) {
    const uint64_t q = n / 100;
    end -= 2;
    std::memcpy(end, decimal_pairs.pair[n - q * 100], 2);
    n = q;
  }
  if (n >= 10) {
    end -= 2;
    std::memcpy(end, decimal_pairs.pair[n], 2);
  } else {
    *--end = static_cast<char>('0' + n);
  }
  return end;
}

// n / 10^decimals with `decimals` digits behind a point, "-" before it when
// `negative`, right-aligned behind blanks in a field of `length`. False,
// the field as it was, when it does not fit.
inline bool put_fixed(char* to, std::size_t length, std::size_t decimals, uint64_t n, bool negative) {
  // A division by a constant is a multiplication; by a variable it waits for the divider.
  uint64_t integral = n;
  switch (decimals) {
    case 0: break;
    case 1: integral = n / 10; break;
    case 2: integral = n / 100; break;
    case 3: integral = n / 1000; break;
    case 4: integral = n / 10000; break;
    case 5: integral = n / 100000; break;
    case 6: integral = n / 1000000; break;
    default:
      if (decimals > 19) return false;
      integral = n / powers_of_ten[decimals];
  }
  // The width first, so that the digits go straight into the field behind
  // blanks: nothing reads them back before the record is written.
  const std::size_t size = (negative ? 1 : 0) + digit_count(integral) + (decimals > 0 ? decimals + 1 : 0);
  if (size > length) return false;
  fill_blanks(to, length);
  char* end = to + length;
  if (decimals > 0) {
    uint64_t rest = n - integral * powers_of_ten[decimals];
    for (std::size_t k = 0; k < decimals; ++k, rest /= 10) *--end = static_cast<char>('0' + rest % 10);
    *--end = '.';
  }
  end = put_digits(end, integral);
  if (negative) end[-1] = '-';
  return true;
}

// The eight decimal digits of n < 10^8 as the values 0 to 9 in the bytes of
// a word, the first digit in the lowest byte (the first in memory on a
// little-endian processor). Each step splits every lane of the word in two
// by one multiplication, 4 digits into 2 + 2, 2 into 1 + 1; the products
// stay within their lanes.
inline uint64_t eight_digits(uint64_t n) {
  uint64_t v = n / 10000 | (n % 10000) << 32;
  const uint64_t hundreds = ((v * 5243) >> 19) & 0x0000007F0000007Fu;  // x / 100 for x < 10^4
  v = hundreds | (v - hundreds * 100) << 16;
  const uint64_t tens = ((v * 103) >> 10) & 0x000F000F000F000Fu;  // x / 10 for x < 100
  return tens | (v - tens * 10) << 8;
}

// How many of the eight digits of eight_digits(n) are leading zeros (8 for 0).
inline std::size_t leading_zero_digits(uint64_t digits) {
  return digits == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(digits)) / 8;
}

// As put_fixed, for a record composed from front to back on a little-endian
// processor: may write up to 15 bytes past the field, never before it.
// Numbers of up to eight digits go in a few words; others take put_fixed.
inline bool put_fixed_wide(char* to, std::size_t length, std::size_t decimals, uint64_t n, bool negative) {
  if constexpr (std::endian::native != std::endian::little) return put_fixed(to, length, decimals, n, negative);
  if (n >= 100000000u || decimals > 6 || length < 9) return put_fixed(to, length, decimals, n, negative);
  const uint64_t digits = eight_digits(n);
  // At least one digit before the point stays.
  std::size_t zeros = leading_zero_digits(digits);
  if (zeros > 7 - decimals) zeros = 7 - decimals;
  const std::size_t size = (negative ? 1 : 0) + (8 - zeros) + (decimals > 0 ? 1 : 0);
  if (size > length) return false;
  blanks_wide(to, length);
  // The leading zeros become blanks.
  const uint64_t blanked = zeros == 0 ? 0 : ~uint64_t{0} >> (64 - 8 * zeros);
  const uint64_t text = ((digits + 0x3030303030303030u) & ~blanked) | (0x2020202020202020u & blanked);
  char* const end = to + length;
  char* first = end - 8 + zeros;  // the first digit written
  if (decimals == 0) {
    std::memcpy(end - 8, &text, 8);
  } else {
    // All digits one place to the left, then the decimals again behind the point.
    std::memcpy(end - 9, &text, 8);
    const uint64_t fraction = text >> (8 * (8 - decimals));
    std::memcpy(end - decimals, &fraction, 8);
    end[-1 - static_cast<std::ptrdiff_t>(decimals)] = '.';
    --first;
  }
  if (negative) first[-1] = '-';
  return true;
}

// value × 10^decimals rounded half away from zero, as format_dbase_number
// rounds its shortest decimal form, for the common case: the product is
// within 1.5 units in its last place of the shortest decimal form scaled
// alike, far less than 0.001 below 2^40, so where its fraction is not
// within 0.001 of one half both round to the same integer. False for other
// values, which take the general way. `negative`: a minus sign is written
// (-0 is written as 0).
inline bool round_fixed(double value, int decimals, uint64_t& n, bool& negative) {
  static const double scale[7] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
  if (decimals < 0 || decimals > 6) return false;
  const double t = std::fabs(value * scale[decimals]);
  if (!(t < 1099511627776.0)) return false;  // 2^40; also NaN
  // Below 2^40 the conversion to an integer cuts off the fraction exactly.
  const uint64_t whole = static_cast<uint64_t>(static_cast<int64_t>(t));
  const double fraction = t - static_cast<double>(static_cast<int64_t>(whole));
  if (std::fabs(fraction - 0.5) < 0.001) return false;
  n = whole + (fraction > 0.5 ? 1 : 0);
  negative = value < 0 && n != 0;
  return true;
}
