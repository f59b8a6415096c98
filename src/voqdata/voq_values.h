// Values of VOQ records (text in code page 437) read as numbers and dates.
#pragma once

#include <string>
#include <string_view>

// The number at the start of a value, as the C library's atof reads it but
// decimal only: blanks skipped, an optional sign, digits with "." as the
// decimal point, an optional exponent; it ends at the first character that
// cannot continue it. 0 when there is none.
double voq_decimal_value(std::string_view value);

// The text of that number within the value (sign, digits, point,
// exponent; no blanks), empty when there is none.
std::string_view voq_decimal_text(std::string_view value);

// A whole number the same way (atol); clamped to the range of long.
long voq_whole_number(std::string_view value);

// A date DD.MM.YY (day, month and year at positions 0, 3 and 6) as the
// dBASE date YYYYMMDD. Two-digit years are placed by a window, since VOQ
// dates from 1980 on: 80-99 are 1980-1999, 00-79 are 2000-2079. A four-digit
// year (DD.MM.YYYY) is taken as it stands.
// Returns 1 with `yyyymmdd` set; 0 for a value without digits (no date);
// -1 for anything else that is not a calendar date.
int voq_date_to_dbase(std::string_view value, std::string& yyyymmdd);
