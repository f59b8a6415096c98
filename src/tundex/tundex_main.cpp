/*
 * Turns a command line into one export run: it settles which files are meant, refuses unsuitable
 * ones, reads the mask and passes it to export_database. The tests in tundex_main stand in a fixed
 * order, and the first that fails ends the run with a message and an exit code. Names are judged
 * before the disk is asked for the files, and the outputs are compared with the inputs before the
 * export opens anything for writing. Failures travel back as return values, except lack of memory,
 * which arrives as std::bad_alloc.
 */
#include <array>
#include <new>
#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "common/ascii_text.h"
#include "common/file_helpers.h"
#include "common/file_identity.h"
#include "common/host_path.h"
#include "common/program_info.h"
#include "console/console.h"
#include "tundex/tundex.h"

namespace {

// Begins with a line break to set it off on the console; tundex_main skips that one character with
// `usage_text + 1` when it answers an information request.
const char* const usage_text =
    "\nTUNDEX erzeugt aus Datenbankdateien von VOQ/VOQKASSE DBASE-III-kompatible\n"
    "Daten- und Indexdateien.\n\n"
    "Aufruf: TUNDEX <Maskendatei> <VOQ/VOQKASSE-Datendatei> <DBASE-Datendatei>\n"
    "                 [DBASE-Indexdatei]\n\n"
    "[DBASE-Indexdatei] kann entfallen. Es wird dann kein Index erzeugt.\n\n"
    "Beispiel: TUNDEX kunden.msk dbase0.dat dbase0.dbf dbase0.ndx\n\n";

// What --help shows: the usage text and the options.
const char* const options_text =
    "Optionen:\n"
    "  /?          nur der Hinweis, dass TUNDEX zu VOQ geh\x94rt\n"
    "  --help      diese \x9A" "bersicht\n"
    "  --version   die Versionsnummer\n";

// The usage text and too few names are no failure; "/?" counts as bad input.
const file_arguments_rules command_line{usage_text, 3, tundex_done, tundex_done, tundex_bad_input};

// Umlauts are written as single bytes of the DOS code page. A hex escape swallows every hex digit
// behind it: the h ends this one, but before a letter from a to f the literal must be split, as in
// options_text.
const char* const out_of_memory_text = "Nicht genug Speicher, um die Option auszuf\x81hren !";

int refuse_input(const std::string& text) {
  put_bell_message(text);
  return tundex_bad_input;
}

// The name checks do not regard case, as under DOS.
bool name_contains(const std::string& name, const char* part) {
  // Only the name is converted, so `part` must be given in capitals. It may stand anywhere in the
  // name: "dbase0.dat" becomes "DBASE0.DAT" and contains both "DBASE" and ".DAT".
  return ascii_upper_text(name).find(part) != std::string::npos;
}

// `field` counts from 0, the message from 1: field 2 gives "Feld 3" and its name in brackets. An
// index outside mask.fields gives the number alone, so the lookup stays within the vector.
std::string field_label(const voq_mask& mask, int field) {
  if (field < 0 || static_cast<std::size_t>(field) >= mask.fields.size())
    return "Feld " + std::to_string(field + 1);
  return "Feld " + std::to_string(field + 1) + " (" + mask.fields[static_cast<std::size_t>(field)].name + ")";
}

int report_mask_fault(int result, const voq_mask& mask, int field) {
  switch (result) {
    case mask_cannot_open: return refuse_input("\nMaskendatei ist fehlerhaft !\n\n");
    case mask_bad_header:
      return refuse_input("\nMaskendatei ist fehlerhaft: keine Feldanzahl in der ersten Zeile !\n\n");
    case mask_too_many_fields: return refuse_input("\nMaskendatei hat mehr als 60 Felder !\n\n");
    case mask_file_ends:
      return refuse_input("\nMaskendatei ist unvollst\x84ndig: sie endet in Feld " +
                          std::to_string(field + 1) + " !\n\n");
    case mask_bad_length:
      return refuse_input("\nMaskendatei ist fehlerhaft: " + field_label(mask, field) +
                          " hat keine L\x84nge von 1 bis 255 !\n\n");
    case mask_record_too_long:
      return refuse_input("\nMaskendatei ist fehlerhaft: Datensatz l\x84nger als 2004 Byte (ab " +
                          field_label(mask, field) + ") !\n\n");
    default: return refuse_input("\nMaskendatei ist fehlerhaft !\n\n");
  }
}

}  // namespace

int tundex_main(const std::vector<std::string>& arguments) {
  if (const info_request request = find_info_request(arguments); request != info_request::none)
    return answer_info_request(request, "TUNDEX Vers. 1.0", std::string(usage_text + 1) + options_text);
  console_init();
  fail_writes_instead_of_stopping();
  put_program_banner("TUNDEX Vers. 1.0   (C) 1994");

  std::array<std::string, 4> names;
  int exit_code = tundex_done;
  if (!read_file_arguments(arguments, command_line, names, exit_code)) return exit_code;
  const std::string& mask_name = names[0];
  const std::string& database_name = names[1];
  const std::string& dbase_name = names[2];
  // An empty name means that no index is wanted; export_database then skips the index steps.
  const std::string& index_name = names[3];

  if (!name_contains(mask_name, ".MSK")) return refuse_input("\nUng\x81ltiger Maskenname !\n\n");
  if (!name_contains(database_name, "DBASE") || !name_contains(database_name, ".DAT"))
    return refuse_input("\nUng\x81ltige VOQ/VOQKASSE-Datendatei !\n\n");
  if (!existfile(mask_name)) return refuse_input("\nMaskendatei nicht gefunden !\n\n");
  if (!existfile(database_name)) return refuse_input("\nVOQ/VOQKASSE-Datendatei nicht gefunden !\n\n");
  // Writing over an input would destroy VOQ's own data.
  for (const std::string* output : {&dbase_name, &index_name}) {
    if (output->empty()) continue;
    if (same_host_file(*output, mask_name) || same_host_file(*output, database_name))
      return refuse_input("\nDBASE-Datei und VOQ/VOQKASSE-Datei m\x81ssen verschiedene Dateien sein !\n\n");
  }
  // Names that differ only in case count as one: the pair must survive a
  // copy to a file system that does not tell them apart.
  if (!index_name.empty() && (same_host_file(dbase_name, index_name) ||
                              ascii_upper_text(host_path(dbase_name)) == ascii_upper_text(host_path(index_name))))
    return refuse_input("\nDBASE-Datendatei und DBASE-Indexdatei m\x81ssen verschiedene Dateien sein !\n\n");

  // Covers the export as well as the mask: write_records throws std::bad_alloc itself when the
  // dBASE layer reports db_err_memory.
  try {
    voq_mask mask;
    int bad_field = -1;
    const int result = read_mask_fields(mask_name, mask, bad_field);
    if (result != mask_ok) return report_mask_fault(result, mask, bad_field);

    const int code = export_database(mask, database_name, dbase_name, index_name);
    // The progress line ends without a line break, so a successful run adds one; the export's bell
    // messages begin with their own.
    if (code == tundex_done) line_feed();
    return code;
  } catch (const std::bad_alloc&) {
    alertbox(out_of_memory_text, 1, 18, 1, 1);
    return tundex_no_memory;
  }
}
