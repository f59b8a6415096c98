// The one-line field editor behind every typed entry.
#pragma once

#include <array>
#include <string>

#include "dialogs/dialogs_state.h"

inline int& global_overwrite = dialogs_state.global_overwrite;  // 1: overwrite mode at the start of an entry
inline int& recursive_call = dialogs_state.recursive_call;      // set while the calculator's own prompt runs
inline int& actual_database = dialogs_state.actual_database;
inline std::array<std::string, 60>& last_input = dialogs_state.last_input;

// The form editor's window, for its line field (field number 3000).
inline int& x_offset = dialogs_state.x_offset;
inline int &formgen_x1 = dialogs_state.formgen_x1, &formgen_y1 = dialogs_state.formgen_y1,
           &formgen_x2 = dialogs_state.formgen_x2, &formgen_y2 = dialogs_state.formgen_y2,
           &formgen_attr1 = dialogs_state.formgen_attr1;

// Result codes of an entry (see input).
constexpr int input_up = -1000, input_down = -2000, input_shift_up = -1001, input_shift_down = -2001,
              input_pgup = -3000, input_pgdn = -4000, input_ctrl_home = -5000, input_ctrl_end = -6000,
              input_f2 = -7000, input_ctrl_f10 = -16000, input_alt_f5 = -17000;

// Value types.
constexpr int type_plain = 0, type_text = 1, type_integer = 2, type_real = 3, type_bool = 4, type_date = 5,
              type_money = 6;

// Edits `text` in place at (row, column) on the screen until a key ends the
// entry; the result tells how (0 Enter, -1 Esc, -1000 up ... minus a mouse code).
int input(int row, int column, int attr, int width, std::string& text, int help, int mode, int capacity,
          int field_number, int value_type, int confirm);
