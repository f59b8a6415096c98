#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <new>
#include <span>
#include <string>

#include "common/atomic_file.h"
#include "common/host_path.h"
#include "console/console.h"
#include "dbase/dbase.h"
#include "dbase/field_names.h"
#include "dbase/ndx_file.h"
#include "tundex/tundex.h"
#include "tundex/tundex_records.h"
#include "voqdata/database_file.h"
#include "voqdata/mask_format.h"

namespace {

const char* const out_of_memory_text = "Nicht genug Speicher, um die Option auszuf\x81hren !";

// The progress line on row 4: "Datensatz Nr.: <k> von <count>". A person
// cannot read a number that changes more often than a few times a second,
// so it is written at most every 100 ms, and its final value always.
// Without a terminal only the final state of the line is written.
struct record_progress {
  long count = 0;
  progress_counter counter;
};

void start_record_progress(record_progress& p, long count) {
  p.count = count;
  if (!console_is_terminal()) return;
  gotoxy(1, 4);
  cputs("Datensatz Nr.:       von ");
  gotoxy(26, 4);
  cprintf("%ld", count);
}

void show_record_progress(record_progress& p, long number) { p.counter.show(number); }

// The line as it stands at the end (or where the export stopped).
void finish_record_progress(record_progress& p, long number) {
  if (console_is_terminal()) {
    if (number > 0) p.counter.show_now(number);
    return;
  }
  std::string line = "Datensatz Nr.:       von " + std::to_string(p.count);
  if (number > 0) {
    const std::string n = std::to_string(number);
    line.replace(15, n.size(), n);
  }
  gotoxy(1, 4);
  cputs(line);
}

// One output file. It is written to a temporary file beside it and renamed
// into place only when the whole export is complete, so that a failure or a
// stop leaves the file of the last export as it was. A device or a FIFO has
// nothing to keep and is written directly, as is a directory name (which
// then cannot be opened, as before).
struct output_file {
  std::string name;       // as given, for the messages
  std::string target;     // host path
  std::string temporary;  // host path while it is written, empty when direct
  bool direct = false;
  bool had_old = false;  // a file was there before this run
  bool created = false;  // begun, so that a failure says what became of it
  dev_t device = 0;      // of the temporary file, to know it after the rename
  ino_t inode = 0;
  std::string backup;  // a second link to the old file while the pair is renamed
  bool removed = false;  // put in place, then removed again when its partner failed
};

struct outputs {
  output_file dbase, index;
};

void prepare_output(output_file& o, const std::string& name) {
  o = output_file{};
  o.name = name;
  o.target = host_path(name);
  struct stat st{};
  const bool exists = ::stat(o.target.c_str(), &st) == 0;
  o.direct = exists && !S_ISREG(st.st_mode);
  o.had_old = exists && S_ISREG(st.st_mode);
}

// The temporary file for `o`, or -1 with the failure recorded as dbf_create
// and ndx_create record theirs.
int create_temporary_output(output_file& o) {
  const int fd = create_temporary_sibling(o.target, o.temporary);
  if (fd < 0) {
    const int err = errno;
    o.temporary.clear();
    db_status = db_err_create;
    db_errno = err;
    db_error_detail = o.name + ": " + db_errno_text(err);
    return -1;
  }
  struct stat st{};
  if (::fstat(fd, &st) == 0) {
    o.device = st.st_dev;
    o.inode = st.st_ino;
  }
  return fd;
}

std::string remove_direct_output(const std::string& name) {
  const std::string path = host_path(name);
  struct stat st;
  // Only a plain file of ours goes; a device or a link stays where it is.
  if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) == 0)
    return name + " wurde gel\x94scht.\n";
  return name + " ist unvollst\x84ndig !\n";
}

// Takes back what the run wrote to `o`; the line that says so, if any.
std::string take_back(output_file& o) {
  if (!o.temporary.empty()) {
    discard_temporary_file(o.temporary);
    o.temporary.clear();
  }
  if (!o.created) return {};
  if (o.direct) return remove_direct_output(o.name);
  if (o.had_old) return o.name + " bleibt unver\x84ndert.\n";
  // Only a file that stood under the name was deleted; the others never got there.
  return o.removed ? o.name + " wurde gel\x94scht.\n" : o.name + " wurde nicht angelegt.\n";
}

