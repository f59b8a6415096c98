// The quick way of the first form: usual booking lines straight into their
// records, in pieces of many records.
#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "common/short_copy.h"
#include "mervil/decimal_digits.h"
#include "mervil/mervil.h"
#include "mervil/mervil_quick.h"
#include "voqdata/booking_files.h"

namespace {

// ---------------------------------------------------------------- the quick way

// The quick way composes each record from front to back in its place in a
// piece of records: the runs of fields that are the same in every record
// copied from a template, the others written from the line. Fields are
// written in blocks of 16 bytes that may run up to 15 bytes past their
// end, into the fields after them, which are written next, or into the
// next record's place, whose turn comes later; the piece has room behind
// its last record. Every byte of a record is written last by its own field,
// so nothing of a line before is left in it. Nothing reads the record until
// it is written out with all the others of its piece: a wide read of narrow
// writes still on their way to memory would stall the processor. The source
// of a value must allow reading usual_read_ahead bytes from its start.
// Dates and digits are put together as words in the order of memory of a
// little-endian processor; elsewhere every line takes the general way.
constexpr bool little_endian = std::endian::native == std::endian::little;

// YYYYMMDD of a date token of eight characters, as voq_date_to_dbase gives
// it, as the bytes of a word in the order of memory, and its number. False
// for what voq_date_to_dbase does not take.
bool usual_date(std::string_view value, uint64_t& yyyymmdd, long& number) {
  auto digit = [&](std::size_t k) { return value[k] >= '0' && value[k] <= '9'; };
  if (value.size() != 8 || !digit(0) || !digit(1) || !digit(3) || !digit(4) || !digit(6) || !digit(7))
    return false;
  auto two = [&](std::size_t k) { return (value[k] - '0') * 10 + (value[k + 1] - '0'); };
  const int day = two(0), month = two(3), yy = two(6);
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1) return false;
  // Of the years 1980 to 2079 every one divisible by 4 is a leap year, 2000 too.
  const bool leap = yy % 4 == 0;
  if (day > days[month - 1] + (month == 2 && leap ? 1 : 0)) return false;
  // Without a branch: bookings of the years around 2000 come in no order a
  // processor could guess.
  const uint64_t from_2000 = yy < 80 ? 1 : 0;
  number = (1900L + 100 * static_cast<long>(from_2000) + yy) * 10000 + month * 100 + day;
  auto byte = [&](std::size_t k, int at) {
    return static_cast<uint64_t>(static_cast<unsigned char>(value[k])) << (8 * at);
  };
  const uint64_t century = (uint64_t{'1'} + from_2000) | (uint64_t{'9'} - 9 * from_2000) << 8;
  yyyymmdd = century | byte(6, 2) | byte(7, 3) | byte(3, 4) | byte(4, 5) | byte(0, 6) | byte(1, 7);
  return true;
}

// As put_batch_text, running over the field (the text is read in blocks of 16 too).
bool quick_text(char* to, std::size_t length, std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.size() > length) return false;
  copy_wide(to, text.data(), text.size());
  blanks_wide(to + text.size(), length - text.size());
  return true;
}

// A plain decimal number by its parts, as put_batch_decimal writes its text
// when it has no more decimals than the field. False, leaving the field as
// it was, when it does not fit or is not of that kind.
bool quick_plain(std::span<char> record, const batch_slot& slot, bool negative, std::string_view whole,
                 std::string_view fraction) {
  const int decimals = slot.decimals;
  if (whole.empty() && fraction.empty()) return false;
  if (decimals < 0 || decimals > 30 || fraction.size() > static_cast<std::size_t>(decimals)) return false;
  while (!whole.empty() && whole.front() == '0') whole.remove_prefix(1);
  if (whole.size() > 20) return false;
  // After the leading zeros a digit before the point is not 0.
  bool zero = whole.empty();
  for (std::size_t k = 0; k < fraction.size(); ++k) zero &= fraction[k] == '0';
  const bool sign = negative && !zero;
  const std::size_t point = decimals > 0 ? 1 + static_cast<std::size_t>(decimals) : 0;
  const std::size_t size = (sign ? 1 : 0) + (whole.empty() ? 1 : whole.size()) + point;
  if (size > slot.length) return false;
  char* const to = record.data() + slot.offset;
  fill_blanks(to, slot.length);
  char* o = to + slot.length - size;
  if (sign) *o++ = '-';
  if (whole.empty()) *o++ = '0';
  for (char c : whole) *o++ = c;
  if (decimals > 0) {
    *o++ = '.';
    std::size_t k = 0;
    for (; k < fraction.size(); ++k) *o++ = fraction[k];
    for (; k < static_cast<std::size_t>(decimals); ++k) *o++ = '0';
  }
  return true;
}

