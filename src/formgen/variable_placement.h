// Placing, moving, deleting and looking up the variables of a form.
#pragma once

#include <string>

// 1 when a variable was placed, 0 when the placement was cancelled, -1 when
// the name input or the list was cancelled.
int create_var(int x1, int y1, int x2, int y2);
// 1 when the selected variable was moved, 0 otherwise.
int move_var(int x1, int y1, int x2, int y2);
// Lets the marker "&&" name "&" float over the page until Enter fixes it:
// 1 when placed, -1 when cancelled. With move_flag the selected variable's
// old marker is blanked.
int position_selected_var(const std::string& name, int prompt_attr, int marker_attr, int x1, int y1, int x2, int y2,
                          int move_flag);
// 1 when the selected variable was deleted, 0 when the user declined.
int delete_var();
// The catalogue's meaning of the selected variable in a window. Returns 0.
int show_var_info();
