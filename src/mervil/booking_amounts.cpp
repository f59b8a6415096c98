#include "mervil/booking_amounts.h"

#include <algorithm>
#include <cstdint>

#include "mervil/decimal_digits.h"

namespace {

using u128 = unsigned __int128;

constexpr const uint64_t (&ten_to)[20] = powers_of_ten;

// Up to 36 digits an amount is held as a number; beyond that no field takes it.
constexpr std::size_t held_digits = 36;

// ---------------------------------------------------------------- one digit at a time

// A decimal number as its digits (most significant first, no leading zeros,
// empty for 0) times 10^exponent.
struct decimal_digits {
  bool negative = false;
  std::string digits;
  long exponent = 0;
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

decimal_digits read_decimal(std::string_view text) {
  decimal_digits d;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) d.negative = text[i++] == '-';
  for (; i < text.size() && is_digit(text[i]); ++i)
    if (!d.digits.empty() || text[i] != '0') d.digits += text[i];
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && is_digit(text[i]); ++i) {
      if (!d.digits.empty() || text[i] != '0') d.digits += text[i];
      --d.exponent;
    }
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool minus = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) minus = text[i++] == '-';
    // Far beyond any field either way; kept small enough to add to.
    long e = 0;
    for (; i < text.size() && is_digit(text[i]); ++i) e = std::min(e * 10 + (text[i] - '0'), 100000L);
    d.exponent += minus ? -e : e;
  }
  while (!d.digits.empty() && d.digits.back() == '0') {
    d.digits.pop_back();
    ++d.exponent;
  }
  if (d.digits.empty()) d.exponent = 0;
  return d;
}

// One added to the digits.
void add_one(std::string& digits) {
  std::size_t k = digits.size();
  while (k > 0 && digits[k - 1] == '9') digits[--k] = '0';
  if (k == 0)
    digits.insert(digits.begin(), '1');
  else
    ++digits[k - 1];
}

// The digits without their last `dropped`, rounded half away from zero on
// the first digit dropped.
std::string drop_rounded(const std::string& digits, std::size_t dropped) {
  if (dropped == 0) return digits;
  if (dropped > digits.size()) return "";
  std::string kept = digits.substr(0, digits.size() - dropped);
  if (digits[digits.size() - dropped] >= '5') add_one(kept);
  return kept;
}

std::string without_leading_zeros(std::string digits) {
  const std::size_t first = digits.find_first_not_of('0');
  return first == std::string::npos ? std::string() : digits.substr(first);
}

std::string times(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return "";
  std::string product(a.size() + b.size(), '0');
  for (std::size_t i = a.size(); i-- > 0;) {
    int carry = 0;
    for (std::size_t j = b.size(); j-- > 0;) {
      const int t = (product[i + j + 1] - '0') + (a[i] - '0') * (b[j] - '0') + carry;
      product[i + j + 1] = static_cast<char>('0' + t % 10);
      carry = t / 10;
    }
    product[i] = static_cast<char>(product[i] + carry);
  }
  return without_leading_zeros(product);
}

