// Export of bookings: every booking of a date range into a new batch file
// (first form), or one booking added to or replaced in the batch file
// (/SINGLE).
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/atomic_file.h"
#include "common/file_helpers.h"
#include "common/host_path.h"
#include "common/short_decimal.h"
#include "console/console.h"
#include "dbase/dbase.h"
#include "dbase/dbf_number_lookup.h"
#include "dbase/dbf_undo.h"
#include "mervil/mervil.h"
#include "mervil/mervil_quick.h"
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

// What one run of the export shares: the request and what follows from
// it, what the run holds open (given back on every way out), and what each
// booking line is composed with.
struct export_run {
  const gsfibu_config& config;
  const export_request& request;
  const bool single;       // /SINGLE
  const bool with_number;  // /SINGLE with a booking number
  long first = 0, last = 0;  // the range, YYYYMMDD
  // The booking number looked for: its digits, its value, and its digits
  // without leading zeros when lines can be passed over by them.
  std::string wanted_digits;
  double wanted = 0;
  std::string wanted_significant;
  bool compare_digits = false;

  new_batch batch;
  booking_file bookings;
  booking_progress progress;
  int handle = -1;
  // /SINGLE changes the batch file in place; a failed write is taken back.
  dbf_change_undo undo;
  bool changing = false;
  // From the first write into it to the last (or the undo) a stop signal waits.
  std::optional<stop_signals_held> held;

  batch_plan plan;
  record_writer out;  // on the record buffer of the batch file
  std::string key_above, key_other;
  quick_export quick;
  long found = 0;  // /SINGLE: the record of the booking in the batch file, 0 for none
  long exported = 0;
  // The general way's scratch, kept from line to line.
  booking b;
  std::string date, net_text, account_text;

