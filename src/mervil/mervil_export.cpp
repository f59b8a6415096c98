// Export of bookings: every booking of a date range into a new batch file
// (first form), or one booking added to or replaced in the batch file
// (/SINGLE).
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "common/file_helpers.h"
#include "common/host_path.h"
#include "common/short_copy.h"
#include "common/short_decimal.h"
#include "console/console.h"
#include "dbase/dbase.h"
#include "dbase/dbf_number_lookup.h"
#include "dbase/dbf_undo.h"
#include "mervil/decimal_digits.h"
#include "mervil/mervil.h"
#include "voqdata/booking_files.h"
#include "voqdata/voq_values.h"

namespace {

// The range without dates on the command line: the whole window of two-digit years.
constexpr long default_first_date = 19800101;
constexpr long default_last_date = 20791231;

// The progress line on row 4 (first form): the number at most every 100 ms,
// and its final value always. Without a terminal only the final state of
// the line is written.
struct booking_progress {
  bool active = false;
  progress_counter counter;
  long number = 0;
};

constexpr const char* progress_label = "Datensatz Nr.: ";

void start_booking_progress(booking_progress& p) {
  p.active = true;
  if (!console_is_terminal()) return;
  gotoxy(1, 4);
  cputs(progress_label);
}

void show_booking_progress(booking_progress& p, long number) {
  p.number = number;
  p.counter.show(number);
}

void finish_booking_progress(booking_progress& p) {
  if (!p.active) return;
  p.active = false;
  if (console_is_terminal()) {
    if (p.number > 0) p.counter.show_now(p.number);
    return;
  }
  gotoxy(1, 4);
  cputs(progress_label + (p.number > 0 ? std::to_string(p.number) : std::string()));
}

// The net amount is the booking's amount with the sign turned.
void negated(std::string_view number, std::string& out) {
  out.clear();
  if (number.empty()) {
    out = "0";
  } else if (number[0] == '-') {
    out.append(number.substr(1));
  } else {
    out = "-";
    out.append(number[0] == '+' ? number.substr(1) : number);
  }
}

// A date of the command line; empty gives the fallback.
bool range_date(const std::string& text, long fallback, long& out) {
  out = fallback;
  if (text.empty()) return true;
  std::string yyyymmdd;
  if (voq_date_to_dbase(text, yyyymmdd) != 1) return false;
  out = digit_run_value(yyyymmdd);
  return true;
}

// A new batch file is written under a temporary name beside it (the dBASE
// layer is given that name) and put in place when it is complete, so that a
// run that fails leaves the previous batch file as it was. A signal that
// stops the run removes the temporary file.
struct new_batch {
  std::string name;  // as given
  std::string temporary;
};

bool make_temporary(new_batch& batch, int& error_number) {
  const std::string target = host_path(batch.name);
  std::string temporary;
  const int fd = create_temporary_sibling(target, temporary);
  if (fd < 0) {
    error_number = errno;
    return false;
  }
  // The permissions the file would get when created, or those of the one it replaces.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  struct stat st {};
  const mode_t mode =
      ::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? (st.st_mode & 07777) : (0666 & ~mask);
  ::fchmod(fd, mode);
  ::close(fd);
  batch.temporary = temporary;
  return true;
}

void discard_temporary(new_batch& batch) {
  if (!batch.temporary.empty()) discard_temporary_file(batch.temporary);
  batch.temporary.clear();
}

// The file synced and renamed over the batch file, the directory synced.
// The temporary file is gone either way; false with errno on failure.
bool commit_batch(new_batch& batch) {
  const bool ok = commit_temporary_file(batch.temporary, host_path(batch.name));
  const int error_number = errno;
  batch.temporary.clear();
  errno = error_number;
  return ok;
}

std::string errno_detail(const std::string& name, int error_number) {
  return name + ": " + db_errno_text(error_number);
}

// Puts values into the fields of the record buffer and remembers the first
// that did not fit.
struct record_writer {
  std::span<char> record;
  const batch_plan* plan = nullptr;
  int bad = -1;
  std::string shown;

