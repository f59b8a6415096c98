// The amounts of a booking: its amount and tax rate tokens, as a booking
// line holds them ("amount@rate", a third token the decimals of the amount
// fields). Whatever the texts, the amounts balance, the machine-word
// computation gives what the digit-by-digit one gives where it takes them,
// and the gross amount is net × (100 + rate) / 100 rounded half away from zero.
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "mervil/booking_amounts.h"
#include "voqdata/voq_values.h"

namespace {

// A plain number text ([sign] digits [. digits]) by its parts; false for others or more than 18 digits.
bool plain_of(std::string_view text, plain_parts& p) {
  p = {};
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    p.negative = text[0] == '-';
    text.remove_prefix(1);
  }
  std::size_t digits = 0;
  bool point = false;
  for (char c : text) {
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      if (++digits > 18) return false;
      p.digits = p.digits * 10 + static_cast<uint64_t>(c - '0');
      if (point) ++p.decimals;
    } else {
      return false;
    }
  }
  return digits > 0;
}

__int128 ten_to(std::size_t n) {
  __int128 p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t first = input.find('@');
  const std::size_t second = first == std::string_view::npos ? first : input.find('@', first + 1);
  const std::string_view amount_token = input.substr(0, first);
  const std::string_view rate_token =
      first == std::string_view::npos ? std::string_view() : input.substr(first + 1, second - first - 1);
  const int decimals =
      second != std::string_view::npos && second + 1 < input.size() ? (input[second + 1] & 0x0F) % 16 : 2;
  // As a booking line is read: the number texts of the tokens.
  const std::string_view amount = voq_decimal_text(amount_token), rate = voq_decimal_text(rate_token);

  const booking_amounts a = amounts_of(amount, rate, decimals);
  FUZZ_CHECK(a.tax.beyond == (a.gross.beyond || a.net.beyond));
  if (!a.tax.beyond) {
    FUZZ_CHECK(a.gross.units == a.net.units + a.tax.units);
    FUZZ_CHECK(gross_amount_text(amount, rate, decimals) == units_text(a.gross.units, decimals));
  }

  plain_parts p_amount, p_rate;
  if (!plain_of(amount, p_amount) || !plain_of(rate, p_rate)) return 0;
  booking_amounts quick;
  if (!plain_amounts(p_amount, p_rate, decimals, quick)) return 0;
  FUZZ_CHECK(!a.gross.beyond && !a.net.beyond);
  FUZZ_CHECK(quick.gross.units == a.gross.units && quick.net.units == a.net.units &&
             quick.tax.units == a.tax.units);
  // gross × 10^(r + 2) against net × (100 × 10^r ± R): less than half a unit
  // apart, or half a unit away from zero.
  const std::size_t r = p_rate.decimals;
  const __int128 factor = ten_to(r + 2) + (p_rate.negative ? -1 : 1) * static_cast<__int128>(p_rate.digits);
  const __int128 difference = a.gross.units * ten_to(r + 2) - a.net.units * factor;
  const __int128 twice = 2 * (difference < 0 ? -difference : difference);
  FUZZ_CHECK(twice < ten_to(r + 2) || (twice == ten_to(r + 2) && (difference < 0) == (a.gross.units < 0)));
  return 0;
}
