// The two ways of starting that touch one record: /DELETE marks the record
// of a booking as deleted, /ZE appends a prepared record. Both change the
// batch file in place; a write that fails is taken back, so that the file
// holds its old records and nothing else.
#include <cstdio>
#include <optional>
#include <string>

#include "common/atomic_file.h"
#include "common/file_helpers.h"
#include "console/console.h"
#include "dbase/dbase.h"
#include "dbase/dbf_number_lookup.h"
#include "dbase/dbf_undo.h"
#include "mervil/mervil.h"
#include "voqdata/booking_files.h"
#include "voqdata/voq_values.h"

namespace {

// `undo`, when given, is applied after the files were closed; the message
// was put together before.
int close_files_and_report(const std::string& text, int code, const dbf_change_undo* undo = nullptr) {
  db_exit();
  if (undo != nullptr) dbf_undo_change(*undo);
  mervil_report(text);
  return code;
}

}  // namespace

// Called by both record operations before they open the batch file. True lets the caller go on and
// leaves `code` as it was. False means the message is already out and `code` holds the exit code,
// so the caller only has to call db_exit and return it.
bool batch_file_fits_change(const std::string& batch_name, int& code) {
  long long removed = 0;
  if (dbf_check_before_change(batch_name, removed) == db_ok) {
    if (removed > 0)
      cputs("\r\nStapeldatei " + batch_name + ": " + std::to_string(removed) +
            " Byte eines abgebrochenen Anh\x84ngens hinter dem letzten Datensatz entfernt\r\n");
    return true;
  }
  // What cannot be opened or read is reported by the opening that follows, as ever.
  if (db_status == db_err_open || db_status == db_err_read) return true;
  // Set for both refusals below: a damaged file, and one whose leftover bytes could not be put
  // right. Only the message differs.
  code = mervil_write_failed;
  if (db_status == db_err_format)
    mervil_report("Stapeldatei ist besch\x84" "digt und wird nicht ge\x84ndert: " + db_error_detail);
  else
    mervil_report("Stapeldatei kann nicht wiederhergestellt werden: " + db_error_detail);
  return false;
}

// Marks one record, found by its booking number, in this order: check the file, open it, look up
// the record, remember its old state, mark, close. Up to the remembering a failure only closes and
// reports; from the first write on each failure also passes the undo.
int delete_batch_record(const std::string& batch_name, const std::string& number) {
  std::string digits;
  keep_digits(number, digits);
  // Tested before db_init, so this return has nothing to close.
  if (digits.empty()) {
    mervil_report("Buchungsnummer " + in_quotes(number) + " enth\x84lt keine Ziffer");
    return mervil_input_refused;
  }
  db_init(20);
  if (!existfile(batch_name))
    return close_files_and_report("Stapeldatei nicht gefunden", mervil_not_replaced);
  if (int code = 0; !batch_file_fits_change(batch_name, code)) {
    db_exit();
    return code;
  }
  int handle = -1;
  if (dbf_open(batch_name, dbf_read_write, handle) != db_ok)
    return close_files_and_report(
        "Stapeldatei kann nicht ge\x94"
        "ffnet werden: " +
            db_error_detail,
        mervil_not_replaced);
  long found = 0;
  if (dbf_find_number(batch_name, 1, digits_value(digits), found) != db_ok)
    return close_files_and_report("Stapeldatei kann nicht gelesen werden: " + db_error_detail,
                                  mervil_not_replaced);
  // The exit code alone tells the caller that no record matched; no message is put out here.
  if (found == 0) {
    // Nothing was changed: the close writes nothing.
    dbf_close(handle);
    db_exit();
    return mervil_no_such_record;
  }
  dbf_change_undo undo;
  // Must come before the first write, since the old state can't be read back afterwards.
  if (dbf_remember_for_undo(batch_name, found, undo) != db_ok)
    return close_files_and_report("Stapeldatei kann nicht gelesen werden: " + db_error_detail,
                                  mervil_not_replaced);
  // From the first write to the last a stop signal waits: the change is made whole or taken back.
  const stop_signals_held held;
  // On failure the return value, and with it the undo, is worked out before `held` is destroyed,
  // so taking the change back is covered by the held stop signal too.
  if (dbf_go(handle, found) != db_ok || dbf_delete(handle) != db_ok)
    return close_files_and_report(
        "Datensatz " + std::to_string(found) +
            " der Stapeldatei kann nicht als gel\x94scht markiert werden: " + db_error_detail,
        mervil_not_replaced, &undo);
  // The close can still fail in writing, so the deletion counts as done only after it succeeds.
  if (dbf_close(handle) != db_ok)
    return close_files_and_report("Fehler beim Schreiben der Stapeldatei: " + db_error_detail,
                                  mervil_write_failed, &undo);
  db_exit();
  return mervil_done;
}