// Closes what is open, removes what was made, reports; returns `exit_code`.
int remove_outputs_and_report(outputs& out, const std::string& headline, int exit_code) {
  db_exit();
  std::string text = "\n" + headline + " !\n";
  text += take_back(out.dbase);
  text += take_back(out.index);
  put_bell_message(text + "\n");
  return exit_code;
}

int report_write_failure(outputs& out, const std::string& headline) {
  return remove_outputs_and_report(out, headline, tundex_write_failed);
}

// The file the target names now, when it is the one this run wrote.
std::string ours_in_place(const output_file& o) {
  char* resolved = ::realpath(o.target.c_str(), nullptr);
  if (resolved == nullptr) return {};
  std::string path = resolved;
  std::free(resolved);
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0 || st.st_dev != o.device || st.st_ino != o.inode) return {};
  return path;
}

// A second name for the old file, so that it can be put back should the
// other file of the pair fail to go into place. Without one (a file system
// without hard links) the pair is renamed all the same.
void keep_old_file(output_file& o) {
  if (o.direct || !o.had_old) return;
  const int fd = create_temporary_sibling(o.target, o.backup);
  if (fd < 0) {
    o.backup.clear();
    return;
  }
  ::close(fd);
  ::unlink(o.backup.c_str());
  if (::linkat(AT_FDCWD, o.target.c_str(), AT_FDCWD, o.backup.c_str(), AT_SYMLINK_FOLLOW) != 0) {
    discard_temporary_file(o.backup);
    o.backup.clear();
  }
}

// After a failed rename of the pair: the old file back in place of ours.
void put_old_file_back(output_file& o) {
  const std::string ours = ours_in_place(o);
  if (ours.empty()) return;
  if (!o.backup.empty()) {
    if (::rename(o.backup.c_str(), ours.c_str()) == 0) forget_on_signal(o.backup);
  } else if (!o.had_old) {
    o.removed = ::unlink(ours.c_str()) == 0;
  }
}

// Puts the finished files in place, the data file before the index. A stop
// signal (but SIGKILL) waits until both are in place or the old ones are
// back. Returns 0, or the errno of the failure with `failed` set to the
// file's name.
int commit_outputs(outputs& out, std::string& failed) {
  const stop_signals_held held;

  output_file* files[] = {&out.dbase, &out.index};
  int error = 0;
  // Both files on the disk before either name changes.
  for (output_file* o : files) {
    if (o->temporary.empty() || error != 0) continue;
    const int fd = ::open(o->temporary.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
      error = errno;
      failed = o->name;
    }
    if (fd >= 0) ::close(fd);
  }
  if (error == 0) {
    for (output_file* o : files) keep_old_file(*o);
    for (output_file* o : files) {
      if (o->temporary.empty()) continue;
      if (!commit_temporary_file(o->temporary, o->target)) {
        error = errno != 0 ? errno : EIO;
        failed = o->name;
        o->temporary.clear();
        break;
      }
      o->temporary.clear();
    }
    if (error != 0)
      for (output_file* o : files) put_old_file_back(*o);
    for (output_file* o : files) {
      if (o->backup.empty()) continue;
      discard_temporary_file(o->backup);
      o->backup.clear();
    }
  }
  return error;
}

std::string number_field_text(const dbf_field& f) {
  std::string s = "L\x84nge " + std::to_string(f.length);
  if (f.decimals > 0) s += ", " + std::to_string(f.decimals) + " Nachkommastellen";
  return s;
}

// What one export shares: the fields, the VOQ database read, the dBASE files
// written (given back on every way out), and the layout of the records.
struct export_run {
  std::vector<export_field> fields;
  std::vector<dbf_field> dbase_fields;
  voq_database database;
  long count = 0;  // records of the database
  outputs out;
  int dbf = -1, ndx = -1;
  bool with_index = false;
  index_key key;
  record_layout layout;
};

// The steps of an export return go_on, or the exit code it ended with.
constexpr int go_on = -1;

int open_database(export_run& run, const voq_mask& mask, const std::string& database_name) {
  int error_number = 0;
  switch (open_database_file(database_name, static_cast<std::size_t>(mask.record_length), run.database,
                             error_number)) {
    case database_ok: break;
    case database_no_memory: alertbox(out_of_memory_text, 1, 18, 1, 1); return tundex_no_memory;
    case database_too_short:
      put_bell_message("\nVOQ/VOQKASSE-Datendatei ist k\x81rzer, als ihre Satzanzahl angibt !\n\n");
      return tundex_bad_input;
    default:
      put_bell_message("\nVOQ/VOQKASSE-Datendatei kann nicht gelesen werden (" + db_errno_text(error_number) +
                       ") !\n\n");
      return tundex_bad_input;
  }
  run.count = run.database.record_count;
  return go_on;
}

