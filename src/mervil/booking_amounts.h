// The amounts of a booking, exactly: the net amount from the booking's
// amount text, the gross amount from it and the tax rate as written,
// rounded half away from zero, the tax amount the difference. They are
// whole numbers of the last decimal place the three amount fields show
// (cents in the usual layout), so that gross = net + tax holds in every
// record, as an accounting program checks it, and each amount is the
// commercially rounded value rather than a binary fraction rounded on its
// own when it is written.
#pragma once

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

// A plain number by its parts: [-] whole [. fraction], at most 15 digits in all.
struct plain_parts {
  bool negative = false;
  std::string_view whole, fraction;
};

// The same for plain numbers, in a few machine words. False, with nothing
// computed, for numbers of more than 18 digits, rates of more than 16
// decimals and amounts of 19 digits or more, which no field holds;
// amounts_of takes those.
bool plain_amounts(const plain_parts& amount, const plain_parts& rate, int decimals, booking_amounts& out);

// The units as decimal text with `decimals` decimals ("-1234.57").
std::string units_text(__int128 units, int decimals);