// As quick_plain, for the plain numbers as the bookings give them (no
// leading zero, no more decimals than the field, at most 16 characters):
// their text copied in one block, the missing point and zeros behind it in
// another, running over the field. False for others, which quick_plain
// then takes.
bool quick_decimal(char* to, const batch_slot& slot, bool negative, std::string_view whole,
                   std::string_view fraction) {
  const std::size_t length = slot.length;
  const std::size_t decimals = static_cast<std::size_t>(slot.decimals);
  if (whole.empty() || (whole.size() > 1 && whole[0] == '0') || fraction.size() > decimals || decimals > 7)
    return false;
  // Whole, point and fraction lie together in the token.
  const std::size_t n = fraction.empty() ? whole.size() : whole.size() + 1 + fraction.size();
  const std::size_t added = decimals - fraction.size() + (fraction.empty() && decimals > 0 ? 1 : 0);
  bool zero = whole[0] == '0';
  for (std::size_t k = 0; zero && k < fraction.size(); ++k) zero = fraction[k] == '0';
  const bool sign = negative && !zero;
  const std::size_t size = (sign ? 1 : 0) + n + added;
  if (size > length || n > 16) return false;
  blanks_wide(to, length);
  char* const end = to + length;
  char* const start = end - added - n;
  std::memcpy(start, whole.data(), 16);
  if (added > 0) {
    std::memcpy(end - added, "00000000", 8);
    if (fraction.empty()) end[-static_cast<std::ptrdiff_t>(added)] = '.';
  }
  if (sign) start[-1] = '-';
  return true;
}

// As put_batch_amount_wide; amounts of up to eight digits in the fields'
// own decimals straight into the field.
bool quick_amount(std::span<char> record, const batch_slot& slot, const exact_amount& amount, int decimals) {
  if (slot.decimals == decimals && amount.units > -100000000 && amount.units < 100000000) {
    const int64_t units = static_cast<int64_t>(amount.units);
    return put_fixed_wide(record.data() + slot.offset, slot.length, static_cast<std::size_t>(decimals),
                          static_cast<uint64_t>(units < 0 ? -units : units), units < 0);
  }
  return put_batch_amount_wide(record, slot, amount, decimals);
}

// The runs of constant fields of a batch record, when its fields lie one
// after the other from behind the flag.
bool plan_quick_layout(const batch_plan& plan, std::span<const char> record, quick_export& q) {
  std::size_t next = 1;
  for (const batch_slot& s : plan) {
    if (s.offset != next) return false;
    next += s.length;
  }
  auto run = [&](int from, int to) {  // fields from..to-1
    const std::size_t start = from == 0 ? 0 : plan[static_cast<std::size_t>(from)].offset;
    const std::size_t end =
        to == batch_field_count ? record.size() : plan[static_cast<std::size_t>(to)].offset;
    return constant_run{start, end - start};
  };
  q.flag_and_source = run(0, 1);
  q.origin = run(2, 3);
  q.discounts = run(10, 12);
  q.rest = constant_run{next, record.size() - next};
  q.record_template.assign(record.begin(), record.end());
  q.record_template.resize(record.size() + record_overrun, ' ');
  return true;
}

enum quick_outcome { quick_outside, quick_filled, quick_general };