// The data file: written directly to a device or FIFO, otherwise made as a
// temporary file beside the target.
int create_dbase_file(export_run& run, const std::string& dbase_name) {
  outputs& out = run.out;
  prepare_output(out.dbase, dbase_name);
  db_init(20);
  if (out.dbase.direct) {
    if (!fifo_read_soon_enough(out.dbase.target)) {
      close_database_file(run.database);
      return report_write_failure(out, "DBASE-Datei kann nicht angelegt werden: " + dbase_name +
                                           ": FIFO ohne lesendes Programm");
    }
    if (dbf_create(dbase_name, run.dbase_fields) != db_ok) {
      close_database_file(run.database);
      if (db_status == db_err_field_list)
        return report_write_failure(out, "Feldliste f\x81r DBASE III nicht zul\x84ssig: " + db_error_detail);
      // A create that failed while writing may have left a file behind.
      out.dbase.created = db_status != db_err_create;
      return report_write_failure(out, "DBASE-Datei kann nicht angelegt werden: " + db_error_detail);
    }
    out.dbase.created = true;
    if (dbf_open(dbase_name, dbf_read_write, run.dbf) != db_ok) {
      close_database_file(run.database);
      return report_write_failure(out,
                                  "DBASE-Datei kann nicht ge\x94"
                                  "ffnet werden: " +
                                      db_error_detail);
    }
  } else {
    // A field list dBASE III refuses needs no file to say so.
    const int fd = dbf_check_fields(run.dbase_fields) == db_ok ? create_temporary_output(out.dbase) : -1;
    if (fd < 0 || dbf_create_on(fd, dbase_name, run.dbase_fields, run.dbf) != db_ok) {
      close_database_file(run.database);
      if (db_status == db_err_field_list)
        return report_write_failure(out, "Feldliste f\x81r DBASE III nicht zul\x84ssig: " + db_error_detail);
      out.dbase.created = fd >= 0;
      if (db_status == db_err_create || db_status == db_err_write)
        return report_write_failure(out, "DBASE-Datei kann nicht angelegt werden: " + db_error_detail);
      return report_write_failure(out,
                                  "DBASE-Datei kann nicht ge\x94"
                                  "ffnet werden: " +
                                      db_error_detail);
    }
    out.dbase.created = true;
  }
  return go_on;
}

// The index file on the first field, made as the data file is.
int create_index_file(export_run& run, const std::string& index_name) {
  outputs& out = run.out;
  run.key = index_key_for(run.fields[0]);
  const index_key& key = run.key;
  prepare_output(out.index, index_name);
  int result = db_ok;
  if (out.index.direct && !fifo_read_soon_enough(out.index.target)) {
    close_database_file(run.database);
    return report_write_failure(out, "DBASE-Indexdatei kann nicht angelegt werden: " + index_name +
                                         ": FIFO ohne lesendes Programm");
  }
  if (out.index.direct) {
    result = ndx_create(index_name, key.expression, key.type, key.length, run.ndx);
    out.index.created = result == db_ok || db_status == db_err_write;
  } else {
    const int fd = create_temporary_output(out.index);
    result = fd < 0 ? db_status : ndx_create_on(fd, index_name, key.expression, key.type, key.length, run.ndx);
    out.index.created = fd >= 0 && (result == db_ok || db_status == db_err_write);
  }
  if (result != db_ok) {
    close_database_file(run.database);
    if (db_status == db_err_key) return report_write_failure(out, "Index nicht m\x94glich: " + db_error_detail);
    return report_write_failure(out, "DBASE-Indexdatei kann nicht angelegt werden: " + db_error_detail);
  }
  // One key for each record at most.
  ndx_expect_keys(run.ndx, run.count);
  return go_on;
}

