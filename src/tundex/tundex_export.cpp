#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <span>
#include <string>

#include "common/host_path.h"
#include "console/console.h"
#include "dbase/dbase.h"
#include "dbase/dbase_numbers.h"
#include "dbase/field_names.h"
#include "dbase/ndx_file.h"
#include "tundex/tundex.h"
#include "voqdata/database_file.h"
#include "voqdata/mask_format.h"
#include "voqdata/voq_values.h"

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

// The output files this run created, removed again when it fails, so that
// no half-written file looks like a finished export.
struct outputs {
  std::string dbase_name, index_name;
  bool dbase_created = false, index_created = false;
};

std::string remove_output(const std::string& name) {
  const std::string path = host_path(name);
  struct stat st;
  // Only a plain file of ours goes; a device or a link stays where it is.
  if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) == 0)
    return name + " wurde gel\x94scht.\n";
  return name + " ist unvollst\x84ndig !\n";
}

// Closes what is open, removes what was made, reports; returns `exit_code`.
int remove_outputs_and_report(outputs& out, const std::string& headline, int exit_code) {
  db_exit();
  std::string text = "\n" + headline + " !\n";
  if (out.dbase_created) text += remove_output(out.dbase_name);
  if (out.index_created) text += remove_output(out.index_name);
  put_bell_message(text + "\n");
  return exit_code;
}

int report_write_failure(outputs& out, const std::string& headline) {
  return remove_outputs_and_report(out, headline, tundex_write_failed);
}

