// OLBRIX's reader of VOQ's address mask: the field table whose values the
// test print fills and the print engine puts on the form.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "dialogs/dialogs_state.h"

constexpr std::size_t mask_field_name_size = 25;
constexpr std::size_t mask_field_value_size = 255;

inline std::array<mask_field, max_mask_field_table>& SMGEN_fields = dialogs_state.SMGEN_fields;
inline int& max_fields_in_mask = dialogs_state.max_fields_in_mask;
inline int& new_mask_type = dialogs_state.new_mask_type;
// mask_x1, mask_y1 and mask_x2 live in screen/window_stack.h (the mouse layer
// shares them); the bottom row only the mask reader needs.
inline int& mask_y2 = dialogs_state.mask_y2;
inline int& mask_type = dialogs_state.mask_type;
inline std::array<uint8_t, max_mask_field_table>& input_sequence = dialogs_state.input_sequence;
inline long& bytes_in_record = dialogs_state.bytes_in_record;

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
