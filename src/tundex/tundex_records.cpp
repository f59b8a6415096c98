#include "tundex/tundex_records.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/ascii_text.h"
#include "common/short_copy.h"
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

// The quick way works in blocks of 16 or 64 bytes: a block is read whole, also
// beyond the end of its field, and written whole; what lands beyond the
// field is written over by the next field, which lies behind it.

inline __m128i load16(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void store16(char* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// A run of text fields: each value up to its first NUL, blanks after it,
// 64 bytes at a time. Which bytes become blanks is worked out on bit masks
// of the 64 bytes: a NUL blanks itself and every byte after it up to the
// next field's first byte. Adding the NUL bits to the mask of bytes that may
// take them on (the NULs and the bytes that do not begin a field) carries a
// bit from each NUL up through its field; the carry stops at the next
// field's first byte and goes on into the next 64 bytes with the addition's
// own carry. Without a branch on where values end: that differs from record
// to record.
inline uint64_t nul_bits(const char* in) {
  const __m128i zero = _mm_setzero_si128();
  uint64_t bits = 0;
  for (int q = 0; q < 4; ++q) {
    const auto m = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(load16(in + 16 * q), zero)));
    bits |= static_cast<uint64_t>(m) << (16 * q);
  }
  return bits;
}

// Byte k all ones where bit k of the 16 bits is set.
inline __m128i byte_mask(unsigned bits) {
  __m128i x = _mm_cvtsi32_si128(static_cast<int>(bits));
  x = _mm_unpacklo_epi8(x, x);    // b0 b0 b1 b1
  x = _mm_unpacklo_epi16(x, x);   // b0 x4, b1 x4
  x = _mm_unpacklo_epi32(x, x);   // b0 x8, b1 x8
  const __m128i bit = _mm_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
  return _mm_cmpeq_epi8(_mm_and_si128(x, bit), bit);
}

inline void put_text_run(const record_step& run, const char* voq, char* out) {
  const char* in = voq + run.voq_from;
  char* to = out + run.out_from;
  const __m128i blanks = _mm_set1_epi8(' ');
  uint64_t carry = 0;
  for (const uint64_t inside : run.inside) {
    const uint64_t nuls = nul_bits(in);
    const uint64_t open = inside | nuls;
    const unsigned __int128 sum = static_cast<unsigned __int128>(open) + nuls + carry;
    carry = static_cast<uint64_t>(sum >> 64);
    const uint64_t carried = static_cast<uint64_t>(sum) ^ open ^ nuls;  // the carry into each bit
    const uint64_t blank = (carried & inside) | nuls;
    for (int q = 0; q < 4; ++q) {
      const __m128i keep_blank = byte_mask(static_cast<unsigned>(blank >> (16 * q)) & 0xFFFF);
      const __m128i v = load16(in + 16 * q);
      store16(to + 16 * q, _mm_or_si128(_mm_andnot_si128(keep_blank, v), _mm_and_si128(keep_blank, blanks)));
    }
    in += 64;
    to += 64;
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
    blanks_wide(slot, length);  // an empty value
    return true;
  }
  const std::size_t fraction = point ? i - whole - 1 : 0;
  if ((whole > 1 && in[0] == '0') || fraction > decimals) return false;
  const std::size_t size = whole + (decimals > 0 ? 1 + decimals : 0);
  if (size > length) return false;
  blanks_wide(slot, length);
  // The digits as they stand, then the point and the zeros they lack.
  char* const to = slot + (length - size);
  for (std::size_t at = 0; at < i; at += 16) store16(to + at, load16(in + at));
  if (decimals > 0) {
    char* z = to + i;
    if (!point) *z++ = '.';
    const __m128i zeros = _mm_set1_epi8('0');
    for (char* const end = to + size; z < end; z += 16) store16(z, zeros);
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

// An L field as put_value writes it, for the values that are one digit or
// empty; false for others.
inline bool put_logical(const char* in, std::size_t voq_length, char* slot) {
  if (in[0] == '\0') {
    *slot = ' ';
    return true;
  }
  if (!is_decimal_digit(in[0])) return false;
  // A first digit other than 0 makes the number above 0 whatever follows.
  if (in[0] != '0') {
    *slot = 'T';
    return true;
  }
  if (voq_length > 1 && is_decimal_digit(in[1])) return false;
  *slot = 'F';
  return true;
}

#endif

}  // namespace

void check_record_layout(record_layout& layout) {
  layout.quick = false;
  layout.steps.clear();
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
  if (next != layout.dbase_length) return;
  layout.quick = true;
  // Text fields that follow each other in both records make one run.
  layout.steps.clear();
  for (std::size_t j = 0; j < layout.fields.size(); ++j) {
    const record_field& f = layout.fields[j];
    record_step step;
    step.field = j;
    step.text = f.type == 'C';
    if (step.text) {
      step.voq_from = f.voq_offset;
      step.out_from = f.offset;
      std::vector<std::size_t> starts{0};
      std::size_t length = f.length;
      while (j + 1 < layout.fields.size() && layout.fields[j + 1].type == 'C' &&
             layout.fields[j + 1].voq_offset == step.voq_from + length) {
        starts.push_back(length);
        length += layout.fields[++j].length;
      }
      step.length = length;
      step.inside.assign((length + 63) / 64, ~uint64_t{0});
      for (const std::size_t at : starts) step.inside[at / 64] &= ~(uint64_t{1} << (at % 64));
    }
    layout.steps.push_back(std::move(step));
  }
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
  // In the order of the record: a step may write over the places of those after it.
  for (const record_step& step : layout.steps) {
    if (step.text) {
      put_text_run(step, voq, out);
      continue;
    }
    const record_field& f = layout.fields[step.field];
    const char* const in = voq + f.voq_offset;
    char* const slot = out + f.offset;
    switch (f.type) {
      case 'D': put_date(in, f.voq_length, slot); continue;
      case 'N':
        if (put_plain_number(in, f.voq_length, slot, f.length, static_cast<std::size_t>(f.decimals))) continue;
        break;
      case 'L':
        if (put_logical(in, f.voq_length, slot)) continue;
        break;
      default: break;
    }
    std::memset(slot, ' ', f.length);
    const std::string_view value =
        record_field_value(std::string_view(voq, layout.voq_length), f.voq_offset, f.voq_length);
    if (!value.empty() && !put_value(f, value, slot)) return static_cast<int>(step.field);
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
