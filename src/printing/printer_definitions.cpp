/*
 * Turns the text entries of a printer definition into a description of the printer and a table of
 * code bytes. Entries are recognised by a word they contain and read strictly in sequence, so each
 * reader depends on where the one before it left the file and `entry`. read_printer_codes opens
 * the installed definition itself and lets get_printer_font carry it over the header;
 * read_printer_definition works on a file the caller has opened and read up to the name. Both
 * header readers overwrite the shared convert_chars and driver_language, so a caller that only
 * looks at a definition must save and restore what it still needs.
 */
#include "printing/printer_definitions.h"

#include <cctype>
#include <climits>

#include "alerts/alerts.h"
#include "common/config_entries.h"
#include "common/file_helpers.h"
#include "common/string_helpers.h"
#include "settings/settings.h"

namespace {

constexpr std::size_t max_name = 19;
constexpr std::size_t max_version = 4;
constexpr std::size_t max_description = 79;
constexpr int missing_error = 29;

bool mentions(const std::string& text, const char* what) { return text.find(what) != std::string::npos; }

// The items of a text split at `separator` the way strtok splits: runs of
// separators count as one, and empty items do not exist.
std::vector<std::string> split_items(const std::string& text, char separator) {
  std::vector<std::string> items;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == separator) ++i;
    // Separators at the end of the text lead here; without the break an empty item would be added.
    if (i >= text.size()) break;
    std::size_t j = text.find(separator, i);
    if (j == std::string::npos) j = text.size();
    items.push_back(text.substr(i, j - i));
    i = j;
  }
  return items;
}

// Blanks around the item stay, and text after a further separator is dropped: "Name: A:B" gives "
// A".
std::string second_item(const std::string& text, char separator) {
  const auto items = split_items(text, separator);
  return items.size() > 1 ? items[1] : std::string();
}

// The C library's atoi: blanks, a sign, digits; 0 when there are none.
int leading_integer(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    if (value < INT_MAX) value = value * 10 + (text[i] - '0');
  if (value > INT_MAX) value = INT_MAX;
  return static_cast<int>(negative ? -value : value);
}

// "Font: 3" splits into "Font" and " 3", and leading_integer skips the blank; an entry without a
// value gives mode 0.
int font_value(const std::string& entry) { return leading_integer(second_item(entry, ':')); }

bool names_language(const std::string& entry) { return mentions(entry, "Sprache:"); }

printer_language language_value(const std::string& entry) {
  return printer_language_named(second_item(entry, ':'));
}

// Reads entries until one contains `what`, noting a language entry on the
// way; false at the end of the file.
bool read_until(FILE* f, std::string& entry, const char* what) {
  while (read_config_file_entry(f, entry) == 1) {
    // Noted before the test for `what`, so a language is found wherever it stands among the
    // entries passed over.
    if (names_language(entry)) driver_language = language_value(entry);
    if (mentions(entry, what)) return true;
  }
  return false;
}

}  // namespace

printer_language printer_language_named(const std::string& value) {
  const std::size_t first = value.find_first_not_of(" \t");
  // A blank value must leave here, since substr would throw for a start of npos.
  if (first == std::string::npos) return printer_language::escp;
  std::string name = value.substr(first, value.find_last_not_of(" \t") + 1 - first);
  // The cast keeps characters above 127 from reaching tolower as negative values, which it does
  // not allow.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (name == "pcl") return printer_language::pcl;
  if (name == "text") return printer_language::text;
  return printer_language::escp;
}

