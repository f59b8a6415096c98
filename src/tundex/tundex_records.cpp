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

inline __m128i load16(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void store16(char* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
inline unsigned byte_bits(__m128i v, char c) {
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(c))));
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

// A run of text fields: each value up to its first NUL, blanks after it,
// 16 bytes at a time. Which bytes become blanks is worked out on bit masks
// of the 16 bytes: a NUL blanks itself and every byte after it up to the
// next field's first byte. Adding the NUL bits to the mask of bytes that may
// take them on (the NULs and the bytes inside a field) carries a bit from
// each NUL up through its field; the carry stops at the next field's first
// byte and goes on into the next 16 bytes. Without a branch on where values
// end: that differs from record to record.
inline void put_text_run_exactly(const record_step& run, const char* in, char* to) {
  const __m128i blanks = _mm_set1_epi8(' ');
  unsigned carry = 0;
  for (const unsigned inside : run.inside) {
    const __m128i v = load16(in);
    const unsigned nuls = byte_bits(v, '\0');
    const unsigned open = inside | nuls;
    const unsigned sum = open + nuls + carry;
    carry = sum >> 16;
    const unsigned blank = ((sum ^ open ^ nuls) & inside) | nuls;  // the carry into each bit
    const __m128i mask = byte_mask(blank);
    store16(to, _mm_or_si128(_mm_andnot_si128(mask, v), _mm_and_si128(mask, blanks)));
    in += 16;
    to += 16;
  }
}

// VOQ fills a field behind its value with NULs, so that usually the bytes
// to blank are the NULs themselves: the run is written so, 64 bytes at a
// time and then 16, and only when some field has a byte other than NUL
// right behind a NUL is it written again the exact way.
inline void put_text_run(const record_step& run, const char* in, char* to) {
  const __m128i blanks = _mm_set1_epi8(' '), zero = _mm_setzero_si128();
  // A NUL or'ed with a blank is a blank.
  auto put = [&](std::size_t at, __m128i v, __m128i nul) {
    store16(to + at, _mm_or_si128(v, _mm_and_si128(nul, blanks)));
  };
  const uint16_t* const inside = run.inside.data();
  const std::size_t blocks = run.inside.size();
  uint64_t after_nul = 0, other_after_nul = 0;
  std::size_t k = 0;
  for (; k + 4 <= blocks; k += 4) {
    const char* const from = in + 16 * k;
    const __m128i v0 = load16(from), v1 = load16(from + 16), v2 = load16(from + 32), v3 = load16(from + 48);
    const __m128i n0 = _mm_cmpeq_epi8(v0, zero), n1 = _mm_cmpeq_epi8(v1, zero), n2 = _mm_cmpeq_epi8(v2, zero),
                  n3 = _mm_cmpeq_epi8(v3, zero);
    const auto bits = [](__m128i n) {
      return static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(n)));
    };
    const uint64_t nuls = bits(n0) | bits(n1) << 16 | bits(n2) << 32 | bits(n3) << 48;
    uint64_t inside64;
    std::memcpy(&inside64, inside + k, sizeof inside64);  // four words, the first lowest
    other_after_nul |= ((nuls << 1) | after_nul) & ~nuls & inside64;
    after_nul = nuls >> 63;
    put(16 * k, v0, n0);
    put(16 * k + 16, v1, n1);
    put(16 * k + 32, v2, n2);
    put(16 * k + 48, v3, n3);
  }
  for (; k < blocks; ++k) {
    const __m128i v = load16(in + 16 * k);
    const __m128i nul = _mm_cmpeq_epi8(v, zero);
    const auto nuls = static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(nul)));
    other_after_nul |= ((nuls << 1) | after_nul) & ~nuls & inside[k];
    after_nul = nuls >> 15;
    put(16 * k, v, nul);
  }
  if (other_after_nul != 0) put_text_run_exactly(run, in, to);
}

// An N field from a value that is a plain decimal number as VOQ writes it
// (digits, no leading zero, at most the field's decimals after a point) or
// empty, written as format_dbase_decimal writes it. False for any other
// value, which the general way then takes. `whole` digits and `end` bytes
// of value, `point` when one follows the whole digits.
inline bool put_number_parts(const char* in, std::size_t whole, bool point, std::size_t end, char* slot,
                             std::size_t length, std::size_t decimals) {
  // An N field has at most 19 places and 15 decimals: a store or two of 16 bytes each.
  const __m128i blanks = _mm_set1_epi8(' ');
  if (whole == 0) {
    if (point || end > 0) return false;
    store16(slot, blanks);  // an empty value
    if (length > 16) store16(slot + 16, blanks);
    return true;
  }
  const std::size_t fraction = point ? end - whole - 1 : 0;
  if ((whole > 1 && in[0] == '0') || fraction > decimals) return false;
  const std::size_t size = whole + (decimals > 0 ? 1 + decimals : 0);
  if (size > length) return false;
  store16(slot, blanks);
  if (length > 16) store16(slot + 16, blanks);
  // The digits as they stand, then the point and the zeros they lack.
  char* const to = slot + (length - size);
  store16(to, load16(in));
  if (end > 16) store16(to + 16, load16(in + 16));
  if (decimals > 0) {
    char* z = to + end;
    if (!point) *z++ = '.';
    store16(z, _mm_set1_epi8('0'));
  }
  return true;
}

