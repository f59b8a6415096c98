// Numbers and dates as dBASE III stores them in N and D fields.
#pragma once

#include <string>
#include <string_view>

// Reads a decimal number from the start of `text`: blanks (and tabs) before
// it, an optional sign, digits with an optional '.', an optional exponent.
// Nothing else (no hexadecimal, no "inf"). `used` receives the characters
// taken, blanks included. False, with value 0, when there is no digit.
bool parse_number_prefix(std::string_view text, double& value, std::size_t* used = nullptr);

// The text of an N field from a plain decimal number text ([sign] digits
// [. digits], no blanks, no exponent), rounded half away from zero on its
// digits, so the result is exact. Exactly `length` characters in `out`.
// 1 when written, 0 when the number does not fit, -1 when the text is not
// of that form (nothing is written then).
int format_dbase_decimal(std::string_view number, int length, int decimals, char* out);

// True when `text` is a plain decimal number as format_dbase_decimal takes it.
bool plain_decimal(std::string_view text);

// The text of an N field: exactly `length` characters, right-aligned, with
// `decimals` decimals. The value is rounded half away from zero on the
// shortest decimal form of the double (so 2.675 gives 2.68, as written);
// -0 is written as 0. False when the value is not finite or does not fit.
bool format_dbase_number(double value, int length, int decimals, std::string& out);
bool format_dbase_number(double value, int length, int decimals, char* out);

// True when `text` is eight digits YYYYMMDD of a real calendar date.
bool dbase_date_valid(std::string_view text);
// The Julian day number, the value dBASE compares dates by (1993-12-24 is
// 2449346). The date must be valid.
long dbase_julian_day(std::string_view yyyymmdd);
