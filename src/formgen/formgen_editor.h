// The form editor: the working screen of OLBRIX. A framed window shows the
// form in memory (printing/form_files.h) as a scrolling page with a line
// marker on the left frame and a selected variable; function keys, a pop-up
// menu and the mouse start the operations on variables and lines.
#pragma once

#include "formgen/formgen_state.h"

// The editor's state, reset when the editor starts (see formgen_editor). The
// first shown column (`x_offset`) and the window geometry copies
// (`formgen_x1`...`formgen_attr1`) live with the field editor
// (dialogs/field_input.h), which scrolls the page while a line is edited.
inline int& y_offset = formgen_state.y_offset;  // first shown form line
// The line marker's row from the first text row; the marked line is y_offset + formgen_ypos.
inline int& formgen_ypos = formgen_state.formgen_ypos;
inline int& actual_var = formgen_state.actual_var;  // index in fvars of the selected variable
inline int& last_var = formgen_state.last_var;      // the variable selected before
// 1: variables drawn in their own colour; kept between runs.
inline int& show_vars_in_other_color = formgen_state.show_vars_in_other_color;
inline int& max_lines = formgen_state.max_lines;          // visible form lines (19)
inline int& formgen_attr2 = formgen_state.formgen_attr2;  // variable colour
// The longest line of the form as read (at least 1); bounds horizontal scrolling.
inline int& formgen_longest_line = formgen_state.formgen_longest_line;

// The attributes of the editor (colour or monochrome by color_on).
int formgen_frame_attr();      // frame, headline, line marker: 0x1F / 0x0E
int formgen_text_attr();       // form text: 0x17 / 0x07
int formgen_var_attr();        // variables in their own colour: 0x1E / 0x0E
int formgen_selection_attr();  // the selected variable: 0x20 / 0x70
int formgen_edit_marker_attr(); // the line marker while a line is edited: 0x1C / 0x0E

// Open flag 1: an existing form (the name in use_which_formgen_file, else
// chosen in the file box); 0: a new form of 60 empty lines under the name in
// use_which_formgen_file. 0 when the editor ran and was left, -1 when no form
// could be opened.
int formgen_editor(int open_flag);