// a < b for digits without leading zeros.
bool less(const std::string& a, const std::string& b) {
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

std::string plus(const std::string& a, const std::string& b) {
  std::string sum;
  int carry = 0;
  for (std::size_t k = 0; k < std::max(a.size(), b.size()) || carry; ++k) {
    const int t = (k < a.size() ? a[a.size() - 1 - k] - '0' : 0) +
                  (k < b.size() ? b[b.size() - 1 - k] - '0' : 0) + carry;
    sum.insert(sum.begin(), static_cast<char>('0' + t % 10));
    carry = t / 10;
  }
  return without_leading_zeros(sum);
}

// a - b for a >= b.
std::string minus(const std::string& a, const std::string& b) {
  std::string difference = a;
  int borrow = 0;
  for (std::size_t k = 0; k < a.size(); ++k) {
    int t = (a[a.size() - 1 - k] - '0') - (k < b.size() ? b[b.size() - 1 - k] - '0' : 0) - borrow;
    borrow = t < 0 ? 1 : 0;
    difference[a.size() - 1 - k] = static_cast<char>('0' + t + 10 * borrow);
  }
  return without_leading_zeros(difference);
}

// A signed number of digits.
struct signed_digits {
  bool negative = false;
  std::string digits;  // empty for 0
};

// The value in units of 10^-decimals, rounded half away from zero.
signed_digits in_units(const decimal_digits& d, int decimals) {
  const long shift = d.exponent + decimals;
  signed_digits u;
  if (shift >= 0) {
    // Far more than a field holds; the count is what matters.
    u.digits =
        d.digits.empty() ? "" : d.digits + std::string(static_cast<std::size_t>(std::min(shift, 1000L)), '0');
  } else {
    u.digits = drop_rounded(d.digits, static_cast<std::size_t>(-shift));
  }
  u.negative = d.negative && !u.digits.empty();
  return u;
}

// The gross amount in units: net × (100 + rate) / 100, rounded half away
// from zero. With the rate as R / 10^r (R whole), that is
// net × (100 × 10^r + R) / 10^(r + 2), the last r + 2 digits dropped.
signed_digits gross_units(const signed_digits& net, const decimal_digits& rate) {
  signed_digits gross;
  if (net.digits.empty()) return gross;
  const long rate_size = static_cast<long>(rate.digits.size()) + rate.exponent;  // digits before the point
  // A rate below 10^-60 changes no net amount any field holds by half a unit.
  if (rate.digits.empty() || rate_size < -60) return net;
  // One above 10^1000 makes every gross amount far larger than any field;
  // more digits would only cost time.
  if (rate_size > 1000) {
    gross.digits = std::string(held_digits + 1, '9');
    return gross;
  }
  const std::size_t r = rate.exponent < 0 ? static_cast<std::size_t>(-rate.exponent) : 0;
  const std::string whole_rate =
      rate.digits + std::string(rate.exponent > 0 ? static_cast<std::size_t>(rate.exponent) : 0, '0');
  const std::string hundred = "100" + std::string(r, '0');
  std::string factor;
  bool factor_negative = false;
  if (!rate.negative) {
    factor = plus(hundred, whole_rate);
  } else if (less(whole_rate, hundred)) {
    factor = minus(hundred, whole_rate);
  } else {
    factor = minus(whole_rate, hundred);
    factor_negative = true;
  }
  gross.digits = drop_rounded(times(net.digits, factor), r + 2);
  gross.negative = !gross.digits.empty() && net.negative != factor_negative;
  return gross;
}

exact_amount held(const signed_digits& s) {
  exact_amount a;
  if (s.digits.size() > held_digits) {
    a.beyond = true;
    return a;
  }
  for (char c : s.digits) a.units = a.units * 10 + (c - '0');
  if (s.negative) a.units = -a.units;
  return a;
}

signed_digits net_of(std::string_view amount_text, int decimals) {
  signed_digits net = in_units(read_decimal(amount_text), decimals);
  net.negative = !net.negative && !net.digits.empty();
  return net;
}

int clamped(int decimals) { return std::clamp(decimals, 0, max_amount_decimals); }

// ---------------------------------------------------------------- in machine words

// p / 10^k rounded half away from zero; the usual k by constants, which the
// compiler turns into multiplications.
uint64_t divided_rounded(uint64_t p, std::size_t k) {
  uint64_t q = 0;
  switch (k) {
    case 2: q = p / 100; break;
    case 3: q = p / 1000; break;
    case 4: q = p / 10000; break;
    default: q = p / ten_to[k];
  }
  const uint64_t rest = p - q * ten_to[k];
  return q + (rest >= ten_to[k] - rest ? 1 : 0);
}

}  // namespace

