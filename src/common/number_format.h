// Display form of numbers and money amounts (two decimals, German comma).
#pragma once

#include <string>

#include "common/common_state.h"

// 1 (initial): money amounts (kind -2) get thousands points.
inline int& with_thousend_point = common_state.with_thousend_point;

namespace voq {
// In a namespace because ::round of <cmath> has the same name.
// Two decimals: floor(value * 100 + 0.500001) / 100.
double round(double value);
}  // namespace voq

// Turns the digits of a 14-significant-digit conversion (digit string,
// position of the decimal point in it, sign) into the display text and
// writes it back into `digits`.
//   kind 0, 3 and < 0: decimal comma; 1 and 2: decimal point.
//   kind 1: a non-zero third decimal is shown (not for negative numbers).
//   kind 0 and -2: ",00" reads ",--".
//   kind -2 with with_thousend_point: a point between every three integer
//     digits; integer parts 1..999 (or -1..-999) get a leading blank.
//   align: a text of at most 10 characters is right-aligned in 11.
void float_convert2(std::string& digits, int decimal_position, int align, int kind, int negative);

// The display text of a value: the digit conversion followed by float_convert2.
// Decimals beyond the shown ones are cut, not rounded (round with voq::round first).
std::string number_text(double value, int align, int kind);

// Shortens a number text to one decimal where that loses nothing:
// "3,--" -> "3,0", "3,50" -> "3,5"; "3,25" and texts without ',' stay. Returns 0.
int only_one_digit_after_point(std::string& text);