  const batch_slot& slot(int k) const { return (*plan)[static_cast<std::size_t>(k)]; }
  void remember_misfit(int k, std::string_view value) {
    if (bad >= 0) return;
    bad = k;
    shown = value;
  }
  void fill_text(int k, std::string_view value) {
    if (!put_batch_text(record, slot(k), value)) remember_misfit(k, value);
  }
  void fill_decimal(int k, std::string_view value) {
    if (!put_batch_decimal(record, slot(k), value)) remember_misfit(k, value);
  }
  void fill_number(int k, double value) {
    if (put_batch_number(record, slot(k), value)) return;
    char shown_value[64];
    std::snprintf(shown_value, sizeof shown_value, "%.*f", slot(k).decimals, value);
    remember_misfit(k, shown_value);
  }
  void fill_date(int k, std::string_view yyyymmdd) { put_batch_date(record, slot(k), yyyymmdd); }
  // Fields 0, 2, 10 and 11, the same in every exported record.
  bool constants(const std::string& source_text) {
    fill_text(0, "VOQ");
    fill_text(2, source_text);
    fill_number(10, 0);
    fill_number(11, 0);
    return bad < 0;
  }
  std::string fault() const {
    return "Wert " + in_quotes(shown) + " passt nicht in das " + slot_description(slot(bad));
  }
};

// The amounts of a booking. One function for both ways of filling a
// record, so that both compute them alike.
struct booking_amounts {
  double gross = 0, tax = 0;
};

booking_amounts amounts_of(double net_amount, double tax_rate) {
  const double net = -net_amount;
  const double gross = net * (tax_rate / 100 + 1);
  return {gross, gross - net};
}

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
constexpr std::size_t record_overrun = 64;  // room behind a piece, more than any field runs over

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

// A field that is the same in every record: a run of the record template.
struct constant_run {
  std::size_t from = 0, length = 0;
};

// What the quick way of the first form needs, worked out once.
struct quick_export {
  long first = 0, last = 0;
  long long account_base = 0;
  // Fields 7 and 9 with the tax key for rates above 13 percent and with the
  // other, with blanks behind for reading in blocks; when a key does not
  // fit, every line takes the general way.
  bool keys_quick = false;
  std::string key_above_7, key_other_7, key_above_9, key_other_9;
  // The record with the fields that are the same in every one (with room
  // for reading in blocks), and their runs: the deletion flag with field 0,
  // field 2, fields 10 and 11, the fields after field 16.
  std::vector<char> record_template;
  constant_run flag_and_source, origin, discounts, rest;
  // False when the fields do not lie one after the other from behind the
  // flag; then every line takes the general way.
  bool layout_quick = false;
};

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
  const booking_amounts a = amounts_of(b.net.value, b.rate.value);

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

  if (!put_batch_number_wide(out.record, out.slot(4), a.gross)) return quick_general;
  // The net amount is the booking's with the sign turned.
  if (!quick_decimal(field(5), out.slot(5), !b.net.negative, b.net.whole, b.net.fraction) &&
      !quick_plain(out.record, out.slot(5), !b.net.negative, b.net.whole, b.net.fraction))
    return quick_general;
  if (!put_batch_number_wide(out.record, out.slot(6), a.tax)) return quick_general;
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

// ---------------------------------------------------------------- records in pieces

// The first form fills the records of usual lines in place, in a piece of
// many records written at once, rather than one by one through the record
// buffer. A piece ends when it is full or with what the quick way leaves to
// the loop: a line for the general way, the end of the file, or a failure
// to read. The loop deals with them in the order of the file, as it does
// line by line, so the records, messages and exit codes are the same.
struct record_piece {
  static constexpr long capacity = 2048;
  enum ending_kind { full, general_line, file_end, read_failure };