// Appends one record built from the 15 lines of the single booking file, creating the batch file
// first if it is missing. All input is read and checked, and the whole record composed, before the
// undo is remembered and the append made, so refused input never reaches dbf_append.
int append_prepared_record(const gsfibu_config& config, const std::string& single_name,
                           const std::string& batch_name) {
  db_init(20);
  std::string detail;
  if (!existfile(batch_name) && !create_batch_file(batch_name, config.fields, detail))
    return close_files_and_report("Stapeldatei kann nicht angelegt werden: " + detail, mervil_write_failed);
  if (int code = 0; !batch_file_fits_change(batch_name, code)) {
    db_exit();
    return code;
  }
  int handle = -1;
  if (dbf_open(batch_name, dbf_read_write, handle) != db_ok)
    return close_files_and_report(
        "Stapeldatei kann nicht ge\x94"
        "ffnet werden: " +
            db_error_detail,
        mervil_write_failed);
  batch_plan plan;
  std::string fault;
  if (!make_batch_plan(handle, plan, fault))
    return close_files_and_report("Stapeldatei passt nicht zu GSFIBU.CNF: " + fault, mervil_input_refused);
  if (!existfile(single_name))
    return close_files_and_report("Einzelbuchungsdatei nicht gefunden", mervil_input_missing);

  std::array<std::string, single_booking_lines> lines;
  int bad_line = 0, error_number = 0;
  switch (read_single_booking_file(single_name, lines, bad_line, error_number)) {
    case single_ok: break;
    case single_too_few_lines:
      // `bad_line` is the first line missing, so 10 here means that the file has 9 lines.
      return close_files_and_report(
          "Einzelbuchungsdatei hat nur " + std::to_string(bad_line - 1) + " Zeilen, erwartet 15",
          mervil_input_refused);
    case single_line_too_long:
      return close_files_and_report(
          "Einzelbuchungsdatei, Zeile " + std::to_string(bad_line) + ": l\x84nger als 78 Zeichen",
          mervil_input_refused);
    default:
      return close_files_and_report("Einzelbuchungsdatei kann nicht gelesen werden: " + single_name + ": " +
                                        db_errno_text(error_number),
                                    mervil_input_refused);
  }
  std::string date;
  // Converted once, ahead of the record, because fields 12, 15 and 16 all take this date.
  if (voq_date_to_dbase(lines[12], date) != 1)
    return close_files_and_report(
        "Einzelbuchungsdatei, Zeile 13: " + in_quotes(lines[12]) + " ist kein g\x81ltiges Datum",
        mervil_input_refused);

  std::span<char> record;
  dbf_record_span(handle, record);
  // Fields behind field 16 are not filled below, so they keep these blanks.
  dbf_blank_record(handle);
  // Field k from line `line` (1-based).
  int bad = -1;
  std::string shown;
  // Once `bad` is set, this and `number` do nothing more, so the message names the first line that
  // did not fit, not the last.
  auto text = [&](int k, int line, const std::string& value) {
    if (bad < 0 && !put_batch_text(record, plan[static_cast<std::size_t>(k)], value))
      bad = line, shown = value;
  };
  // An empty value is put as "0", and "0" is also what the message would show. `shown` takes a
  // copy, as `value` may view a temporary that ends with the call.
  auto number = [&](int k, int line, std::string_view value) {
    std::string_view n = value.empty() ? std::string_view("0") : value;
    if (bad < 0 && !put_batch_decimal(record, plan[static_cast<std::size_t>(k)], n)) bad = line, shown = n;
  };
  std::string digits;
  keep_digits(lines[1], digits);
  text(0, 1, lines[0]);
  number(1, 2, digits);
  text(2, 3, lines[2]);
  text(3, 4, lines[3]);
  number(4, 5, voq_decimal_text(lines[4]));
  number(5, 6, voq_decimal_text(lines[5]));
  number(6, 7, voq_decimal_text(lines[6]));
  text(7, 8, tax_key_text(lines[7]));
  number(8, 9, voq_decimal_text(lines[8]));
  text(9, 10, tax_key_text(lines[9]));
  number(10, 11, voq_decimal_text(lines[10]));
  number(11, 12, voq_decimal_text(lines[11]));
  put_batch_date(record, plan[12], date);
  text(13, 14, lines[13]);
  text(14, 15, lines[14]);
  put_batch_date(record, plan[15], date);
  put_batch_date(record, plan[16], date);
  // No append has been made yet, so this return passes no undo.
  if (bad >= 0) {
    // Line n fills field n - 1 (line 13 fills the date fields, which always fit).
    const batch_slot& slot = plan[static_cast<std::size_t>(bad - 1)];
    return close_files_and_report("Einzelbuchungsdatei, Zeile " + std::to_string(bad) + ": Wert " +
                                      in_quotes(shown) + " passt nicht in das " + slot_description(slot),
                                  mervil_write_failed);
  }
  dbf_change_undo undo;
  // Record number 0 goes with an append, where no existing record changes; delete_batch_record
  // passes the number of the record it marks.
  if (dbf_remember_for_undo(batch_name, 0, undo) != db_ok)
    return close_files_and_report("Stapeldatei kann nicht gelesen werden: " + db_error_detail,
                                  mervil_write_failed);
  long recno = 0;
  // From the first write to the last a stop signal waits: the change is made whole or taken back.
  const stop_signals_held held;
  // When the append fails the close is skipped, and db_exit in close_files_and_report does the
  // closing before the undo is applied.
  if (dbf_append(handle, recno) != db_ok || dbf_close(handle) != db_ok)
    return close_files_and_report("Fehler beim Schreiben der Stapeldatei: " + db_error_detail,
                                  mervil_write_failed, &undo);
  db_exit();
  return mervil_done;
}
