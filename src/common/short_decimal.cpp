/*
 * Gathers the digits into one integer and divides once by a power of ten; value is set only on
 * success.
 */
#include "common/short_decimal.h"

#include <cstdint>

namespace {

const double exact_powers[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

}  // namespace

bool short_decimal_value(std::string_view text, double& value) {
  const char* p = text.data();
  const char* const end = p + text.size();
  const bool negative = p < end && *p == '-';
  if (p < end && (*p == '-' || *p == '+')) ++p;
  uint64_t mantissa = 0;
  // fraction is -1 until the point: "-12.50" gives mantissa 1250, fraction 2 and so -12.5.
  int digits = 0, fraction = -1;
  for (; p < end; ++p) {
    const char c = *p;
    if (c >= '0' && c <= '9') {
      mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
      ++digits;
      if (fraction >= 0) ++fraction;
    } else if (c == '.' && fraction < 0) {
      fraction = 0;
    } else {
      return false;
    }
  }
  // Up to 15 digits stay below 2^53, so the conversion to double is exact.
  if (digits == 0 || digits > 15) return false;
  const double v = static_cast<double>(mantissa) / exact_powers[fraction > 0 ? fraction : 0];
  value = negative ? -v : v;
  return true;
}
