// Drawing the form editor's window: the page, the selected variable, the
// geometry the other operations are handed.
#pragma once

// Copies the geometry and the text and variable attributes for the field
// editor (formgen_x1 ... formgen_attr1) and formgen_attr2. Returns 0.
int init_gobal_vars(int attr1, int attr2, int x1, int y1, int x2, int y2);
// Redraws the window interior: form lines from y_offset on, from column
// x_offset, variables in attr2 when show_vars_in_other_color is set. First
// brings the selected variable into the shown lines when it lies outside.
int restore_formgen_window(int attr1, int attr2, int x1, int y1, int x2, int y2);
// Draws the selected variable in the selection attribute and the previous one
// (index `previous`) normal again. Returns 0.
int show_var_marker(int previous, int x1, int y1, int x2, int y2, int attr1, int attr2, int selection_attr);