std::string number_field_text(const dbf_field& f) {
  std::string s = "L\x84nge " + std::to_string(f.length);
  if (f.decimals > 0) s += ", " + std::to_string(f.decimals) + " Nachkommastellen";
  return s;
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
  const std::vector<export_field> fields = build_export_fields(mask);
  std::vector<dbf_field> dbase_fields;
  for (const export_field& f : fields) dbase_fields.push_back(f.dbase);

  voq_database database;
  int error_number = 0;
  switch (open_database_file(database_name, static_cast<std::size_t>(mask.record_length), database,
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
  const long count = database.record_count;

  outputs out;
  out.dbase_name = dbase_name;
  out.index_name = index_name;
  db_init(20);
  if (dbf_create(dbase_name, dbase_fields) != db_ok) {
    close_database_file(database);
    if (db_status == db_err_field_list)
      return report_write_failure(out, "Feldliste f\x81r DBASE III nicht zul\x84ssig: " + db_error_detail);
    // A create that failed while writing may have left a file behind.
    out.dbase_created = db_status != db_err_create;
    return report_write_failure(out, "DBASE-Datei kann nicht angelegt werden: " + db_error_detail);
  }
  out.dbase_created = true;
  int dbf = -1, ndx = -1;
  if (dbf_open(dbase_name, dbf_read_write, dbf) != db_ok) {
    close_database_file(database);
    return report_write_failure(out,
                                "DBASE-Datei kann nicht ge\x94"
                                "ffnet werden: " +
                                    db_error_detail);
  }
  const bool with_index = !index_name.empty();
  index_key key;
  if (with_index) {
    key = index_key_for(fields[0]);
    if (ndx_create(index_name, key.expression, key.type, key.length, ndx) != db_ok) {
      close_database_file(database);
      out.index_created = db_status == db_err_write;
      if (db_status == db_err_key)
        return report_write_failure(out, "Index nicht m\x94glich: " + db_error_detail);
      return report_write_failure(out, "DBASE-Indexdatei kann nicht angelegt werden: " + db_error_detail);
    }
    out.index_created = true;
  }

  // Each record is composed in the dBASE record buffer directly, field by
  // field at the places the data file gives; the layer's formatter makes the
  // numbers. This loop runs for every record of the largest databases.
  struct field_plan {
    std::size_t voq_offset, voq_length;  // the value in a VOQ record
    std::size_t offset, length;          // the field in the dBASE record
    char type;
    int decimals;
  };
  std::vector<field_plan> plan;
  std::span<char> record_out;
  dbf_record_span(dbf, record_out);
  for (std::size_t j = 0; j < fields.size(); ++j) {
    dbf_field info;
    std::size_t offset = 0;
    dbf_field_info(dbf, static_cast<int>(j), info);
    dbf_field_offset(dbf, static_cast<int>(j), offset);
    const auto length = static_cast<std::size_t>(info.length);
    if (offset + length > record_out.size())
      return report_write_failure(out, "DBASE-Datensatz passt nicht zur Feldliste");
    plan.push_back({fields[j].offset, fields[j].length, offset, length, info.type, info.decimals});
  }

  record_progress progress;
  start_record_progress(progress, count);
  std::string date;
  for (long k = 0; k < count; ++k) {
    if ((k & 0xFF) == 0) show_record_progress(progress, k + 1);
    std::string_view record;
    if (read_database_record(database, k, record, error_number) != database_ok) {
      finish_record_progress(progress, k + 1);
      close_database_file(database);
      return remove_outputs_and_report(
          out,
          "Fehler beim Lesen der VOQ/VOQKASSE-Datendatei (" +
              (error_number ? db_errno_text(error_number) : std::string("Datei zu kurz")) + ")",
          tundex_bad_input);
    }
    // Deleted records lack the end mark; they are passed over, but counted.
    if (!record_is_valid(record)) continue;

    // Empty values leave their fields blank.
    std::fill(record_out.begin(), record_out.end(), ' ');
    for (std::size_t j = 0; j < plan.size(); ++j) {
      const field_plan& p = plan[j];
      const std::string_view value = record_field_value(record, p.voq_offset, p.voq_length);
      if (value.empty()) continue;
      char* slot = record_out.data() + p.offset;
      int result = db_ok;
      switch (p.type) {
        case 'N': {
          // The number's own digits, so that nothing is lost on the way through a double.
          std::string_view number = voq_decimal_text(value);
          if (number.empty()) number = "0";
          const int formatted = format_dbase_decimal(number, static_cast<int>(p.length), p.decimals, slot);
          // An exponent is left to the layer, which reads it as a double.
          if (formatted != 1)
            result = formatted == 0 ? db_err_value : dbf_put_text(dbf, static_cast<int>(j), number);
          break;
        }
        case 'L': *slot = voq_whole_number(value) > 0 ? 'T' : 'F'; break;
        case 'D':
          // A value that is no date stays blank rather than a date no reader accepts.
          if (voq_date_to_dbase(value, date) == 1 && date.size() == p.length)
            std::copy(date.begin(), date.end(), slot);
          break;
        default: std::copy_n(value.begin(), std::min(value.size(), p.length), slot); break;
      }
      if (result != db_ok) {
        // The value lives in the reader's buffer: the message is made before it goes.
        const export_field& f = fields[j];
        const std::string headline = "Datensatz Nr. " + std::to_string(k + 1) + ": Wert \"" +
                                     std::string(value) + "\" passt nicht in das DBASE-Feld " + f.dbase.name +
                                     " (" + number_field_text(f.dbase) + ")";
        finish_record_progress(progress, k + 1);
        close_database_file(database);
        return report_write_failure(out, headline);
      }
    }
    long recno = 0;
    if (dbf_append(dbf, recno) != db_ok) {
      finish_record_progress(progress, k + 1);
      close_database_file(database);
      return report_write_failure(out, "Fehler beim Schreiben: " + db_error_detail);
    }
    if (with_index) {
      int result = db_ok;
      std::string_view raw;
      dbf_get_raw(dbf, 0, raw);
      if (fields[0].dbase.type == 'L') {
        result = ndx_add_key_text(ndx, raw == "T" || raw == "Y" ? "T" : "F", recno);
      } else if (fields[0].dbase.type == 'D') {
        result = ndx_add_key_double(
            ndx, dbase_date_valid(raw) ? static_cast<double>(dbase_julian_day(raw)) : 0.0, recno);
      } else if (key.type == 'N') {
        double number = 0;
        dbf_get_double(dbf, 0, number);
        result = ndx_add_key_double(ndx, number, recno);
      } else {
        result = ndx_add_key_text(ndx, raw, recno);
      }
      if (result != db_ok) {
        finish_record_progress(progress, k + 1);
        close_database_file(database);
        return report_write_failure(out, "Index nicht m\x94glich: " + db_error_detail);
      }
    }
  }
  finish_record_progress(progress, count);
  close_database_file(database);

  if (dbf_close(dbf) != db_ok) return report_write_failure(out, "Fehler beim Schreiben: " + db_error_detail);
  if (with_index && ndx_close(ndx) != db_ok)
    return report_write_failure(out, "Fehler beim Schreiben: " + db_error_detail);
  db_exit();
  return tundex_done;
}
