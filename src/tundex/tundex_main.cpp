#include <sys/stat.h>

#include <new>
#include <string>
#include <vector>

#include "common/file_helpers.h"
#include "common/host_path.h"
#include "console/console.h"
#include "tundex/tundex.h"

namespace {

const char* const usage_text =
    "\nTUNDEX erzeugt aus Datenbankdateien von VOQ/VOQKASSE DBASE-III-kompatible\n"
    "Daten- und Indexdateien.\n\n"
    "Aufruf: TUNDEX <Maskendatei> <VOQ/VOQKASSE-Datendatei> <DBASE-Datendatei>\n"
    "                 [DBASE-Indexdatei]\n\n"
    "[DBASE-Indexdatei] kann entfallen. Es wird dann kein Index erzeugt.\n\n"
    "Beispiel: TUNDEX kunden.msk dbase0.dat dbase0.dbf dbase0.ndx\n\n";

const char* const out_of_memory_text = "Nicht genug Speicher, um die Option auszuf\x81hren !";

void banner() {
  textattr(color_on ? 0x1F : 0x70);
  cputs("TUNDEX Vers. 1.0   (C) 1994");
  textattr(7);
}

int refuse(const std::string& text) {
  bell(1);
  cputs(text);
  line_feed();
  return tundex_bad_input;
}

// File names are upper-cased as on DOS. Only ASCII letters: the bytes of a
// host name beyond ASCII are UTF-8, not code page 437, and must stay as they are.
std::string upper_ascii(const std::string& s) {
  std::string out = s;
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// True when both names lead to one file (or to one path not yet there).
bool same_file(const std::string& a, const std::string& b) {
  const std::string pa = host_path(a), pb = host_path(b);
  if (pa == pb) return true;
  struct stat sa, sb;
  return ::stat(pa.c_str(), &sa) == 0 && ::stat(pb.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

std::string field_label(const voq_mask& mask, int field) {
  if (field < 0 || static_cast<std::size_t>(field) >= mask.fields.size())
    return "Feld " + std::to_string(field + 1);
  return "Feld " + std::to_string(field + 1) + " (" + mask.fields[static_cast<std::size_t>(field)].name + ")";
}

int report_mask_fault(int result, const voq_mask& mask, int field) {
  switch (result) {
    case mask_cannot_open: return refuse("\nMaskendatei ist fehlerhaft !\n\n");
    case mask_bad_header:
      return refuse("\nMaskendatei ist fehlerhaft: keine Feldanzahl in der ersten Zeile !\n\n");
    case mask_too_many_fields: return refuse("\nMaskendatei hat mehr als 60 Felder !\n\n");
    case mask_file_ends:
      return refuse("\nMaskendatei ist unvollst\x84ndig: sie endet in Feld " + std::to_string(field + 1) +
                    " !\n\n");
    case mask_bad_length:
      return refuse("\nMaskendatei ist fehlerhaft: " + field_label(mask, field) +
                    " hat keine L\x84nge von 1 bis 255 !\n\n");
    case mask_record_too_long:
      return refuse("\nMaskendatei ist fehlerhaft: Datensatz l\x84nger als 2004 Byte (ab " +
                    field_label(mask, field) + ") !\n\n");
    default: return refuse("\nMaskendatei ist fehlerhaft !\n\n");
  }
}

}  // namespace

int tundex_main(const std::vector<std::string>& arguments) {
  console_init();
  banner();

  if (arguments.empty()) {
    cputs(usage_text);
    line_feed();
    return tundex_done;
  }
  if (arguments.size() < 3) {
    bell(1);
    cputs("\nZuwenig Parameter !\n\n");
    line_feed();
    return tundex_done;
  }
  std::string names[4];
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string argument = upper_ascii(arguments[i]);
    if (argument == "/?") {
      line_feed();
      put_info_message();
      line_feed();
      return tundex_bad_input;
    }
    if (i < 4) names[i] = argument;
  }
  const std::string& mask_name = names[0];
  const std::string& database_name = names[1];
  const std::string& dbase_name = names[2];
  const std::string& index_name = names[3];

  if (!contains(mask_name, ".MSK")) return refuse("\nUng\x81ltiger Maskenname !\n\n");
  if (!contains(database_name, "DBASE") || !contains(database_name, ".DAT"))
    return refuse("\nUng\x81ltige VOQ/VOQKASSE-Datendatei !\n\n");
  if (!existfile(mask_name)) return refuse("\nMaskendatei nicht gefunden !\n\n");
  if (!existfile(database_name)) return refuse("\nVOQ/VOQKASSE-Datendatei nicht gefunden !\n\n");
  // Writing over an input would destroy VOQ's own data.
  for (const std::string* output : {&dbase_name, &index_name}) {
    if (output->empty()) continue;
    if (same_file(*output, mask_name) || same_file(*output, database_name))
      return refuse("\nDBASE-Datei und VOQ/VOQKASSE-Datei m\x81ssen verschiedene Dateien sein !\n\n");
  }
  if (!index_name.empty() && same_file(dbase_name, index_name))
    return refuse("\nDBASE-Datendatei und DBASE-Indexdatei m\x81ssen verschiedene Dateien sein !\n\n");

  try {
    voq_mask mask;
    int bad_field = -1;
    const int result = read_mask_fields(mask_name, mask, bad_field);
    if (result != mask_ok) return report_mask_fault(result, mask, bad_field);

    const int code = export_database(mask, database_name, dbase_name, index_name);
    if (code == tundex_done) line_feed();
    return code;
  } catch (const std::bad_alloc&) {
    alertbox(out_of_memory_text, 1, 18, 1, 1);
    return tundex_no_memory;
  }
}