// Where each field lies in either record: the data file gives the places
// in its records.
int plan_record_layout(export_run& run, const voq_mask& mask) {
  record_layout& layout = run.layout;
  std::span<char> record_buffer;
  dbf_record_span(run.dbf, record_buffer);
  layout.voq_length = static_cast<std::size_t>(mask.record_length);
  layout.dbase_length = record_buffer.size();
  for (std::size_t j = 0; j < run.fields.size(); ++j) {
    dbf_field info;
    std::size_t offset = 0;
    dbf_field_info(run.dbf, static_cast<int>(j), info);
    dbf_field_offset(run.dbf, static_cast<int>(j), offset);
    const auto length = static_cast<std::size_t>(info.length);
    if (offset + length > layout.dbase_length)
      return report_write_failure(run.out, "DBASE-Datensatz passt nicht zur Feldliste");
    layout.fields.push_back({run.fields[j].offset, run.fields[j].length, offset, length, info.type, info.decimals});
  }
  check_record_layout(layout);
  return go_on;
}

// The records of the database into the data file, and their keys into the
// index. Each record is composed where it is written from: in the data
// file's room for a piece of dbf_append_piece bytes of records, added to the
// file whole. The records are taken from the reader's buffer one piece of
// the file after the other.
int write_records(export_run& run) {
  const record_layout& layout = run.layout;
  voq_database& database = run.database;
  const long count = run.count;
  const int dbf = run.dbf, ndx = run.ndx;
  const bool with_index = run.with_index;
  const std::vector<export_field>& fields = run.fields;
  outputs& out = run.out;
  const std::size_t record_size = layout.dbase_length;
  const long per_piece = static_cast<long>((dbf_append_piece + record_size - 1) / record_size);
  long in_piece = 0;
  long appended = dbf_record_count(dbf);
  std::span<char> room;
  auto make_room = [&] {
    const int result = dbf_record_room(dbf, per_piece, record_slack, room);
    if (result == db_err_memory) throw std::bad_alloc();
    return result == db_ok;
  };
  if (!make_room()) {
    close_database_file(database);
    return report_write_failure(out, "Fehler beim Schreiben: " + db_error_detail);
  }
  // A record at the end of the reader's buffer is read from a copy with room behind it.
  std::vector<char> padded(layout.voq_length + record_slack);
  const export_field& key_field = fields[0];
  const char key_type = run.key.type;
  const std::size_t key_offset = layout.fields[0].offset, key_length = layout.fields[0].length;

  record_progress progress;
  start_record_progress(progress, count);
  auto stop = [&](long k, const std::string& headline, int exit_code) {
    finish_record_progress(progress, k + 1);
    close_database_file(database);
    return remove_outputs_and_report(out, headline, exit_code);
  };
  for (long k = 0; k < count;) {
    std::string_view first;
    int error_number = 0;
    if (read_database_record(database, k, first, error_number) != database_ok)
      return stop(k,
                  "Fehler beim Lesen der VOQ/VOQKASSE-Datendatei (" +
                      (error_number ? db_errno_text(error_number) : std::string("Datei zu kurz")) + ")",
                  tundex_bad_input);
    // The records of the buffer from k on; those with room behind them in it are read in place.
    const std::size_t length = first.size();
    const long last = database.chunk_first + database.chunk_records;
    const char* const chunk_end = first.data() + static_cast<std::size_t>(last - k) * length;
    for (const char* voq_record = first.data(); k < last; ++k, voq_record += length) {
      if ((k & 0xFF) == 0) show_record_progress(progress, k + 1);
      const std::string_view record(voq_record, length);
      // Deleted records lack the end mark; they are passed over, but counted.
      if (!record_is_valid(record)) continue;

      const char* voq = voq_record;
      if (length != layout.voq_length || voq + length + record_slack > chunk_end) {
        std::copy(record.begin(), record.end(), padded.begin());
        voq = padded.data();
      }
      char* const slot = room.data() + static_cast<std::size_t>(in_piece) * record_size;
      if (const int bad = record_quick(layout, voq, slot); bad >= 0) {
        // The value lives in the reader's buffer: the message is made before it goes.
        const export_field& f = fields[static_cast<std::size_t>(bad)];
        const std::string value(record_field_value(record, f.offset, f.length));
        return stop(k,
                    "Datensatz Nr. " + std::to_string(k + 1) + ": Wert \"" + value +
                        "\" passt nicht in das DBASE-Feld " + f.dbase.name + " (" +
                        number_field_text(f.dbase) + ")",
                    tundex_write_failed);
      }
      const long recno = appended + in_piece + 1;
      // The key before the piece goes out: the room is then the next piece's.
      if (with_index) {
        const std::string_view raw(slot + key_offset, key_length);
        int result = db_ok;
        if (key_field.dbase.type == 'L')
          result = ndx_add_key_text(ndx, raw == "T" || raw == "Y" ? "T" : "F", recno);
        else if (key_field.dbase.type == 'D')
          result = ndx_add_key_double(ndx, date_key(raw), recno);
        else if (key_type == 'N')
          result = ndx_add_key_double(ndx, number_key(raw), recno);
        else
          result = ndx_add_key_text(ndx, raw, recno);
        if (result != db_ok)
          return stop(k, "Index nicht m\x94glich: " + db_error_detail, tundex_write_failed);
      }
      if (++in_piece == per_piece) {
        if (dbf_add_records(dbf, in_piece) != db_ok || !make_room())
          return stop(k, "Fehler beim Schreiben: " + db_error_detail, tundex_write_failed);
        appended += in_piece;
        in_piece = 0;
      }
    }
  }
  finish_record_progress(progress, count);
  close_database_file(database);

  if ((in_piece > 0 && dbf_add_records(dbf, in_piece) != db_ok) || dbf_close(dbf) != db_ok)
    return report_write_failure(out, "Fehler beim Schreiben: " + db_error_detail);
  return go_on;
}

