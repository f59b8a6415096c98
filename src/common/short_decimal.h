// The quick reading of the usual number texts of the data files.
#pragma once

#include <string_view>

// [sign] digits [. digits] as the whole text, with 1 to 15 digits: its value,
// the correctly rounded one (an exact integer divided once by an exact power
// of ten). False for anything else, which a general conversion reads.
bool short_decimal_value(std::string_view text, double& value);
