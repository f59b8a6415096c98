// The export of bookings in its two ways: the general one, line by line
// through the record buffer, and the quick one, which composes the records
// of usual lines in pieces (mervil_quick.cpp). What both share.
#pragma once

#include <cstddef>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "mervil/mervil.h"
#include "voqdata/booking_files.h"

// Puts values into the fields of the record buffer and remembers the first
// that did not fit.
struct record_writer {
  std::span<char> record;
  const batch_plan* plan = nullptr;
  int bad = -1;
  std::string shown;
  // The decimals of the amounts (amount_decimals).
  int unit_decimals = 2;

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
  // An amount; `shown` makes the text a message shows when it does not fit.
  template <typename Shown>
  void fill_amount(int k, const exact_amount& amount, Shown shown_text) {
    if (!put_batch_amount(record, slot(k), amount, unit_decimals)) remember_misfit(k, shown_text());
  }
  // The units of an amount as the field would show them.
  std::string amount_shown(int k, __int128 units) const {
    return with_decimals(units_text(units, unit_decimals), slot(k).decimals);
  }
  // A number text with unit_decimals decimals, zeros put behind it up to `decimals`.
  std::string with_decimals(std::string text, int decimals) const {
    if (decimals > unit_decimals && unit_decimals == 0) text += '.';
    for (int k = unit_decimals; k < decimals; ++k) text += '0';
    return text;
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

// ---------------------------------------------------------------- the quick way

// Room behind a piece of records, more than any field of the quick way runs over.
constexpr std::size_t record_overrun = 64;

// A field that is the same in every record: a run of the record template.
struct constant_run {
  std::size_t from = 0, length = 0;
};

// What the quick way of the first form needs, worked out once.
struct quick_export {
  long first = 0, last = 0;
  long long account_base = 0;
  int amount_decimals = 2;  // amount_decimals of the batch record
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

// What the quick way needs, worked out once from the batch record (the
// constant fields put in the record of `out`) and the tax keys.
void plan_quick_export(const batch_plan& plan, const record_writer& out, long first, long last,
                       long long account_base, const std::string& key_above, const std::string& key_other,
                       quick_export& quick);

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
                record_writer& out);