inline bool put_plain_number(const char* in, std::size_t voq_length, char* slot, std::size_t length,
                             std::size_t decimals) {
  if (voq_length <= 16) {
    // The places of digits, the value's end (its NUL or the field's end) and
    // the one point there may be, from bit masks of one block.
    const __m128i v = load16(in);
    const __m128i digit = _mm_sub_epi8(v, _mm_set1_epi8('0'));
    const auto digits = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(digit, _mm_set1_epi8(9)), digit)));
    const auto end = static_cast<std::size_t>(__builtin_ctz(byte_bits(v, '\0') | (1u << voq_length)));
    const unsigned others = ((1u << end) - 1) & ~digits;
    if (others == 0) return put_number_parts(in, end, false, end, slot, length, decimals);
    // One byte that is no digit: a point behind the whole digits.
    if ((others & (others - 1)) != 0 || (others & byte_bits(v, '.')) == 0) return false;
    return put_number_parts(in, static_cast<std::size_t>(__builtin_ctz(others)), true, end, slot, length,
                            decimals);
  }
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
  return put_number_parts(in, whole, point, i, slot, length, decimals);
}

// A date field from DD.MM.YY (or DD.MM.YYYY) as voq_date_to_dbase reads it:
// YYYYMMDD, or blanks for a value that is no calendar date.
inline void put_date(const char* in, std::size_t voq_length, char* slot) {
  if (voq_length == 8 || voq_length == 9) {
    // Too short for a four-digit year: DD.MM.YY read as one word, and the
    // date put together from its bytes.
    uint64_t x;
    std::memcpy(&x, in, 8);
    constexpr uint64_t digit_places = 0xFFFF00FFFF00FFFFull, high = 0xF0F0F0F0F0F0F0F0ull;
    const bool digits = (x & high & digit_places) == (0x3030303030303030ull & digit_places) &&
                        (((x & ~high) + 0x0606060606060606ull) & high & digit_places) == 0;
    const auto two = [x](int k) {
      return static_cast<unsigned>((x >> (8 * k)) & 15) * 10 + static_cast<unsigned>((x >> (8 * k + 8)) & 15);
    };
    const unsigned day = two(0), month = two(3), year = two(6);
    static constexpr unsigned days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 1980 to 2079: every fourth year a leap year, 2000 too.
    if (!digits || (x & 0x0000000000FF0000ull) == 0 || (x & 0x0000FF0000000000ull) == 0 || month - 1 > 11 ||
        day - 1 >= days[month - 1] + (month == 2 && year % 4 == 0 ? 1 : 0)) {
      std::memset(slot, ' ', 8);
      return;
    }
    const uint64_t date = (year >= 80 ? 0x3931u : 0x3032u) | ((x >> 48) & 0xFFFF) << 16 |
                          ((x >> 24) & 0xFFFF) << 32 | (x & 0xFFFF) << 48;
    std::memcpy(slot, &date, 8);
    return;
  }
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
  for (std::size_t j = 0; j < layout.fields.size(); ++j) {
    const record_field& f = layout.fields[j];
    record_step step;
    step.field = j;
    step.type = f.type;
    step.voq_from = f.voq_offset;
    step.out_from = f.offset;
    step.length = f.length;
    step.voq_length = f.voq_length;
    step.decimals = static_cast<std::size_t>(f.decimals);
    if (f.type == 'C') {
      std::vector<std::size_t> starts{0};
      std::size_t length = f.length;
      while (j + 1 < layout.fields.size() && layout.fields[j + 1].type == 'C' &&
             layout.fields[j + 1].voq_offset == step.voq_from + length) {
        starts.push_back(length);
        length += layout.fields[++j].length;
      }
      step.length = length;
      step.inside.assign((length + 15) / 16, 0xFFFF);
      for (const std::size_t at : starts) step.inside[at / 16] &= static_cast<uint16_t>(~(1u << (at % 16)));
      // No NUL carries beyond the run: what lies there is the next field's.
      if (length % 16 != 0) step.inside.back() &= static_cast<uint16_t>((1u << (length % 16)) - 1);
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
  const record_step* const last = layout.steps.data() + layout.steps.size();
  for (const record_step* step = layout.steps.data(); step != last; ++step) {
    const char* const in = voq + step->voq_from;
    char* const slot = out + step->out_from;
    switch (step->type) {
      case 'C': put_text_run(*step, in, slot); continue;
      case 'D': put_date(in, step->voq_length, slot); continue;
      case 'N':
        if (put_plain_number(in, step->voq_length, slot, step->length, step->decimals)) continue;
        break;
      case 'L':
        if (put_logical(in, step->voq_length, slot)) continue;
        break;
      default: break;
    }
    const record_field& f = layout.fields[step->field];
    std::memset(slot, ' ', f.length);
    const std::string_view value =
        record_field_value(std::string_view(voq, layout.voq_length), f.voq_offset, f.voq_length);
    if (!value.empty() && !put_value(f, value, slot)) return static_cast<int>(step->field);
  }
  return -1;
#else
  return record_general(layout, voq, out);
#endif
}

double number_key(std::string_view field) {
  // The usual key, a whole number right-aligned in its field: blanks, then
  // up to 15 digits to the end, read at once.
  std::size_t at = 0;
  while (at < field.size() && field[at] == ' ') ++at;
  if (at < field.size() && field.size() - at <= 15) {
    uint64_t whole = 0;
    std::size_t k = at;
    for (; k < field.size(); ++k) {
      const unsigned digit = static_cast<unsigned>(static_cast<unsigned char>(field[k])) - unsigned{'0'};
      if (digit > 9) break;
      whole = whole * 10 + digit;
    }
    if (k == field.size()) return static_cast<double>(whole);
  }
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