  // quick_fill writes every byte of each record it fills, and up to
  // record_overrun bytes behind it.
  explicit record_piece(std::size_t length) : record_length(length) {
    records.resize(record_length * static_cast<std::size_t>(capacity) + record_overrun);
  }

  const std::size_t record_length;
  std::vector<char> records;
  long count = 0;
  ending_kind ending = full;
  std::string_view line;  // general_line, valid until the next read
  long line_number = 0;   // general_line, read_failure
  int result = 0;         // read_failure: what read_booking_line returned
  int error_number = 0;   // read_failure
};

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

// ---------------------------------------------------------------- /SINGLE with a number

// /SINGLE looks for the line of one booking number among all the lines of
// the booking file. The number of a line is the value of the digits of its
// first token; up to 15 digits after the leading zeros that value is exact,
// so two numbers are equal exactly when those digits are. The digits of
// the number looked for, without leading zeros, when there are at most 15
// of them; otherwise every line has to be read in full and compared.
bool comparable_digits(std::string_view digits, std::string& significant) {
  while (!digits.empty() && digits.front() == '0') digits.remove_prefix(1);
  if (digits.size() > 15) return false;
  significant.assign(digits);
  return true;
}

// False when the booking number of the line (the digits of its first token,
// as parse_booking_line reads it) certainly is not `significant`; true when
// it may be, and the line must be read in full. One pass over the first
// token, which stops at the first digit that differs.
bool may_carry_number(std::string_view line, std::string_view significant) {
  const char* p = line.data();
  const char* const end = p + line.size();
  while (p < end && *p == '@') ++p;
  std::size_t n = 0;
  for (; p < end && *p != '@'; ++p) {
    const char c = *p;
    if (c < '0' || c > '9' || (n == 0 && c == '0')) continue;
    // More digits, or another digit here: another number.
    if (n == significant.size() || c != significant[n]) return false;
    ++n;
  }
  return n == significant.size();
}

// What a run holds open, given back on every way out.
struct export_run {
  const export_request& request;
  new_batch batch;
  booking_file bookings;
  booking_progress progress;
  int handle = -1;
  // /SINGLE changes the batch file in place; a failed write is taken back.
  dbf_change_undo undo;
  bool changing = false;

  explicit export_run(const export_request& r) : request(r) { batch.name = r.batch_name; }

  // Closes everything without writing more, removes the unfinished batch
  // file, reports, and returns `code`.
  int abandon_run(const std::string& text, int code) {
    finish_booking_progress(progress);
    close_booking_file(bookings);
    db_exit();
    handle = -1;
    discard_temporary(batch);
    // The message was put together before; what the undo reports does not count.
    if (changing) dbf_undo_change(undo);
    // The first form makes a new batch file; the previous one stays as it was.
    if (!request.single)
      mervil_report(text, batch.name + " wurde nicht geschrieben.");
    else
      mervil_report(text);
    return code;
  }

  // What the dBASE layer reported, about the file the user named rather
  // than the temporary one written in its place.
  std::string layer_detail() const {
    return request.single ? db_error_detail : errno_detail(request.batch_name, db_errno ? db_errno : EIO);
  }
};

}  // namespace

bool create_batch_file(const std::string& name, const std::vector<dbf_field>& fields, std::string& detail) {
  new_batch batch;
  batch.name = name;
  int error_number = 0;
  if (!make_temporary(batch, error_number)) {
    detail = errno_detail(name, error_number);
    return false;
  }
  if (dbf_create(batch.temporary, fields) != db_ok) {
    // The layer names the file it was given; the user knows the other name.
    detail = db_error_detail;
    if (detail.starts_with(batch.temporary + ": ")) detail.replace(0, batch.temporary.size(), name);
    discard_temporary(batch);
    return false;
  }
  if (!commit_batch(batch)) {
    detail = errno_detail(name, errno);
    return false;
  }
  return true;
}

