// The VOQ mask file (.MSK): its field types, limits and line structure,
// shared by the readers of the programs.
#pragma once

#include <cstdio>
#include <string>

// Field type codes of a mask.
enum voq_field_type : int {
  field_text = 1,
  field_whole_number = 2,
  field_decimal = 3,
  field_yes_no = 4,
  field_date = 5,
  field_money = 6,
  field_text_block = 7,
};

// The tables the readers have: fields per mask, bytes per field value,
// bytes per record (the record end mark included).
constexpr int max_mask_fields = 60;
constexpr int max_field_length = 255;
constexpr int max_record_bytes = 2004;

// The last byte of every valid record of a database file.
constexpr unsigned char record_end_mark = 0xDB;

// Reads one line as DOS text mode does: CR LF or LF ends it and is removed,
// Ctrl-Z (0x1A) ends the file. Lines are read whole, whatever their length.
// 1, or -1 at the end of the file with `line` empty.
int read_mask_line(FILE* f, std::string& line);

// A number line as the C library's atol reads it: blanks, sign, digits;
// 0 when there is none; clamped to the range of long.
long mask_number(const std::string& line);

// The header value holds the field count raised by the version offset:
// above 2000 version 3, above 1000 version 2, above 100 version 1.
void split_mask_header(long value, int& version, int& count);

// Lines that follow the five number lines of each field, by version:
// none; the default value; + pattern and must flag; + extra text, extra
// short text and extra number.
int version_lines_per_field(int version);

// One field of a mask as it stands in the file.
struct mask_field_lines {
  std::string name;  // the line, its line end removed
  long x = 0, y = 0, type = 0, width = 0, length = 0;
  std::string default_value;                 // version 1 and higher
  std::string pattern, must_line;            // version 2 and higher
  std::string extra_text, extra_short_text;  // version 3
  long extra_number = 0;                     // version 3
};

// Reads the lines of one field. 0, or -1 when the file ends inside them.
int read_mask_field_lines(FILE* f, int version, mask_field_lines& field);