  export_run(const gsfibu_config& c, const export_request& r)
      : config(c), request(r), single(r.single), with_number(r.single && !r.number.empty()) {
    batch.name = r.batch_name;
  }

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
    held.reset();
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

// The steps of a run return go_on, or the exit code the run ended with;
// a booking line of /SINGLE also single_done.
constexpr int go_on = -1, single_done = -2;

// The range and the booking number of the command line, and the tax keys.
int check_request(export_run& run) {
  const export_request& request = run.request;
  if (!range_date(request.first_date, default_first_date, run.first)) {
    mervil_report("Ung\x81ltiges Datum " + in_quotes(request.first_date));
    return mervil_input_refused;
  }
  if (!range_date(request.last_date, default_last_date, run.last)) {
    mervil_report("Ung\x81ltiges Datum " + in_quotes(request.last_date));
    return mervil_input_refused;
  }
  if (run.config.tax_keys.size() < 2) {
    mervil_report("GSFIBU.CNF: weniger als zwei Steuerschl\x81ssel");
    return mervil_input_refused;
  }
  if (run.with_number) {
    keep_digits(request.number, run.wanted_digits);
    if (run.wanted_digits.empty()) {
      mervil_report("Buchungsnummer " + in_quotes(request.number) + " enth\x84lt keine Ziffer");
      return mervil_input_refused;
    }
    run.wanted = digits_value(run.wanted_digits);
  }
  run.compare_digits =
      run.with_number && request.quick && comparable_digits(run.wanted_digits, run.wanted_significant);
  return go_on;
}

// The batch file made (first form: under its temporary name) or found,
// opened and planned; the record of the booking looked for; the booking file.
int open_files(export_run& run) {
  const export_request& request = run.request;
  db_init(20);
  std::string write_name = request.batch_name;
  if (!run.single) {
    int error_number = 0;
    if (!make_temporary(run.batch, error_number))
      return run.abandon_run(
          "Stapeldatei kann nicht angelegt werden: " + errno_detail(request.batch_name, error_number),
          mervil_write_failed);
    write_name = run.batch.temporary;
    if (dbf_create(write_name, run.config.fields) != db_ok)
      return run.abandon_run("Stapeldatei kann nicht angelegt werden: " + run.layer_detail(),
                             mervil_write_failed);
  } else if (!existfile(request.batch_name)) {
    if (run.with_number) return run.abandon_run("Stapeldatei nicht gefunden", mervil_not_replaced);
    std::string detail;
    if (!create_batch_file(request.batch_name, run.config.fields, detail))
      return run.abandon_run("Stapeldatei kann nicht angelegt werden: " + detail, mervil_write_failed);
  } else if (int code = 0; !batch_file_fits_change(request.batch_name, code)) {
    db_exit();
    return code;
  }
  if (dbf_open(write_name, dbf_read_write, run.handle) != db_ok) {
    return run.abandon_run(
        "Stapeldatei kann nicht ge\x94"
        "ffnet werden: " +
            run.layer_detail(),
        mervil_write_failed);
  }
  std::string fault;
  if (!make_batch_plan(run.handle, run.plan, fault))
    return run.abandon_run("Stapeldatei passt nicht zu GSFIBU.CNF: " + fault, mervil_input_refused);
  if (run.single && !existfile(request.booking_name))
    return run.abandon_run("Buchungsdatei nicht gefunden", mervil_input_missing);

  // The record of the booking, when the batch file has one already.
  if (run.with_number && dbf_find_number(request.batch_name, 1, run.wanted, run.found) != db_ok)
    return run.abandon_run("Stapeldatei kann nicht gelesen werden: " + db_error_detail, mervil_write_failed);

  int error_number = 0;
  if (open_booking_file(request.booking_name, run.bookings, error_number) != booking_ok)
    return run.abandon_run(
        "Buchungsdatei kann nicht gelesen werden: " + errno_detail(request.booking_name, error_number),
        mervil_input_refused);
  if (!run.single) start_booking_progress(run.progress);
  return go_on;
}

// The record buffer with the fields that are the same in every record, and
// what the quick way needs.
int prepare_records(export_run& run) {
  record_writer& out = run.out;
  dbf_record_span(run.handle, out.record);
  out.plan = &run.plan;
  out.unit_decimals = amount_decimals(run.plan);
  dbf_blank_record(run.handle);
  // The fields that are the same in every record are put once; the record
  // buffer keeps them from one record to the next.
  if (!run.single && !out.constants(run.config.source_text))
    return run.abandon_run(out.fault(), mervil_write_failed);
  run.key_above = tax_key_text(std::to_string(run.config.tax_keys[0]));
  run.key_other = tax_key_text(std::to_string(run.config.tax_keys[1]));
  plan_quick_export(run.plan, out, run.first, run.last, run.config.account_base, run.key_above, run.key_other,
                    run.quick);
  return go_on;
}

std::string line_place(long line_number) { return "Buchungsdatei, Zeile " + std::to_string(line_number) + ": "; }

// The fields of the booking in run.b (of the day in run.date) into the
// record buffer, and the record written: appended, or for /SINGLE in place
// of the booking's record when the batch file has one.
int write_booking(export_run& run, long line_number) {
  const booking& b = run.b;
  record_writer& out = run.out;
  const booking_amounts amounts = amounts_of(b.net_text, b.rate_text, out.unit_decimals);
  const std::string& key = b.tax_rate > 13 ? run.key_above : run.key_other;
  long long account = 0;
  const bool account_ok =
      !__builtin_add_overflow(run.config.account_base, static_cast<long long>(b.account_offset), &account);
  std::size_t zeros = 0;
  while (zeros + 1 < b.number_digits.size() && b.number_digits[zeros] == '0') ++zeros;
  const std::string_view number_text =
      b.number_digits.empty() ? std::string_view("0") : std::string_view(b.number_digits).substr(zeros);

  if (run.single) {
    if (run.found > 0) {
      // The record is rewritten from what it holds, so that the fields after
      // the 17th stay; a record marked deleted becomes the booking's record again.
      if (dbf_go(run.handle, run.found) != db_ok)
        return run.abandon_run("Stapeldatei kann nicht gelesen werden: " + db_error_detail, mervil_write_failed);
      out.record[0] = ' ';
    } else {
      dbf_blank_record(run.handle);
    }
    out.constants(run.config.source_text);
  }
  // The first field that does not take its value stops the run.
  out.fill_decimal(1, number_text);
  if (account_ok) {
    run.account_text = std::to_string(account);
    out.fill_text(3, run.account_text);
  } else {
    out.remember_misfit(3, std::to_string(run.config.account_base) + " + " + std::to_string(b.account_offset));
  }
  out.fill_amount(4, amounts.gross, [&] {
    return amounts.gross.beyond
               ? out.with_decimals(gross_amount_text(b.net_text, b.rate_text, out.unit_decimals),
                                   out.slot(4).decimals)
               : out.amount_shown(4, amounts.gross.units);
  });
  out.fill_amount(5, amounts.net, [&] {
    negated(b.net_text, run.net_text);
    return run.net_text;
  });
  out.fill_amount(6, amounts.tax, [&] { return out.amount_shown(6, amounts.tax.units); });
  out.fill_text(7, key);
  out.fill_decimal(8, b.rate_text.empty() ? std::string_view("0") : b.rate_text);
  out.fill_text(9, key);
  out.fill_date(12, run.date);
  out.fill_text(13, number_text);
  out.fill_text(14, b.text);
  out.fill_date(15, run.date);
  out.fill_date(16, run.date);
  if (out.bad >= 0) return run.abandon_run(line_place(line_number) + out.fault(), mervil_write_failed);

  if (run.single) {
    if (dbf_remember_for_undo(run.request.batch_name, run.found, run.undo) != db_ok)
      return run.abandon_run("Stapeldatei kann nicht gelesen werden: " + db_error_detail, mervil_write_failed);
    run.held.emplace();
    run.changing = true;
  }
  long recno = 0;
  const int written = run.single && run.found > 0 ? dbf_replace(run.handle) : dbf_append(run.handle, recno);
  if (written != db_ok)
    return run.abandon_run("Fehler beim Schreiben der Stapeldatei: " + run.layer_detail(), mervil_write_failed);
  ++run.exported;
  return run.single ? single_done : go_on;
}

// One line the general way: read in full and checked, and its record written
// when the booking is one of the run.
int export_line(export_run& run, std::string_view line, long line_number) {
  // Lines of other bookings are passed over without being read in full.
  if (run.compare_digits && !may_carry_number(line, run.wanted_significant)) return go_on;
  booking& b = run.b;
  if (!parse_booking_line(line, b)) return go_on;
  if (run.with_number && b.number != run.wanted) return go_on;

  if (b.date.size() > max_date_token)
    return run.abandon_run(line_place(line_number) + "Datum l\x84nger als 11 Zeichen " + in_quotes(b.date),
                           mervil_input_refused);
  if (voq_date_to_dbase(b.date, run.date) != 1)
    return run.abandon_run(line_place(line_number) + in_quotes(b.date) + " ist kein g\x81ltiges Datum",
                           mervil_input_refused);
  const long day = digit_run_value(run.date);
  if (day < run.first || day > run.last) return go_on;

  if (run.single) {
    if (console_is_terminal()) {
      gotoxy(16, 4);
      cputs("1");
    }
  } else {
    show_booking_progress(run.progress, run.exported + 1);
  }
  if (b.text.size() > max_booking_text)
    return run.abandon_run(line_place(line_number) + "Buchungstext l\x84nger als 20 Zeichen " + in_quotes(b.text),
                           mervil_input_refused);
  return write_booking(run, line_number);
}

// What stops reading the booking file: the same message on either way.
int read_failure(export_run& run, int result, long line_number, int error_number) {
  if (result == booking_line_too_long)
    return run.abandon_run(
        "Buchungsdatei, Zeile " + std::to_string(line_number) + ": l\x84nger als 253 Zeichen",
        mervil_input_refused);
  return run.abandon_run(
      "Buchungsdatei kann nicht gelesen werden: " + errno_detail(run.request.booking_name, error_number),
      mervil_input_refused);
}

// The first form the quick way: usual lines in pieces, the others the
// general way, in the order of the file.
int export_in_pieces(export_run& run) {
  usual_booking usual{};
  record_writer pieces_out;
  pieces_out.plan = &run.plan;
  record_piece piece(run.out.record.size());
  for (;;) {
    fill_piece(piece, run.bookings, run.quick, usual, pieces_out);
    if (piece.count > 0) {
      if (dbf_append_records(run.handle, piece.records.data(), piece.count) != db_ok)
        return run.abandon_run("Fehler beim Schreiben der Stapeldatei: " + run.layer_detail(),
                               mervil_write_failed);
      run.exported += piece.count;
      show_booking_progress(run.progress, run.exported);
    }
    if (piece.ending == record_piece::file_end) return go_on;
    if (piece.ending == record_piece::read_failure)
      return read_failure(run, piece.result, piece.line_number, piece.error_number);
    if (piece.ending == record_piece::general_line) {
      // The general way works in the record buffer, apart from the piece.
      const int code = export_line(run, piece.line, piece.line_number);
      if (code >= 0) return code;
    }
  }
}

// The first form: every booking of the range into the new batch file.
int export_batch(export_run& run) {
  if (run.request.quick) return export_in_pieces(run);
  for (;;) {
    std::string_view line;
    int error_number = 0;
    const int result = read_booking_line(run.bookings, line, error_number);
    if (result == booking_line_too_long || result == booking_read_error)
      return read_failure(run, result, run.bookings.line_number, error_number);
    if (result == booking_end) return go_on;
    const int code = export_line(run, line, run.bookings.line_number);
    if (code >= 0) return code;
  }
}

// /SINGLE: the booking with the number, or without one the last booking,
// added to the batch file or put in place of its record.
int export_single(export_run& run) {
  const char last_digit = run.wanted_significant.empty() ? '0' : run.wanted_significant.back();
  std::string remembered;  // without a number: the last booking line
  long remembered_line = 0;
  bool take_remembered = false;
  for (;;) {
    std::string_view line;
    long line_number = 0;
    int error_number = 0;
    // Looking for a number, most lines of other numbers are passed over unread.
    const int result = run.compare_digits
                           ? read_booking_line_ending_in(run.bookings, last_digit, line, error_number)
                           : read_booking_line(run.bookings, line, error_number);
    if (result == booking_line_too_long || result == booking_read_error)
      return read_failure(run, result, run.bookings.line_number, error_number);
    if (result == booking_end) {
      if (run.with_number || remembered_line == 0 || take_remembered) return go_on;
      take_remembered = true;
      line = remembered;
      line_number = remembered_line;
    } else {
      line_number = run.bookings.line_number;
      if (!run.with_number) {
        // Only the last booking counts; a line without a token is none.
        if (line.find_first_not_of('@') != std::string_view::npos) {
          remembered.assign(line);
          remembered_line = line_number;
        }
        continue;
      }
    }
    if (run.compare_digits && !may_carry_number(line, run.wanted_significant)) continue;
    const int code = export_line(run, line, line_number);
    if (code == single_done) return go_on;
    if (code >= 0) return code;
  }
}

// The files closed, the new batch file put in place; the exit code.
int finish_export(export_run& run) {
  close_booking_file(run.bookings);
  const int handle = run.handle;
  run.handle = -1;
  if (dbf_close(handle) != db_ok)
    return run.abandon_run("Fehler beim Schreiben der Stapeldatei: " + run.layer_detail(), mervil_write_failed);
  run.held.reset();
  if (!run.single && !commit_batch(run.batch))
    return run.abandon_run(
        "Stapeldatei kann nicht angelegt werden: " + errno_detail(run.request.batch_name, errno),
        mervil_write_failed);
  finish_booking_progress(run.progress);
  db_exit();

  if (!run.with_number) return mervil_done;
  if (run.exported == 0) {
    mervil_report("Buchung Nr. " + run.wanted_digits + " nicht in der Buchungsdatei gefunden");
    return mervil_not_replaced;
  }
  return run.found > 0 ? mervil_done : mervil_not_replaced;
}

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
  export_run run(config, request);
  int code = check_request(run);
  if (code == go_on) code = open_files(run);
  if (code == go_on) code = prepare_records(run);
  if (code == go_on) code = run.single ? export_single(run) : export_batch(run);
  return code == go_on ? finish_export(run) : code;
}
