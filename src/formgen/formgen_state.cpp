// Everything the form generator keeps while the program runs, defined in one
// place so that tests can put it back at once.
#include "formgen/formgen_editor.h"
#include "formgen/formgen_state.h"
#include "formgen/line_editing.h"

int y_offset = 0;
int formgen_ypos = 9;
int actual_var = 0;
int last_var = 1;
int show_vars_in_other_color = 0;
int max_lines = 19;
int formgen_attr2 = 0x1E;
int formgen_longest_line = 1;
std::string last_deleted_line;

void reset_formgen_state() {
  y_offset = 0;
  formgen_ypos = 9;
  actual_var = 0;
  last_var = 1;
  show_vars_in_other_color = 0;
  max_lines = 19;
  formgen_attr2 = 0x1E;
  formgen_longest_line = 1;
  last_deleted_line.clear();
}