// A booking line of the usual form (nearly every one) straight into the
// record, without the texts the general way builds. Whatever it does not
// take for certain it leaves to the general way, which redoes the whole
// record and reports what is wrong with it; so it only has to be right
// where it says quick_filled or quick_outside. The fields are written in
// the order they lie in the record (see above).
quick_outcome quick_fill(const usual_booking& b, const quick_export& q, record_writer& out) {
  if constexpr (!little_endian) return quick_general;
  uint64_t date = 0;
  long day = 0;
  if (!usual_date(b.date, date, day)) return quick_general;
  if (day < q.first || day > q.last) return quick_outside;
  if (b.text.size() > max_booking_text || !q.keys_quick || !q.layout_quick) return quick_general;
  char* const record = out.record.data();
  auto field = [&](int k) { return record + out.slot(k).offset; };
  auto length = [&](int k) { return out.slot(k).length; };
  auto constant = [&](const constant_run& run) {
    copy_wide(record + run.from, q.record_template.data() + run.from, run.length);
  };

  // The amounts first: they are needed in the middle of the record.
  booking_amounts a;
  const plain_parts net{b.net.negative, b.net.digits, b.net.fraction.size()};
  const plain_parts rate{b.rate.negative, b.rate.digits, b.rate.fraction.size()};
  if (!plain_amounts(net, rate, q.amount_decimals, a))
    return quick_general;

  constant(q.flag_and_source);
  // The booking number: its digits without leading zeros, "0" without digits.
  static const char zero_text[usual_read_ahead] = {'0'};  // with room for reading ahead
  const char* const digits = b.number_digits();
  std::size_t zeros = 0;
  while (zeros + 1 < b.number_size && digits[zeros] == '0') ++zeros;
  const std::string_view number_text = b.number_size == 0
                                           ? std::string_view(zero_text, 1)
                                           : std::string_view(digits + zeros, b.number_size - zeros);
  if (!quick_decimal(field(1), out.slot(1), false, number_text, {}) &&
      !quick_plain(out.record, out.slot(1), false, number_text, {}))
    return quick_general;
  constant(q.origin);

  long long account = 0;
  if (__builtin_add_overflow(q.account_base, static_cast<long long>(b.account_offset), &account))
    return quick_general;
  if (account >= 0 && account < 100000000) {
    // Its digits without the leading zeros, blanks behind them.
    const uint64_t account_digits = eight_digits(static_cast<uint64_t>(account));
    const std::size_t leading = std::min<std::size_t>(leading_zero_digits(account_digits), 7);
    const std::size_t n = 8 - leading;
    if (n > length(3)) return quick_general;
    const uint64_t text = (account_digits + 0x3030303030303030u) >> (8 * leading);
    std::memcpy(field(3), &text, 8);
    blanks_wide(field(3) + n, length(3) - n);
  } else {
    char account_text[usual_read_ahead];
    const auto account_end = std::to_chars(account_text, account_text + sizeof account_text, account).ptr;
    if (!quick_text(field(3), length(3),
                    std::string_view(account_text, static_cast<std::size_t>(account_end - account_text))))
      return quick_general;
  }

  if (!quick_amount(out.record, out.slot(4), a.gross, q.amount_decimals)) return quick_general;
  // The net amount is the booking's with the sign turned; its text is the
  // amount's unless that has more decimals than the amounts.
  if (b.net.fraction.size() <= static_cast<std::size_t>(q.amount_decimals)) {
    if (!quick_decimal(field(5), out.slot(5), !b.net.negative, b.net.whole, b.net.fraction) &&
        !quick_amount(out.record, out.slot(5), a.net, q.amount_decimals))
      return quick_general;
  } else if (!quick_amount(out.record, out.slot(5), a.net, q.amount_decimals)) {
    return quick_general;
  }
  if (!quick_amount(out.record, out.slot(6), a.tax, q.amount_decimals)) return quick_general;
  const bool above = b.rate.value > 13;
  const std::string& key_7 = above ? q.key_above_7 : q.key_other_7;
  const std::string& key_9 = above ? q.key_above_9 : q.key_other_9;
  copy_wide(field(7), key_7.data(), length(7));
  if (!quick_decimal(field(8), out.slot(8), b.rate.negative, b.rate.whole, b.rate.fraction) &&
      !quick_plain(out.record, out.slot(8), b.rate.negative, b.rate.whole, b.rate.fraction))
    return quick_general;
  copy_wide(field(9), key_9.data(), length(9));
  constant(q.discounts);
  // Date fields are eight characters long (make_batch_plan).
  std::memcpy(field(12), &date, 8);
  if (!quick_text(field(13), length(13), number_text)) return quick_general;
  if (!quick_text(field(14), length(14), b.text)) return quick_general;
  std::memcpy(field(15), &date, 8);
  std::memcpy(field(16), &date, 8);
  constant(q.rest);
  return quick_filled;
}

}  // namespace

void plan_quick_export(const batch_plan& plan, const record_writer& out, long first, long last,
                       long long account_base, const std::string& key_above, const std::string& key_other,
                       quick_export& quick) {
  quick.first = first;
  quick.last = last;
  quick.account_base = account_base;
  quick.amount_decimals = amount_decimals(plan);
  // Fields 7 and 9 with either key, put once as put_batch_text puts them.
  auto key_field = [&](const batch_slot& slot, const std::string& key, std::string& field) {
    std::string scratch(out.record.size(), ' ');
    if (!put_batch_text(std::span<char>(scratch), slot, key)) return false;
    // With blanks behind, for copying in blocks.
    field = scratch.substr(slot.offset, slot.length) + std::string(16, ' ');
    return true;
  };
  quick.keys_quick = little_endian && key_field(plan[7], key_above, quick.key_above_7) &&
                     key_field(plan[7], key_other, quick.key_other_7) &&
                     key_field(plan[9], key_above, quick.key_above_9) &&
                     key_field(plan[9], key_other, quick.key_other_9);
  quick.layout_quick = plan_quick_layout(plan, out.record, quick);
}

// Reads lines into the piece until it ends.
void fill_piece(record_piece& piece, booking_file& bookings, const quick_export& quick, usual_booking& usual,
                record_writer& out) {
  piece.count = 0;
  piece.ending = record_piece::full;
  while (piece.count < record_piece::capacity) {
    std::string_view line;
    int error_number = 0;
    const int result = read_booking_line(bookings, line, error_number);
    if (result == booking_end) {
      piece.ending = record_piece::file_end;
      return;
    }
    if (result != booking_ok) {
      piece.ending = record_piece::read_failure;
      piece.result = result;
      piece.error_number = error_number;
      piece.line_number = bookings.line_number;
      return;
    }
    out.record = std::span<char>(
        piece.records.data() + static_cast<std::size_t>(piece.count) * piece.record_length, piece.record_length);
    if (parse_usual_booking_line(line, usual)) {
      const quick_outcome outcome = quick_fill(usual, quick, out);
      if (outcome == quick_outside) continue;
      if (outcome == quick_filled) {
        ++piece.count;
        continue;
      }
    }
    // A record left half filled here is filled again from the start by the next usual line.
    piece.ending = record_piece::general_line;
    piece.line = line;
    piece.line_number = bookings.line_number;
    return;
  }
}
