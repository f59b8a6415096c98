// The amounts of a booking, exactly: the net amount from the booking's
// amount text, the gross amount from it and the tax rate as written,
// rounded half away from zero, the tax amount the difference. They are
// whole numbers of the last decimal place the three amount fields show
// (cents in the usual layout), so that gross = net + tax holds in every
// record, as an accounting program checks it, and each amount is the
// commercially rounded value rather than a binary fraction rounded on its
// own when it is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// An amount in units of 10^-decimals. `beyond`: more than 36 digits, more
// than any field holds; `units` is 0 then.
struct exact_amount {
  __int128 units = 0;
  bool beyond = false;
};

struct booking_amounts {
  exact_amount gross, net, tax;
};

// At most as many decimals as dBASE allows in a field.
constexpr int max_amount_decimals = 15;

// From the booking's amount and tax rate as number texts ([sign] digits
// [. digits] [exponent], as voq_decimal_text gives them; empty is 0). The
// net amount is the booking's amount with the sign turned. Exact for any
// text, one digit at a time.
booking_amounts amounts_of(std::string_view amount_text, std::string_view rate_text, int decimals);

// The gross amount of amounts_of as decimal text with `decimals` decimals,
// also when it is beyond: what a message shows.
std::string gross_amount_text(std::string_view amount_text, std::string_view rate_text, int decimals);

// A plain number: ±digits / 10^decimals.
struct plain_parts {
  bool negative = false;
  uint64_t digits = 0;
  std::size_t decimals = 0;
};

// The same for plain numbers, in a few machine words. False, with nothing
// computed, for numbers of more than 18 digits, rates of more than 16
// decimals and amounts of 19 digits or more, which no field holds;
// amounts_of takes those.
bool plain_amounts_wide(const plain_parts& amount, const plain_parts& rate, int decimals,
                        booking_amounts& out);

inline bool plain_amounts(const plain_parts& amount, const plain_parts& rate, int decimals,
                          booking_amounts& out) {
  // The usual booking in one word: an amount below 2^40 units of at most
  // the fields' decimals, a rate of up to two decimals below 2^20.
  const std::size_t d = static_cast<std::size_t>(decimals);
  if (decimals < 0 || amount.decimals > d || d - amount.decimals > 2 || amount.digits >= uint64_t{1} << 33 ||
      rate.decimals > 2 || rate.digits >= uint64_t{1} << 20)
    return plain_amounts_wide(amount, rate, decimals, out);
  static constexpr uint64_t ten_to[] = {1, 10, 100};
  const uint64_t net = amount.digits * ten_to[d - amount.decimals];
  const int64_t hundred = static_cast<int64_t>(100 * ten_to[rate.decimals]);
  const int64_t factor = rate.negative ? hundred - static_cast<int64_t>(rate.digits)
                                       : hundred + static_cast<int64_t>(rate.digits);
  const uint64_t product = net * static_cast<uint64_t>(factor < 0 ? -factor : factor);
  // / 10^(r + 2) by constants, which the compiler turns into multiplications.
  uint64_t gross = 0, rest = 0, divisor = 0;
  switch (rate.decimals) {
    case 0: gross = product / 100, divisor = 100; break;
    case 1: gross = product / 1000, divisor = 1000; break;
    default: gross = product / 10000, divisor = 10000;
  }
  rest = product - gross * divisor;
  gross += rest >= divisor - rest ? 1 : 0;
  // The net amount is the booking's amount with the sign turned.
  const bool net_negative = !amount.negative;
  const int64_t n = net_negative ? -static_cast<int64_t>(net) : static_cast<int64_t>(net);
  const int64_t g = net_negative != (factor < 0) ? -static_cast<int64_t>(gross) : static_cast<int64_t>(gross);
  out.net = exact_amount{n, false};
  out.gross = exact_amount{g, false};
  out.tax = exact_amount{g - n, false};
  return true;
}

// The units as decimal text with `decimals` decimals ("-1234.57").
std::string units_text(__int128 units, int decimals);
