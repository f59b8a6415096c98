// TUNDEX's reader of a mask file: the field list, nothing of the screen.
#pragma once

#include <string>
#include <vector>

// One entry of the field list.
struct voq_field {
  std::string name;  // at most 20 characters
  int x = 0, y = 0;
  int type = 0;
  int width = 0;
  int length = 0;  // bytes in a record, 1 to 255
};

struct voq_mask {
  int version = 0;
  std::vector<voq_field> fields;
  int record_length = 0;  // the field lengths plus the record end mark
};

constexpr int voq_field_name_length = 20;

enum mask_result : int {
  mask_ok = 0,
  mask_cannot_open = -1,      // the file cannot be opened for reading
  mask_bad_header = -2,       // no field count of at least 1
  mask_too_many_fields = -3,  // more than 60 fields
  mask_file_ends = -4,        // the file ends inside the field list
  mask_bad_length = -5,       // a field length outside 1..255
  mask_record_too_long = -6,  // a record longer than 2004 bytes
};

// Reads the header and the fields of the mask file; the lines after the
// field list are not needed. `bad_field` is the 0-based field a refusal is
// about (-1 when none); the fields read up to it, that one included, are in
// `mask.fields` for the message. Names are cut to 20 characters.
int read_mask_fields(const std::string& name, voq_mask& mask, int& bad_field);
