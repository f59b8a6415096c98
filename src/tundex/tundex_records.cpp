#include "tundex/tundex_records.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/ascii_text.h"
#include "common/short_decimal.h"
#include "dbase/dbase_numbers.h"
#include "voqdata/database_file.h"
#include "voqdata/voq_values.h"

namespace {

// ---------------------------------------------------------------- the general way

// A value that is not empty into its blank field; false when it does not fit.
bool put_value(const record_field& f, std::string_view value, char* slot) {
  switch (f.type) {
    case 'N': {
      // The number's own digits, so that nothing is lost on the way through a double.
      std::string_view number = voq_decimal_text(value);
      if (number.empty()) number = "0";
      const int formatted = format_dbase_decimal(number, static_cast<int>(f.length), f.decimals, slot);
      if (formatted >= 0) return formatted == 1;
      // An exponent: read as a double, as the dBASE layer reads number texts.
      double v = 0;
      std::size_t used = 0;
      return parse_number_prefix(number, v, &used) && used == number.size() &&
             format_dbase_number(v, static_cast<int>(f.length), f.decimals, slot);
    }
    case 'L': *slot = voq_whole_number(value) > 0 ? 'T' : 'F'; return true;
    case 'D': {
      // A value that is no date stays blank rather than a date no reader accepts.
      std::string date;
      if (voq_date_to_dbase(value, date) == 1 && date.size() == f.length)
        std::copy(date.begin(), date.end(), slot);
      return true;
    }
    default: std::copy_n(value.begin(), std::min(value.size(), f.length), slot); return true;
  }
}

#if defined(__SSE2__)

// ---------------------------------------------------------------- the quick way

// The quick way works in blocks of 16 bytes: a block is read whole, also
// beyond the end of its field, and written whole; what lands beyond the
// field is written over by the next field, which lies behind it.

// 16 bytes 0xFF, then 16 bytes 0: from (16 - n) on, a mask of the first n bytes.
alignas(16) const unsigned char keep_first[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                  0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

inline __m128i load(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void store(char* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
inline __m128i first_bytes(unsigned n) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(keep_first + 16 - n));
}

inline void fill_blanks(char* to, std::size_t length) {
  const __m128i blanks = _mm_set1_epi8(' ');
  for (std::size_t at = 0; at < length; at += 16) store(to + at, blanks);
}

// A text field: the value up to its first NUL, blanks after it. Without a
// branch on where the value ends: that differs from record to record.
inline void put_text(const char* in, char* out, std::size_t length) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i blanks = _mm_set1_epi8(' ');
  __m128i alive = _mm_set1_epi8(-1);  // no NUL in the blocks before
  for (std::size_t at = 0; at < length; at += 16) {
    const __m128i v = load(in + at);
    const unsigned nul = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero)));
    const __m128i keep = _mm_and_si128(alive, first_bytes(static_cast<unsigned>(__builtin_ctz(nul | 0x10000u))));
    store(out + at, _mm_or_si128(_mm_and_si128(keep, v), _mm_andnot_si128(keep, blanks)));
    // The last byte kept tells whether the value goes on.
    alive = _mm_shuffle_epi32(_mm_srai_epi32(keep, 31), 0xFF);
  }
}

// An N field from a value that is a plain decimal number as VOQ writes it
// (digits, no leading zero, at most the field's decimals after a point) or
// empty, written as format_dbase_decimal writes it. False for any other
// value, which the general way then takes.
inline bool put_plain_number(const char* in, std::size_t voq_length, char* slot, std::size_t length,
                             std::size_t decimals) {
  std::size_t i = 0;
  while (i < voq_length && is_decimal_digit(in[i])) ++i;
  const std::size_t whole = i;
  bool point = false;
  if (i < voq_length && in[i] == '.') {
    point = true;
    ++i;
    while (i < voq_length && is_decimal_digit(in[i])) ++i;
  }
  if (i < voq_length && in[i] != '\0') return false;
  if (whole == 0) {
    if (point) return false;
    fill_blanks(slot, length);  // an empty value
    return true;
  }
  const std::size_t fraction = point ? i - whole - 1 : 0;
  if ((whole > 1 && in[0] == '0') || fraction > decimals) return false;
  const std::size_t size = whole + (decimals > 0 ? 1 + decimals : 0);
  if (size > length) return false;
  fill_blanks(slot, length);
  // The digits as they stand, then the point and the zeros they lack.
  char* const to = slot + (length - size);
  for (std::size_t at = 0; at < i; at += 16) store(to + at, load(in + at));
  if (decimals > 0) {
    char* z = to + i;
    if (!point) *z++ = '.';
    const __m128i zeros = _mm_set1_epi8('0');
    for (char* const end = to + size; z < end; z += 16) store(z, zeros);
  }
  return true;
}