// The index closed and both files put in place.
int finish_export(export_run& run) {
  if (run.with_index && ndx_close(run.ndx) != db_ok)
    return report_write_failure(run.out, "Fehler beim Schreiben: " + db_error_detail);
  std::string failed;
  if (const int err = commit_outputs(run.out, failed); err != 0)
    return report_write_failure(run.out, "Fehler beim Schreiben: " + failed + ": " + db_errno_text(err));
  db_exit();
  return tundex_done;
}

}  // namespace

std::vector<export_field> build_export_fields(const voq_mask& mask) {
  std::vector<std::string> names;
  for (const voq_field& f : mask.fields) names.push_back(f.name);
  const std::vector<std::string> dbase_names = make_dbase_field_names(names);

  std::vector<export_field> fields;
  std::size_t offset = 0;
  for (std::size_t i = 0; i < mask.fields.size(); ++i) {
    const voq_field& f = mask.fields[i];
    export_field e;
    e.voq_type = f.type;
    e.offset = offset;
    e.length = static_cast<std::size_t>(f.length);
    e.dbase.name = dbase_names[i];
    e.dbase.length = f.length & 0xFF;
    e.dbase.decimals = 0;
    switch (f.type) {
      case field_whole_number: e.dbase.type = 'N'; break;
      case field_decimal:
      case field_money:
        e.dbase.type = 'N';
        e.dbase.decimals = 2;
        break;
      case field_yes_no:
        e.dbase.type = 'L';
        e.dbase.length = 1;
        break;
      case field_date:
        e.dbase.type = 'D';
        e.dbase.length = 8;
        break;
      default: e.dbase.type = 'C'; break;
    }
    fields.push_back(e);
    offset += static_cast<std::size_t>(f.length);
  }
  return fields;
}

index_key index_key_for(const export_field& field0) {
  index_key key;
  key.expression = field0.dbase.name;
  switch (field0.dbase.type) {
    case 'N':
    case 'D':
      // dBASE keeps dates in an index as numbers (the Julian day).
      key.type = 'N';
      key.length = 8;
      break;
    case 'L':
      // dBASE cannot index a logical field as such; this is the expression it accepts.
      key.type = 'C';
      key.length = 1;
      key.expression = "IIF(" + field0.dbase.name + ",\"T\",\"F\")";
      break;
    default:
      key.type = 'C';
      key.length = field0.dbase.length;
      break;
  }
  return key;
}

int export_database(const voq_mask& mask, const std::string& database_name, const std::string& dbase_name,
                    const std::string& index_name) {
  export_run run;
  run.fields = build_export_fields(mask);
  for (const export_field& f : run.fields) run.dbase_fields.push_back(f.dbase);
  run.with_index = !index_name.empty();
  int code = open_database(run, mask, database_name);
  if (code == go_on) code = create_dbase_file(run, dbase_name);
  if (code == go_on && run.with_index) code = create_index_file(run, index_name);
  if (code == go_on) code = plan_record_layout(run, mask);
  if (code == go_on) code = write_records(run);
  return code == go_on ? finish_export(run) : code;
}