// Every field is reset first, so an entry missing from this file cannot keep the value of the
// printer read before. The entry passed in is examined before the next one is read, and the loop
// ends at an entry with "&" or at the end of the file.
int read_printer_definition(FILE* f, std::string& entry, int keep) {
  printer_definition.name.clear();
  printer_definition.version.clear();
  printer_definition.conversion = 0;
  printer_definition.language = printer_language::escp;
  driver_language = printer_language::escp;
  printer_definition.models.assign(max_printer_models, std::string());

  for (;;) {
    if (mentions(entry, "Name:")) {
      printer_definition.name = cut_to_length(second_item(entry, ':'), max_name);
    } else if (mentions(entry, "Version:")) {
      printer_definition.version = cut_to_length(second_item(entry, ':'), max_version);
    } else if (mentions(entry, "Druckermodelle:")) {
      // Cut at the first colon only, unlike second_item, so a model name may itself contain a
      // colon.
      const std::string list = entry.substr(entry.find(':') + 1);
      const auto items = split_items(list, ',');
      for (std::size_t i = 0; i < items.size() && i < printer_definition.models.size(); ++i)
        printer_definition.models[i] = cut_to_length(items[i], printer_model_size - 1);
    } else if (mentions(entry, "Font:")) {
      convert_chars = font_value(entry);
      printer_definition.conversion = convert_chars;
    } else if (names_language(entry)) {
      driver_language = printer_definition.language = language_value(entry);
    } else if (mentions(entry, "&")) {
      break;
    }
    if (read_config_file_entry(f, entry) != 1) break;
  }

  // split_items yields no empty items, so the models fill the slots without gaps and the first
  // empty slot ends the count.
  int count = 0;
  while (count < max_printer_models && !printer_definition.models[static_cast<std::size_t>(count)].empty())
    ++count;
  // The count was taken before, so it is still right when the list is released.
  if (keep == 0) printer_definition.models.clear();
  return count;
}

// The font entry must come before the "&" entry, as the two searches run one after the other; the
// language may stand on either side of the font.
int get_printer_font(FILE* f, std::string& entry) {
  driver_language = printer_language::escp;
  if (!read_until(f, entry, "Font:")) return -1;
  convert_chars = font_value(entry);
  if (!read_until(f, entry, "&")) return -1;
  // The two free-text entries, then the first code line.
  for (int i = 0; i < 3; ++i)
    if (read_config_file_entry(f, entry) != 1) return -1;
  return 0;
}

int read_printer_codes(printer_code_table& codes) {
  // Cleared before anything can fail, so after -1 the table holds no codes of an earlier printer.
  for (auto& code : codes) code.clear();
  if (!existfile(font_file)) {
    critical_error(missing_error, -1);
    return -1;
  }
  FILE* f = file_open(font_file, "r", 0);
  if (f == nullptr) {
    critical_error(missing_error, -1);
    return -1;
  }
  std::string entry;
  std::size_t n = 0;
  // Code lines beyond the table's 31 are not read.
  while (n < codes.size() && read_config_file_entry(f, entry) == 1) {
    // On success `entry` now holds the first code line, which is stored in this same pass.
    if (mentions(entry, "Name:")) get_printer_font(f, entry);
    // An entry of fewer than two characters ends the table, and so does the empty one
    // get_printer_font leaves at the end of the file.
    if (entry.size() < 2) break;
    std::string& code = codes[n++];
    for (const std::string& item : split_items(entry, ' ')) {
      // Only the low eight bits count: 283 becomes 27, and 256 becomes 0 and ends the code like an
      // item that is no number. "27 69 0 5" stores the two bytes 27 and 69.
      const auto byte = static_cast<unsigned char>(leading_integer(item) & 0xFF);
      // A 0 byte ends the code, and a code holds at most 119 bytes.
      if (byte == 0 || code.size() >= printer_code_size - 1) break;
      code += static_cast<char>(byte);
    }
  }
  file_close(f, 3);
  return 0;
}

// `description` is emptied before `line` is copied, so the two must not be the same string.
// "FONT;;Courier;x" gives "Courier".
bool printer_font_description(const std::string& line, std::string& description) {
  description.clear();
  std::string text = line;
  kill_control_chars(text);
  if (!mentions(text, "FONT")) return false;
  const auto items = split_items(text, ';');
  if (items.size() < 2) return false;
  description = cut_to_length(items[1], max_description);
  return true;
}