// A date field from DD.MM.YY (or DD.MM.YYYY) as voq_date_to_dbase reads it:
// YYYYMMDD, or blanks for a value that is no calendar date.
inline void put_date(const char* in, std::size_t voq_length, char* slot) {
  auto digit = [&](std::size_t k) { return k < voq_length && is_decimal_digit(in[k]); };
  // Digits at these places also mean that no NUL ended the value before.
  if (!(digit(0) && digit(1) && in[2] != '\0' && digit(3) && digit(4) && in[5] != '\0' && digit(6) && digit(7))) {
    std::memset(slot, ' ', 8);
    return;
  }
  auto two = [&](std::size_t k) { return (in[k] - '0') * 10 + (in[k + 1] - '0'); };
  const int day = two(0), month = two(3);
  int year = two(6);
  if (digit(8) && digit(9))
    year = year * 100 + two(8);
  else
    year += year >= 80 ? 1900 : 2000;
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > days[month - 1] + (month == 2 && leap ? 1 : 0)) {
    std::memset(slot, ' ', 8);
    return;
  }
  const char date[8] = {static_cast<char>('0' + year / 1000),    static_cast<char>('0' + year / 100 % 10),
                        static_cast<char>('0' + year / 10 % 10), static_cast<char>('0' + year % 10),
                        static_cast<char>('0' + month / 10),     static_cast<char>('0' + month % 10),
                        static_cast<char>('0' + day / 10),       static_cast<char>('0' + day % 10)};
  std::memcpy(slot, date, 8);
}

#endif

}  // namespace

void check_record_layout(record_layout& layout) {
  layout.quick = false;
#if defined(__SSE2__)
  // The fields one after the other from behind the flag to the end of the
  // record, each within the VOQ record; text as long as its value.
  std::size_t next = 1;
  for (const record_field& f : layout.fields) {
    if (f.offset != next || f.voq_offset + f.voq_length > layout.voq_length) return;
    next += f.length;
    switch (f.type) {
      case 'C':
        if (f.voq_length != f.length) return;
        break;
      case 'N':
        if (f.length > 19 || f.decimals < 0 || f.decimals > 15) return;
        break;
      case 'D':
        if (f.length != 8) return;
        break;
      case 'L':
        if (f.length != 1) return;
        break;
      default: return;
    }
  }
  layout.quick = next == layout.dbase_length;
#endif
}

int record_general(const record_layout& layout, const char* voq, char* out) {
  // Empty values leave their fields blank.
  std::memset(out, ' ', layout.dbase_length);
  const std::string_view record(voq, layout.voq_length);
  for (std::size_t j = 0; j < layout.fields.size(); ++j) {
    const record_field& f = layout.fields[j];
    const std::string_view value = record_field_value(record, f.voq_offset, f.voq_length);
    if (!value.empty() && !put_value(f, value, out + f.offset)) return static_cast<int>(j);
  }
  return -1;
}

int record_quick(const record_layout& layout, const char* voq, char* out) {
#if defined(__SSE2__)
  if (!layout.quick) return record_general(layout, voq, out);
  out[0] = ' ';
  for (std::size_t j = 0; j < layout.fields.size(); ++j) {
    const record_field& f = layout.fields[j];
    const char* const in = voq + f.voq_offset;
    char* const slot = out + f.offset;
    switch (f.type) {
      case 'C': put_text(in, slot, f.length); break;
      case 'D': put_date(in, f.voq_length, slot); break;
      case 'N':
        if (put_plain_number(in, f.voq_length, slot, f.length, static_cast<std::size_t>(f.decimals))) break;
        [[fallthrough]];
      default: {
        std::memset(slot, ' ', f.length);
        const std::string_view value =
            record_field_value(std::string_view(voq, layout.voq_length), f.voq_offset, f.voq_length);
        if (!value.empty() && !put_value(f, value, slot)) return static_cast<int>(j);
      }
    }
  }
  return -1;
#else
  return record_general(layout, voq, out);
#endif
}

double number_key(std::string_view field) {
  // As dbf_get_double reads the field: without blanks (and NULs at the end)
  // around it, a blank field 0, and 0 for what is not a number.
  while (!field.empty() && (field.back() == ' ' || field.back() == '\0')) field.remove_suffix(1);
  while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
  if (field.empty()) return 0;
  double value = 0;
  if (short_decimal_value(field, value)) return value;
  std::size_t used = 0;
  if (!parse_number_prefix(field, value, &used) || used != field.size()) return 0;
  return value;
}

double date_key(std::string_view field) {
  return dbase_date_valid(field) ? static_cast<double>(dbase_julian_day(field)) : 0.0;
}
