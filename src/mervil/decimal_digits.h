// Decimal digits written straight into a batch record field, right to left.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "mervil/short_copy.h"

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
    default: return false;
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
