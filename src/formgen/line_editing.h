// Editing, deleting, inserting and putting back the lines of a form.
#pragma once

#include <string>

#include "formgen/formgen_state.h"

// The line removed last (at most 149 characters); empty when there is
// nothing to put back. Kept when another form is opened.
inline std::string& last_deleted_line = formgen_state.last_deleted_line;

// Edits the marked line in place and moves from line to line. Returns 0.
int edit_line(int x1, int y1, int x2, int y2, int frame_attr, int text_attr, int var_attr, int marker_attr);
// 0 when the line's '&' count is a multiple of 3, -1 after error 215.
int check_form_line(int line);
// 0, or -1 when refused (errors 226, 224, 225).
int delete_line();
int insert_line();
int restore_last_deleted_line();
// The marker 0x10 on the left frame at row y1 + 1 + formgen_ypos; the frame
// character back at the previous row when it differs. `previous_row` counts
// like formgen_ypos, from the first text row. Returns 0.
int show_line_marker(int previous_row, int y1, int x1, int frame_attr, int marker_attr);
// Overwrites the line-editing label on the top frame. Returns 0.
int restore_window_headline(int x1, int x2, int y1, int frame_attr);
