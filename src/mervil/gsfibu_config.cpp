/*
 * Reads the batch layout and the export settings from GSFIBU.CNF, entry by entry in a fixed order:
 * field entries up to one beginning with "&", then the source text, the account base, one entry
 * that is passed over, and the tax keys. Each field entry is split at its commas and turned into a
 * dbf_field; the finished list must pass dbf_check_fields and then the comparison with the booking
 * record's types. The first fault ends the reading with a message in `fault`, and `config` may
 * then be partly filled, so it counts only after config_ok.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "common/ascii_text.h"
#include "common/config_entries.h"
#include "common/file_helpers.h"
#include "dbase/dbase.h"
#include "mervil/mervil.h"
#include "voqdata/voq_values.h"

namespace {

// The tokens of a field entry: split at ",", empty tokens skipped.
std::vector<std::string> comma_tokens(const std::string& entry) {
  // Since empty tokens are dropped, later ones move up: "BETRAG,,N,12,2" gives the same four
  // tokens as "BETRAG,N,12,2". No token is empty, so a caller may read its first character.
  std::vector<std::string> tokens;
  std::size_t at = 0;
  while (at < entry.size()) {
    std::size_t next = entry.find(',', at);
    if (next == std::string::npos) next = entry.size();
    if (next > at) tokens.push_back(entry.substr(at, next - at));
    at = next + 1;
  }
  return tokens;
}

std::string entry_label(const std::string& entry) { return "(\"" + entry + "\")"; }

// A field entry: name, type, length and, for an upper-case N, decimals.
bool read_field_entry(const std::string& entry, int number, dbf_field& field, std::string& fault) {
  const std::string label = "GSFIBU.CNF: Feldeintrag " + std::to_string(number) + " " + entry_label(entry);
  const std::vector<std::string> tokens = comma_tokens(entry);
  if (tokens.size() < 3) {
    // \x84 and \x81 are ä and ü in the DOS code pages 437 and 850. A letter a to f right after
    // such an escape would be read as part of it.
    fault = label + " braucht Name, Typ und L\x84nge";
    return false;
  }
  if (tokens[0].size() > max_field_name) {
    fault = label + ": Feldname l\x84nger als 10 Zeichen";
    return false;
  }
  field.name = tokens[0];
  // Only an upper-case N carries decimals; a lower-case n declares a number without them.
  const char type = tokens[1][0];
  field.type = ascii_upper_char(type);
  const long length = voq_whole_number(tokens[2]);
  // An unusable length is kept as -1 rather than refused here; the whole list goes through
  // dbf_check_fields later.
  field.length = length < 0 || length > 9999 ? -1 : static_cast<int>(length);
  field.decimals = 0;
  if (type == 'N') {
    if (tokens.size() < 4) {
      fault = label + ": Nachkommastellen fehlen";
      return false;
    }
    const long decimals = voq_whole_number(tokens[3]);
    field.decimals = decimals < 0 || decimals > 99 ? -1 : static_cast<int>(decimals);
  }
  return true;
}

}  // namespace

bool batch_layout_fits(const std::vector<dbf_field>& fields, std::string& fault) {
  // More than 17 fields are allowed; those behind the 17th are not compared.
  if (fields.size() < batch_field_count) {
    fault = "nur " + std::to_string(fields.size()) + " Felder, der Buchungssatz braucht 17";
    return false;
  }
  for (int k = 0; k < batch_field_count; ++k) {
    const dbf_field& f = fields[static_cast<std::size_t>(k)];
    if (f.type != batch_field_types[static_cast<std::size_t>(k)]) {
      fault = "Feld " + std::to_string(k + 1) + " (" + f.name + ") ist vom Typ " + std::string(1, f.type) +
              ", der Buchungssatz braucht dort Typ " +
              std::string(1, batch_field_types[static_cast<std::size_t>(k)]);
      return false;
    }
  }
  return true;
}

int read_gsfibu_config(const std::string& name, gsfibu_config& config, std::string& fault) {
  config = gsfibu_config{};
  fault.clear();
  if (!existfile(name)) return config_missing;
  FILE* f = file_open(name, "r", 0);
  if (f == nullptr) {
    fault = "GSFIBU.CNF kann nicht gelesen werden";
    return config_refused;
  }
  // Once the file is open, refusals leave through here so that it gets closed.
  auto refuse = [&](const std::string& why) {
    fault = why;
    file_close(f, 0);
    return config_refused;
  };

  std::string entry;
  // Tells a list ended by "&" from one ended by the end of the file, after which nothing more is
  // read.
  bool more = false;
  // The field list, up to an entry that begins with "&".
  while (read_config_file_entry(f, entry) == 1) {
    if (!entry.empty() && entry[0] == '&') {
      more = true;
      break;
    }
    // Tested before parsing, so a 61st entry is refused for the count even if it is malformed.
    if (config.fields.size() == max_batch_fields)
      return refuse("GSFIBU.CNF: mehr als 60 Felder (Feldeintrag 61 " + entry_label(entry) + ")");
    dbf_field field;
    if (!read_field_entry(entry, static_cast<int>(config.fields.size()) + 1, field, fault))
      return refuse(fault);
    config.fields.push_back(field);
  }
  if (dbf_check_fields(config.fields) != db_ok)
    return refuse("GSFIBU.CNF: Feldliste f\x81r DBASE III nicht zul\x84ssig: " + db_error_detail);
  std::string layout_fault;
  if (!batch_layout_fits(config.fields, layout_fault)) return refuse("GSFIBU.CNF: " + layout_fault);

  // The source text, the account base, an entry not used, the tax keys.
  if (more && read_config_file_entry(f, entry) == 1) {
    if (entry.size() > max_source_text)
      return refuse("GSFIBU.CNF: Herkunftstext l\x84nger als 21 Zeichen " + entry_label(entry));
    config.source_text = entry;
    // A file may end after any of these entries: what was not read keeps its default, and the
    // result is still config_ok.
    if (read_config_file_entry(f, entry) == 1) {
      config.account_base = voq_whole_number(entry);
      if (read_config_file_entry(f, entry) == 1) {
        while (read_config_file_entry(f, entry) == 1) {
          if (!entry.empty() && entry[0] == '&') break;
          if (static_cast<int>(config.tax_keys.size()) == max_tax_keys)
            return refuse("GSFIBU.CNF: mehr als 13 Steuerschl\x81ssel (Steuerschl\x81ssel 14 " +
                          entry_label(entry) + ")");
          config.tax_keys.push_back(voq_whole_number(entry));
        }
      }
    }
  }
  file_close(f, 0);
  return config_ok;
}

std::string tax_key_text(std::string key) {
  // "7" becomes "07", "12" stays, and an empty key becomes a single "0".
  if (key.size() < 2) key.insert(0, "0");
  return key;
}
