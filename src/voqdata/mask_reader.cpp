/*
 * Builds the field list of a mask and adds up its record length, stopping at the first field that
 * breaks a limit. Once the file is open, each return goes through done, which closes it.
 */
#include "voqdata/mask_reader.h"

#include "common/file_helpers.h"
#include "voqdata/mask_format.h"

#include <climits>

namespace {

int clamp_to_int(long v) { return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : static_cast<int>(v)); }

}  // namespace

int read_mask_fields(const std::string& name, voq_mask& mask, int& bad_field) {
  mask = voq_mask{};
  bad_field = -1;
  FILE* f = file_open(name, "rt", 0);
  if (f == nullptr) return mask_cannot_open;

  auto done = [&](int result) {
    file_close(f, 0);
    return result;
  };

  std::string line;
  if (read_mask_line(f, line) < 0) return done(mask_bad_header);
  int count = 0;
  split_mask_header(mask_number(line), mask.version, count);
  if (count < 1) return done(mask_bad_header);
  if (count > max_mask_fields) return done(mask_too_many_fields);

  // Starts at 1 for the end mark: lengths 20, 8 and 10 give 39.
  mask.record_length = 1;
  mask_field_lines lines;
  for (int i = 0; i < count; ++i) {
    bad_field = i;
    if (read_mask_field_lines(f, mask.version, lines) < 0) return done(mask_file_ends);
    voq_field field;
    field.name = lines.name.substr(0, voq_field_name_length);
    field.x = clamp_to_int(lines.x);
    field.y = clamp_to_int(lines.y);
    field.type = clamp_to_int(lines.type);
    field.width = clamp_to_int(lines.width);
    field.length = clamp_to_int(lines.length);
    // Appended before the length checks so that a refused field can be shown; when the file ends
    // inside a field, that one is not in the list.
    mask.fields.push_back(field);
    if (lines.length < 1 || lines.length > max_field_length) return done(mask_bad_length);
    mask.record_length += field.length;
    if (mask.record_length > max_record_bytes) return done(mask_record_too_long);
  }
  bad_field = -1;
  return done(mask_ok);
}
