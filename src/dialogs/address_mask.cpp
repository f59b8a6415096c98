#include "dialogs/address_mask.h"

#include <cstdio>

#include "alerts/alerts.h"
#include "common/file_helpers.h"
#include "common/string_helpers.h"
#include "screen/window_stack.h"
#include "settings/settings.h"
#include "voqdata/mask_format.h"


namespace {

constexpr int missing_error = 1, missing_help = 4550;
constexpr int format_error = 8, format_help = 4556;
constexpr std::size_t kept_name_length = 23;
constexpr std::size_t pattern_size = 25;
constexpr std::size_t extra_text_length = 70;
constexpr std::size_t extra_short_text_size = 20;

std::string line_text(std::string text) {
  kill_control_chars(text);
  return text;
}

// The next line as a number; a missing line reads as 0, as the field list
// of a short file does.
long next_number(FILE* f) {
  std::string line;
  if (read_mask_line(f, line) < 0) return 0;
  return mask_number(line);
}

// Skips the screen text of the mask: everything up to the first '$'.
void skip_screen_text(FILE* f) {
  int c;
  while ((c = std::getc(f)) != EOF) {
    if (c == '$') return;
    if (c == 0x1A) {
      std::fseek(f, 0, SEEK_END);
      return;
    }
  }
}

// Fills the fields (values untouched) and the window of the mask; 0, 1 for
// a window without columns (reported as a missing mask), -1 for a fault.
int read_mask(FILE* f, std::array<mask_field, max_mask_field_table>& fields, int& version, int& count,
              long window[5]) {
  std::string line;
  if (read_mask_line(f, line) < 0) return -1;
  split_mask_header(mask_number(line_text(line)), version, count);
  // The table and input_sequence hold 60 fields; a larger mask is refused
  // rather than read over their ends.
  if (count < 1 || count > max_mask_field_table) return -1;

  mask_field_lines lines;
  for (int i = 0; i < count; ++i) {
    // A file that ends inside the list leaves the rest 0 or empty; the
    // checks below then refuse it.
    read_mask_field_lines(f, version, lines);
    mask_field& field = fields[static_cast<std::size_t>(i)];
    field.name = cut_to_length(line_text(lines.name), kept_name_length);
    if (lines.type == 0 || lines.length == 0 || field.name.size() < 2) return -1;
    // The value member holds 255 bytes.
    if (lines.length < 1 || lines.length > max_field_length) return -1;
    field.x = static_cast<int16_t>(lines.x);
    field.y = static_cast<int16_t>(lines.y);
    field.type = static_cast<uint16_t>(lines.type);
    field.width = static_cast<uint16_t>(lines.width);
    field.length = static_cast<uint8_t>(lines.length);

    field.must = 0;
    field.pattern.clear();
    if (version >= 2) {
      std::string pattern = line_text(lines.pattern);
      if (!pattern.empty()) strupr_german(pattern);
      pattern = cut_to_length(pattern, static_cast<std::size_t>(field.length));
      field.pattern = cut_to_length(pattern, pattern_size - 1);
      const std::string must = line_text(lines.must_line);
      field.must =
          (!must.empty() && (upcase(static_cast<unsigned char>(must[0])) == 'M' || must[0] == '1')) ? 1 : 0;
    }
    if (version >= 3) {
      field.extra_text = cut_to_length(line_text(lines.extra_text), extra_text_length);
      field.extra_short_text = cut_to_length(line_text(lines.extra_short_text), extra_short_text_size - 1);
      field.extra_number = static_cast<uint8_t>(lines.extra_number & 0xFF);
    }
  }

  for (int i = 0; i < 5; ++i) window[i] = next_number(f);
  if (window[0] == 0 && window[2] == 0) return 1;
  if (window[2] < 4 || window[3] < 4 || window[4] < 1) return -1;
  return 0;
}

void read_field_lists(FILE* f, std::array<mask_field, max_mask_field_table>& fields, int count) {
  std::string line;
  skip_screen_text(f);
  read_mask_line(f, line);  // the rest of the "$" line
  for (int i = 0; i < count; ++i)
    input_sequence[static_cast<std::size_t>(i)] = static_cast<uint8_t>(next_number(f) & 0xFF);
  read_mask_line(f, line);  // separator
  for (int i = 0; i < count; ++i)
    fields[static_cast<std::size_t>(i)].second_flag = static_cast<uint8_t>(next_number(f) & 0xFF);
}

}  // namespace

void put_mask_value(mask_field& field, const std::string& value) {
  field.value = cut_to_length(value, mask_field_value_size - 1);
}

void init_record_length() {
  bytes_in_record = 1;
  for (int i = 0; i < max_fields_in_mask && i < max_mask_field_table; ++i)
    bytes_in_record += SMGEN_fields[static_cast<std::size_t>(i)].length;
}

int read_mask_data_and_print_mask(int which, int /*mode*/) {
  new_mask_type = 0;
  // The name table of this program holds the address mask only.
  const std::string name = which == 0 ? adress_mask_data_name : std::string();
  if (name.empty() || !existfile(name)) {
    critical_error(missing_error, missing_help);
    return -1;
  }
  FILE* f = file_open(name, "rt", 0);
  if (f == nullptr) {
    critical_error(missing_error, missing_help);
    return -1;
  }

  // Read into a copy so that a refused mask leaves the table as it was.
  std::array<mask_field, max_mask_field_table> fields = SMGEN_fields;
  int version = 0, count = 0;
  long window[5] = {0, 0, 0, 0, 0};
  const int result = read_mask(f, fields, version, count, window);
  if (result != 0) {
    file_close(f, 3);
    if (result > 0)
      critical_error(missing_error, missing_help);
    else
      critical_error(format_error, format_help);
    return -1;
  }
  read_field_lists(f, fields, count);
  file_close(f, 3);

  SMGEN_fields = fields;
  max_fields_in_mask = count;
  new_mask_type = version;
  mask_x1 = static_cast<uint8_t>(window[0]);
  mask_y1 = static_cast<uint8_t>(window[1]);
  mask_x2 = static_cast<uint8_t>(window[2]);
  mask_y2 = static_cast<uint8_t>(window[3]);
  mask_type = static_cast<int16_t>(window[4]);
  init_record_length();
  return version;
}
