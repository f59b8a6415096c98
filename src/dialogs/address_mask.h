// OLBRIX's reader of VOQ's address mask: the field table whose values the
// test print fills and the print engine puts on the form.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// One field of the mask last read. Texts keep the sizes of the table's
// members (room for the terminating NUL counted), so a value holds at most
// 254 characters.
struct mask_field {
  std::string name;              // at most 24 characters (the reader keeps 23)
  std::string value;             // at most 254 characters
  std::string pattern;           // at most 24 characters, version 2
  std::string extra_text;        // at most 70 characters, version 3
  std::string extra_short_text;  // at most 19 characters, version 3
  uint8_t extra_number = 0;      // version 3
  uint8_t must = 0;
  uint16_t width = 0;
  uint16_t type = 0;
  int16_t x = 0;
  int16_t y = 0;
  uint8_t second_flag = 0;
  uint8_t length = 0;
};

constexpr int max_mask_field_table = 60;
constexpr std::size_t mask_field_name_size = 25;
constexpr std::size_t mask_field_value_size = 255;

extern std::array<mask_field, max_mask_field_table> SMGEN_fields;
extern int max_fields_in_mask;
extern int new_mask_type;
// mask_x1, mask_y1 and mask_x2 live in screen/window_stack.h (the mouse layer
// shares them); the bottom row only the mask reader needs.
extern int mask_y2;
extern int mask_type;
extern std::array<uint8_t, max_mask_field_table> input_sequence;
extern long bytes_in_record;

// Reads the mask named by entry `which` of the mask name table (entry 0, the
// only one, is adress_mask_data_name) into SMGEN_fields without showing it
// (mode 100, the only mode there is). The values stay as they were.
// Returns the mask version 0 to 3, or -1 after critical error 1 (help 4550:
// file missing, or a window without left and right column) or 8 (help 4556:
// any other fault of the format, more than 60 fields or a field longer than
// 255 bytes included).
int read_mask_data_and_print_mask(int which, int mode);

// bytes_in_record = the field lengths of the mask plus the record end mark.
void init_record_length();

// Sets `value` into the field's value, cut to what the member holds.
void put_mask_value(mask_field& field, const std::string& value);