int export_bookings(const gsfibu_config& config, const export_request& request) {
  const bool single = request.single;
  const bool with_number = single && !request.number.empty();

  long first = 0, last = 0;
  if (!range_date(request.first_date, default_first_date, first)) {
    mervil_report("Ung\x81ltiges Datum " + in_quotes(request.first_date));
    return mervil_input_refused;
  }
  if (!range_date(request.last_date, default_last_date, last)) {
    mervil_report("Ung\x81ltiges Datum " + in_quotes(request.last_date));
    return mervil_input_refused;
  }
  if (config.tax_keys.size() < 2) {
    mervil_report("GSFIBU.CNF: weniger als zwei Steuerschl\x81ssel");
    return mervil_input_refused;
  }
  std::string wanted_digits;
  double wanted = 0;
  if (with_number) {
    keep_digits(request.number, wanted_digits);
    if (wanted_digits.empty()) {
      mervil_report("Buchungsnummer " + in_quotes(request.number) + " enth\x84lt keine Ziffer");
      return mervil_input_refused;
    }
    wanted = digits_value(wanted_digits);
  }
  std::string wanted_significant;
  const bool compare_digits = with_number && request.quick && comparable_digits(wanted_digits, wanted_significant);

  export_run run(request);
  db_init(20);
  std::string write_name = request.batch_name;
  if (!single) {
    int error_number = 0;
    if (!make_temporary(run.batch, error_number))
      return run.abandon_run(
          "Stapeldatei kann nicht angelegt werden: " + errno_detail(request.batch_name, error_number),
          mervil_write_failed);
    write_name = run.batch.temporary;
    if (dbf_create(write_name, config.fields) != db_ok)
      return run.abandon_run("Stapeldatei kann nicht angelegt werden: " + run.layer_detail(),
                             mervil_write_failed);
  } else if (!existfile(request.batch_name)) {
    if (with_number) return run.abandon_run("Stapeldatei nicht gefunden", mervil_not_replaced);
    std::string detail;
    if (!create_batch_file(request.batch_name, config.fields, detail))
      return run.abandon_run("Stapeldatei kann nicht angelegt werden: " + detail, mervil_write_failed);
  }
  if (dbf_open(write_name, dbf_read_write, run.handle) != db_ok) {
    return run.abandon_run(
        "Stapeldatei kann nicht ge\x94"
        "ffnet werden: " +
            run.layer_detail(),
        mervil_write_failed);
  }
  batch_plan plan;
  std::string fault;
  if (!make_batch_plan(run.handle, plan, fault))
    return run.abandon_run("Stapeldatei passt nicht zu GSFIBU.CNF: " + fault, mervil_input_refused);
  if (single && !existfile(request.booking_name))
    return run.abandon_run("Buchungsdatei nicht gefunden", mervil_input_missing);

  // The record of the booking, when the batch file has one already.
  long found = 0;
  if (with_number && dbf_find_number(request.batch_name, 1, wanted, found) != db_ok)
    return run.abandon_run("Stapeldatei kann nicht gelesen werden: " + db_error_detail, mervil_write_failed);

  int error_number = 0;
  if (open_booking_file(request.booking_name, run.bookings, error_number) != booking_ok)
    return run.abandon_run(
        "Buchungsdatei kann nicht gelesen werden: " + errno_detail(request.booking_name, error_number),
        mervil_input_refused);
  if (!single) start_booking_progress(run.progress);

  record_writer out;
  dbf_record_span(run.handle, out.record);
  out.plan = &plan;
  dbf_blank_record(run.handle);
  // The fields that are the same in every record are put once; the record
  // buffer keeps them from one record to the next.
  if (!single && !out.constants(config.source_text)) return run.abandon_run(out.fault(), mervil_write_failed);
  const std::string key_above = tax_key_text(std::to_string(config.tax_keys[0]));
  const std::string key_other = tax_key_text(std::to_string(config.tax_keys[1]));
  quick_export quick;
  quick.first = first;
  quick.last = last;
  quick.account_base = config.account_base;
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

  long exported = 0;
  booking b;
  std::string date, net_text, account_text;

  // One line the general way: go_on, single_done, or the exit code the run
  // ended with.
  constexpr int go_on = -1, single_done = -2;
  auto general_line = [&](std::string_view line, long line_number) -> int {
    // Lines of other bookings are passed over without being read in full.
    if (compare_digits && !may_carry_number(line, wanted_significant)) return go_on;
    if (!parse_booking_line(line, b)) return go_on;
    if (with_number && b.number != wanted) return go_on;

    auto where = [&] { return "Buchungsdatei, Zeile " + std::to_string(line_number) + ": "; };
    if (b.date.size() > max_date_token)
      return run.abandon_run(where() + "Datum l\x84nger als 11 Zeichen " + in_quotes(b.date),
                             mervil_input_refused);
    if (voq_date_to_dbase(b.date, date) != 1)
      return run.abandon_run(where() + in_quotes(b.date) + " ist kein g\x81ltiges Datum",
                             mervil_input_refused);
    const long day = digit_run_value(date);
    if (day < first || day > last) return go_on;

    if (single) {
      if (console_is_terminal()) {
        gotoxy(16, 4);
        cputs("1");
      }
    } else {
      show_booking_progress(run.progress, exported + 1);
    }
    if (b.text.size() > max_booking_text)
      return run.abandon_run(where() + "Buchungstext l\x84nger als 20 Zeichen " + in_quotes(b.text),
                             mervil_input_refused);

    const double rate = b.tax_rate;
    const booking_amounts amounts = amounts_of(b.net_amount, rate);
    const std::string& key = rate > 13 ? key_above : key_other;
    long long account = 0;
    const bool account_ok =
        !__builtin_add_overflow(config.account_base, static_cast<long long>(b.account_offset), &account);
    std::size_t zeros = 0;
    while (zeros + 1 < b.number_digits.size() && b.number_digits[zeros] == '0') ++zeros;
    const std::string_view number_text =
        b.number_digits.empty() ? std::string_view("0") : std::string_view(b.number_digits).substr(zeros);

    if (single) {
      if (found > 0) {
        // The record is rewritten from what it holds, so that the fields after
        // the 17th stay; a record marked deleted becomes the booking's record again.
        if (dbf_go(run.handle, found) != db_ok)
          return run.abandon_run("Stapeldatei kann nicht gelesen werden: " + db_error_detail,
                                 mervil_write_failed);
        out.record[0] = ' ';
      } else {
        dbf_blank_record(run.handle);
      }
      out.constants(config.source_text);
    }
    // The first field that does not take its value stops the run.
    out.fill_decimal(1, number_text);
    if (account_ok) {
      account_text = std::to_string(account);
      out.fill_text(3, account_text);
    } else {
      out.remember_misfit(3, std::to_string(config.account_base) + " + " + std::to_string(b.account_offset));
    }
    out.fill_number(4, amounts.gross);
    negated(b.net_text, net_text);
    out.fill_decimal(5, net_text);
    out.fill_number(6, amounts.tax);
    out.fill_text(7, key);
    out.fill_decimal(8, b.rate_text.empty() ? std::string_view("0") : b.rate_text);
    out.fill_text(9, key);
    out.fill_date(12, date);
    out.fill_text(13, number_text);
    out.fill_text(14, b.text);
    out.fill_date(15, date);
    out.fill_date(16, date);
    if (out.bad >= 0) return run.abandon_run(where() + out.fault(), mervil_write_failed);

    if (single) {
      if (dbf_remember_for_undo(request.batch_name, found, run.undo) != db_ok)
        return run.abandon_run("Stapeldatei kann nicht gelesen werden: " + db_error_detail,
                               mervil_write_failed);
      run.changing = true;
    }
    long recno = 0;
    const int written = single && found > 0 ? dbf_replace(run.handle) : dbf_append(run.handle, recno);
    if (written != db_ok)
      return run.abandon_run("Fehler beim Schreiben der Stapeldatei: " + run.layer_detail(),
                             mervil_write_failed);
    ++exported;
    return single ? single_done : go_on;
  };
  // What stops reading the booking file: the same message on either way.
  auto read_failure = [&](int result, long line_number, int error_number) {
    if (result == booking_line_too_long)
      return run.abandon_run(
          "Buchungsdatei, Zeile " + std::to_string(line_number) + ": l\x84nger als 253 Zeichen",
          mervil_input_refused);
    return run.abandon_run(
        "Buchungsdatei kann nicht gelesen werden: " + errno_detail(request.booking_name, error_number),
        mervil_input_refused);
  };

  if (!single && request.quick) {
    usual_booking usual{};
    record_writer pieces_out;
    pieces_out.plan = &plan;
    record_piece piece(out.record.size());
    for (;;) {
      fill_piece(piece, run.bookings, quick, usual, pieces_out);
      if (piece.count > 0) {
        if (dbf_append_records(run.handle, piece.records.data(), piece.count) != db_ok)
          return run.abandon_run("Fehler beim Schreiben der Stapeldatei: " + run.layer_detail(),
                                 mervil_write_failed);
        exported += piece.count;
        show_booking_progress(run.progress, exported);
      }
      if (piece.ending == record_piece::file_end) break;
      if (piece.ending == record_piece::read_failure)
        return read_failure(piece.result, piece.line_number, piece.error_number);
      if (piece.ending == record_piece::general_line) {
        // The general way works in the record buffer, apart from the piece.
        const int code = general_line(piece.line, piece.line_number);
        if (code >= 0) return code;
      }
    }
  } else {
    // /SINGLE, or every line the general way.
    const char last_digit = wanted_significant.empty() ? '0' : wanted_significant.back();
    std::string remembered;  // /SINGLE without a number: the last booking line
    long remembered_line = 0;
    bool take_remembered = false;
    for (;;) {
      std::string_view line;
      long line_number = 0;
      // Looking for a number, most lines of other numbers are passed over unread.
      const int result = compare_digits ? read_booking_line_ending_in(run.bookings, last_digit, line, error_number)
                                        : read_booking_line(run.bookings, line, error_number);
      if (result == booking_line_too_long || result == booking_read_error)
        return read_failure(result, run.bookings.line_number, error_number);
      if (result == booking_end) {
        if (!single || with_number || remembered_line == 0 || take_remembered) break;
        take_remembered = true;
        line = remembered;
        line_number = remembered_line;
      } else {
        line_number = run.bookings.line_number;
        if (single && !with_number) {
          // Only the last booking counts; a line without a token is none.
          if (line.find_first_not_of('@') != std::string_view::npos) {
            remembered.assign(line);
            remembered_line = line_number;
          }
          continue;
        }
      }
      if (compare_digits && !may_carry_number(line, wanted_significant)) continue;
      const int code = general_line(line, line_number);
      if (code == single_done) break;
      if (code >= 0) return code;
    }
  }

  close_booking_file(run.bookings);
  const int handle = run.handle;
  run.handle = -1;
  if (dbf_close(handle) != db_ok) {
    return run.abandon_run("Fehler beim Schreiben der Stapeldatei: " + run.layer_detail(),
                           mervil_write_failed);
  }
  if (!single && !commit_batch(run.batch))
    return run.abandon_run(
        "Stapeldatei kann nicht angelegt werden: " + errno_detail(request.batch_name, errno),
        mervil_write_failed);
  finish_booking_progress(run.progress);
  db_exit();

  if (!with_number) return mervil_done;
  if (exported == 0) {
    mervil_report("Buchung Nr. " + wanted_digits + " nicht in der Buchungsdatei gefunden");
    return mervil_not_replaced;
  }
  return found > 0 ? mervil_done : mervil_not_replaced;
}
