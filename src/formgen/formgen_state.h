// The state the form generator keeps between calls, with its start values.
// formgen_editor.h and line_editing.h refer to the members by their usual
// names; reset_formgen_state() puts all of it back at once.
#pragma once

#include <string>

struct FormgenState {
  int y_offset = 0;
  int formgen_ypos = 9;
  int actual_var = 0;
  int last_var = 1;
  int show_vars_in_other_color = 0;
  int max_lines = 19;
  int formgen_attr2 = 0x1E;
  int formgen_longest_line = 1;
  std::string last_deleted_line;
};
extern FormgenState formgen_state;

// The editor's offsets, selection and colours and the last deleted line back
// to their start values.
void reset_formgen_state();