booking_amounts amounts_of(std::string_view amount_text, std::string_view rate_text, int decimals) {
  decimals = clamped(decimals);
  const signed_digits net = net_of(amount_text, decimals);
  const signed_digits gross = gross_units(net, read_decimal(rate_text));
  booking_amounts a;
  a.net = held(net);
  a.gross = held(gross);
  if (a.net.beyond || a.gross.beyond)
    a.tax.beyond = true;
  else
    a.tax.units = a.gross.units - a.net.units;
  return a;
}

std::string gross_amount_text(std::string_view amount_text, std::string_view rate_text, int decimals) {
  decimals = clamped(decimals);
  const signed_digits gross = gross_units(net_of(amount_text, decimals), read_decimal(rate_text));
  std::string digits = gross.digits;
  if (digits.size() <= static_cast<std::size_t>(decimals))
    digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
  if (decimals > 0) digits.insert(digits.size() - static_cast<std::size_t>(decimals), 1, '.');
  return (gross.negative ? "-" : "") + digits;
}

bool plain_amounts_wide(const plain_parts& amount, const plain_parts& rate, int decimals,
                        booking_amounts& out) {
  const uint64_t m = amount.digits, rm = rate.digits;
  const std::size_t f = amount.decimals, r = rate.decimals;
  if (decimals < 0 || decimals > max_amount_decimals || m >= ten_to[18] || rm >= ten_to[18] || f > 18 ||
      r > 16)
    return false;
  const std::size_t d = static_cast<std::size_t>(decimals);
  // The net amount's size in units.
  uint64_t net = 0;
  if (f <= d) {
    const u128 scaled = static_cast<u128>(m) * ten_to[d - f];
    if (scaled >= ten_to[19]) return false;
    net = static_cast<uint64_t>(scaled);
  } else {
    net = divided_rounded(m, f - d);
  }
  if (net >= ten_to[19]) return false;
  // 100 × 10^r ± R: below 2 × 10^18 in size.
  const int64_t hundred = static_cast<int64_t>(100 * ten_to[r]);
  const int64_t factor =
      rate.negative ? hundred - static_cast<int64_t>(rm) : hundred + static_cast<int64_t>(rm);
  const uint64_t factor_size = factor < 0 ? static_cast<uint64_t>(-factor) : static_cast<uint64_t>(factor);
  const u128 product = static_cast<u128>(net) * factor_size;
  // Below 2 × 10^37, the gross amount below 2 × 10^35: both in 128 bits.
  u128 gross = 0;
  if (product >> 64 == 0) {
    gross = divided_rounded(static_cast<uint64_t>(product), r + 2);
  } else {
    const u128 q = product / ten_to[r + 2];
    const uint64_t rest = static_cast<uint64_t>(product - q * ten_to[r + 2]);
    gross = q + (rest >= ten_to[r + 2] - rest ? 1 : 0);
  }
  // The net amount is the booking's amount with the sign turned.
  const bool net_negative = !amount.negative;
  const __int128 n = net_negative ? -static_cast<__int128>(net) : static_cast<__int128>(net);
  const __int128 g =
      net_negative != (factor < 0) ? -static_cast<__int128>(gross) : static_cast<__int128>(gross);
  out.net = exact_amount{n, false};
  out.gross = exact_amount{g, false};
  out.tax = exact_amount{g - n, false};
  return true;
}

std::string units_text(__int128 units, int decimals) {
  const bool negative = units < 0;
  u128 n = negative ? static_cast<u128>(-units) : static_cast<u128>(units);
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(n % 10)));
    n /= 10;
  } while (n != 0);
  const std::size_t d = static_cast<std::size_t>(std::max(decimals, 0));
  if (digits.size() <= d) digits.insert(0, d + 1 - digits.size(), '0');
  if (d > 0) digits.insert(digits.size() - d, 1, '.');
  return (negative ? "-" : "") + digits;
}
