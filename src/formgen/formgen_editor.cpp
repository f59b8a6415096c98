/*
 * Runs a modal, full-screen editor for a text form held in memory: it opens or creates the form,
 * draws the window and loops until the run's leave flag is set. Each pass repaints the page if
 * asked, places the scroll markers, waits for one event and dispatches the resulting key; a click
 * is either translated into a key or handled on the spot. The handlers share the page offsets,
 * marker row and selection index as globals and ask for a repaint through the redraw flag, which
 * the next pass honours. The form and variable blocks must be reserved before the text is read,
 * and they are released when the loop ends, when the saved screen and mouse settings are also put
 * back.
 */
#include "formgen/formgen_editor.h"

#include <algorithm>
#include <string>

#include "alerts/alerts.h"
#include "alerts/help.h"
#include "common/file_helpers.h"
#include "dialogs/field_input.h"
#include "dialogs/file_select.h"
#include "dialogs/popup_prompts.h"
#include "dialogs/pulldown.h"
#include "dialogs/question_box.h"
#include "dialogs/selection_list.h"
#include "dialogs/unsaved_work.h"
#include "editor/edit_file.h"
#include "formgen/form_window.h"
#include "formgen/line_editing.h"
#include "formgen/test_print.h"
#include "formgen/variable_placement.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "printing/form_files.h"
#include "printing/printer_selection.h"
#include "screen/keyboard.h"
#include "screen/modal_input.h"
#include "screen/mouse.h"
#include "screen/text_screen.h"
#include "screen/window_stack.h"
#include "settings/settings.h"
#include "texts/messages.h"

int formgen_frame_attr() { return color_on ? 0x1F : 0x0E; }
int formgen_text_attr() { return color_on ? 0x17 : 0x07; }
int formgen_var_attr() { return color_on ? 0x1E : 0x0E; }
int formgen_selection_attr() { return color_on ? 0x20 : 0x70; }
int formgen_edit_marker_attr() { return color_on ? 0x1C : 0x0E; }

namespace {


constexpr int wrong_name_error = 219, missing_form_error = 223, not_available_error = 13;

// The window of one run of the editor.
struct Geometry {
  // These are the frame's own cells; text lies strictly inside. With y1 = 1 and y2 = 21 the text
  // rows are 2 to 20, which gives the 19 visible lines.
  int x1, y1, x2, y2;
};

// Handed by reference through the handlers. A handler sets redraw or leave and returns; the loop
// in formgen_editor acts on them, so several changes within one key cost a single repaint.
struct EditorRun {
  Geometry g{};
  std::string name;
  bool redraw = true;
  // Both positions stay -1 until draw_scroll_markers has run; the loop calls it before each wait,
  // so clicks are compared with the markers as they stand on the screen.
  int vertical_marker_row = -1;      // screen row of the vertical scroll marker
  int horizontal_marker_column = -1;  // screen column of the horizontal one
  bool leave = false;
};

void refuse_not_available() { critical_error(not_available_error, -1); }

// The form as F2 writes it.
std::string form_text() {
  std::string text;
  // Bounded by the line count and by the buffer size, because the buffer can hold more lines than
  // the form uses. The lines "ab" and "" give "ab\r\n\r\n".
  for (int i = 0; i < formgen_lines && i < static_cast<int>(form.size()); ++i)
    text += form[static_cast<std::size_t>(i)] + "\r\n";
  return text;
}

int longest_form_line() {
  std::size_t longest = 1;
  for (int i = 0; i < formgen_lines && i < static_cast<int>(form.size()); ++i)
    longest = std::max(longest, form[static_cast<std::size_t>(i)].size());
  return static_cast<int>(longest);
}

bool has_text(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// Lets the user pick an existing form; false when the selection was cancelled.
bool choose_form(std::string& name) {
  std::string pattern = std::string(formgen_directory) + "*.FGN";
  // A name handed in skips the file box if the file exists. If it is missing, the error is shown
  // and the name becomes the box's pattern; a name with "*" goes to the box without an error.
  if (!use_which_formgen_file.empty()) {
    name = form_file_name(use_which_formgen_file);
    if (existfile(name)) return true;
    if (!has_text(name, "*")) critical_error(missing_form_error, -1);
    pattern = name;
  }
  for (;;) {
    // The pattern is put back on each round, since name holds the refused choice after a wrong
    // extension or a missing file.
    name = pattern;
    if (select_file(name, 149, 292, file_function_color, -1) == -1) return false;
    if (!has_form_extension(name)) {
      critical_error(wrong_name_error, -1);
      continue;
    }
    name = form_file_name(name);
    if (!existfile(name)) {
      critical_error(missing_form_error, -1);
      continue;
    }
    return true;
  }
}

void release_form_memory_blocks() {
  free_memory_for_formgen_vars();
  free_memory_for_formgen_file();
}

// The vertical bar stands on the right frame (arrows on the first and last
// text row), the horizontal one on the bottom frame (arrows one cell right of
// the left corner and three left of the right one), where
// check_mouse_scroll_click looks for them; both are drawn for keyboard users
// too, as position gauges.
void draw_scroll_bars(const Geometry& g) {
  show_scrollbars(g.x2 + 1, g.y1, g.y2);
  show_horizontal_scrollbars(g.y2 + 1, g.x1 + 1, g.x2);
}

void draw_scroll_markers(EditorRun& run) {
  const Geometry& g = run.g;
  // A form without lines is passed as length 1, so the range is never zero. Offset 0 puts the
  // marker on row y1 + 2, just below the arrow on the first text row.
  const int offset = show_marker(g.x2 + 1, g.y1, g.y2, y_offset, std::max(1, formgen_lines));
  run.vertical_marker_row = g.y1 + 2 + offset;
  const int position = std::min(x_offset, std::max(0, formgen_longest_line));
  const int h = show_horizontal_marker(g.y2 + 1, g.x1 + 1, g.x2, position, std::max(1, formgen_longest_line));
  run.horizontal_marker_column = horizontal_marker_column(g.x1 + 1, h);
}

void show_legend() { show_menue_line(22, 542, 543, -1); }

// Passing the current row as the previous one makes show_line_marker draw the marker alone,
// without painting a frame cell over an old row.
void draw_frame_marker(const Geometry& g, int attr) { show_line_marker(formgen_ypos, g.y1, g.x1, formgen_frame_attr(), attr); }

// The two variables the selection moved between, drawn again.
void mark_selection(const Geometry& g) {
  // Relies on last_var having been set to the old index before actual_var changed; otherwise the
  // old variable would keep the selection colour.
  show_var_marker(last_var, g.x1, g.y1, g.x2, g.y2, formgen_text_attr(), formgen_var_attr(), formgen_selection_attr());
}

// Null when the form has no variables or the index is out of range. The index is checked against
// both vars and the vector's size, as deleting variables or lines can leave it behind.
const fvar* selected_var() {
  if (vars <= 0 || actual_var < 0 || actual_var >= vars || actual_var >= static_cast<int>(fvars.size())) return nullptr;
  return &fvars[static_cast<std::size_t>(actual_var)];
}

// The column rules of Tab for the selected variable; true when x_offset changed.
bool keep_selected_columns_shown(const Geometry& g, bool right_edge_first) {
  // The rule that runs last wins. Tab ends with the right edge, so the end of the variable
  // decides; Shift+Tab ends with the left edge, so a variable's start is not left of the page.
  const fvar* v = selected_var();
  if (!v) return false;
  const int before = x_offset;
  const int length = static_cast<int>(v->name.size());
  auto left_rule = [&] {
    if (v->x < x_offset) x_offset = v->x;
  };
  auto right_rule = [&] {
    // Example with x1 = 3 and x2 = 79: a name of 6 characters at column 80 gives 89 > 77, so
    // x_offset becomes 91 - 75 = 16.
    if (v->x + length + 3 > g.x2 - 2) x_offset = v->x + length + 5 - (g.x2 - g.x1 - 1);
  };
  if (right_edge_first) {
    right_rule();
    left_rule();
  } else {
    left_rule();
    right_rule();
  }
  x_offset = std::max(0, x_offset);
  return x_offset != before;
}

void next_var(EditorRun& run) {
  if (actual_var >= vars - 1) return;
  last_var = actual_var;
  ++actual_var;
  const fvar* v = selected_var();
  bool changed = false;
  if (v && v->y > y_offset + max_lines - 1) {
    y_offset = v->y - max_lines + 1;
    changed = true;
  }
  // The call stands left of the || so that it runs even when the vertical offset has already
  // changed; the other way round, short-circuiting would skip the column adjustment.
  changed = keep_selected_columns_shown(run.g, false) || changed;
  if (changed) run.redraw = true;
  else mark_selection(run.g);
}

void previous_var(EditorRun& run) {
  if (actual_var <= 0) return;
  last_var = actual_var;
  --actual_var;
  const fvar* v = selected_var();
  bool changed = false;
  if (v && v->y < y_offset) {
    y_offset = v->y;
    changed = true;
  }
  changed = keep_selected_columns_shown(run.g, true) || changed;
  if (changed) run.redraw = true;
  else mark_selection(run.g);
}

void edit_lines(EditorRun& run) {
  const Geometry& g = run.g;
  // The separate variable colour is off for the whole of edit_line, which repaints the page itself
  // whenever it scrolls or the marker moves. The setting is put back before the main loop's next
  // repaint.
  const int remembered = show_vars_in_other_color;
  if (remembered) {
    show_vars_in_other_color = 0;
    restore_formgen_window(formgen_text_attr(), formgen_var_attr(), g.x1, g.y1, g.x2, g.y2);
  }
  edit_line(g.x1, g.y1, g.x2, g.y2, formgen_frame_attr(), formgen_text_attr(), formgen_var_attr(),
            formgen_edit_marker_attr());
  show_vars_in_other_color = remembered;
  // Typing may have moved, added or removed variables, so the list is rebuilt from the text before
  // anything uses the selection again.
  read_fvars_again();
  restore_window_headline(g.x1, g.x2, g.y1, formgen_frame_attr());
  show_legend();
  draw_frame_marker(g, formgen_frame_attr());
  run.redraw = true;
}

// The pop-up menu of the editor; its choice becomes the next key.
int select_form_option() {
  // Menu entries map to the keys dispatch_form_key already handles, so each operation has one
  // implementation. An unexpected entry shows an error and gives 0, which the caller ignores.
  switch (popup(7, 40, 5, 0)) {
    case -1: return key_esc;
    case 0: return key_f5;
    case 1: return key_f3;
    case 2: return key_f4;
    case 3: return key_f8;
    case 4: return key_f9;
    case 5: return key_f7;
    case 6: return key_ctrl_z;
    case 7: return key_ctrl_y;
    case 8: return key_ctrl_r;
    case 9: return key_ctrl_f7;
    case 10: return key_f2;
    default: refuse_not_available(); return 0;
  }
}

// Keys the editor does not handle itself only close a pop-up's Esc.
void dispatch_form_key(EditorRun& run, int key, bool from_menu) {
  const Geometry& g = run.g;
  switch (key) {
    case key_tab: next_var(run); break;
    case key_shift_tab: previous_var(run); break;
    case key_up:
      if (y_offset > 0) {
        --y_offset;
        run.redraw = true;
      }
      break;
    case key_down:
      if (y_offset < formgen_lines - 1) {
        ++y_offset;
        run.redraw = true;
      }
      break;
    case key_pgup:
      if (y_offset > 0) {
        // Stops at the top instead of going negative: with 19 visible lines, offset 25 becomes 6
        // and offset 10 becomes 0.
        y_offset = y_offset > max_lines ? y_offset - max_lines : 0;
        run.redraw = true;
      }
      break;
    case key_pgdn:
      // With 60 lines and 19 visible, paging goes 0, 19, 38, 57 and then stops, as 57 is above the
      // limit of 43. From 41 to 43 a full page no longer fits, so it jumps to the last line, 59.
      if (y_offset <= formgen_lines - (max_lines - 2)) {
        y_offset = formgen_lines - max_lines > y_offset ? y_offset + max_lines : formgen_lines - 1;
        run.redraw = true;
      }
      break;
    case key_left:
      if (x_offset > 0) {
        --x_offset;
        run.redraw = true;
      }
      break;
    case key_right:
      // With x1 = 3, x2 = 79 and a longest line of 100, scrolling stops at offset 28. For short
      // lines the limit is negative and the page does not move.
      if (x_offset < formgen_longest_line - g.x2 - g.x1 + 10) {
        ++x_offset;
        run.redraw = true;
      }
      break;
    case key_home:
    case key_ctrl_home:
      y_offset = 0;
      x_offset = 0;
      actual_var = 0;
      run.redraw = true;
      break;
    case key_end:
    case key_ctrl_end:
      y_offset = std::max(0, formgen_lines - 1);
      x_offset = 0;
      run.redraw = true;
      break;
    case key_shift_down:
      // The marker moves while the page stands still. With y2 = 21 it stops at 18, which is screen
      // row 20, the last text row. formgen_ypos must change before show_line_marker runs, because
      // that function reads the new row from it and repaints the old one.
      if (formgen_ypos < g.y2 - 3) {
        const int previous = formgen_ypos++;
        show_line_marker(previous, g.y1, g.x1, formgen_frame_attr(), formgen_frame_attr());
      } else if (make_bell) {
        bell(1);
      }
      break;
    case key_shift_up:
      if (formgen_ypos >= g.y1) {
        const int previous = formgen_ypos--;
        show_line_marker(previous, g.y1, g.x1, formgen_frame_attr(), formgen_frame_attr());
      } else if (make_bell) {
        bell(1);
      }
      break;
    case key_f1:
    case key_ctrl_f1: give_help2(5202); break;
    case key_f2:
      // A form that cannot be written keeps the editor open with every change;
      // the error has been shown.
      if (save_formgen_file(run.name) == 0) run.leave = true;
      break;
    case key_f3:
      show_var_info();
      show_legend();
      break;
    case key_f4:
      if (create_var(g.x1, g.y1, g.x2, g.y2) == 1) run.redraw = true;
      show_legend();
      break;
    case key_f5:
      show_vars_in_other_color = !show_vars_in_other_color;
      run.redraw = true;
      break;
    case key_f6:
      move_var(g.x1, g.y1, g.x2, g.y2);
      show_legend();
      run.redraw = true;
      break;
    case key_f7: edit_lines(run); break;
    case key_f8:
      if (delete_var() == 1) run.redraw = true;
      show_legend();
      break;
    case key_f9:
      test_print();
      show_legend();
      break;
    case key_ctrl_f9:
      select_printer_option();
      show_legend();
      break;
    case key_ctrl_f7:
      edit_test_data();
      show_legend();
      break;
    case key_f10: {
      // Both 0 and Esc mean that nothing was chosen, so the question about leaving does not appear
      // when the menu is merely closed.
      const int chosen = select_form_option();
      if (chosen != 0 && chosen != key_esc) dispatch_form_key(run, chosen, true);
      break;
    }
    case key_ctrl_y:
      if (delete_line() == 0) run.redraw = true;
      // Lines below the marked one have shifted, so the stored line numbers of their variables are
      // stale until the list is read again. The same holds for inserting and restoring a line.
      read_fvars_again();
      break;
    case key_ctrl_z:
      if (insert_line() == 0) run.redraw = true;
      read_fvars_again();
      break;
    case key_ctrl_r:
    case key_alt_r:
      if (restore_last_deleted_line() == 0) run.redraw = true;
      read_fvars_again();
      break;
    case key_alt_x: hot_key(key, 1); break;
    case key_esc:
      if (from_menu) break;
      if (ask_really2(134, 260, 0, -1) == 1) run.leave = true;
      break;
    default: break;
  }
}

// A left click inside the window: on the line marker it edits the line, on a
// variable marker (from its first '&' to two columns after its last) it
// selects the variable and shows its meaning.
void click_in_window(EditorRun& run, int line, int column) {
  const Geometry& g = run.g;
  if (column == g.x1 && line == g.y1 + 1 + formgen_ypos) {
    dispatch_form_key(run, key_f7, false);
    return;
  }
  if (column <= g.x1 || column >= g.x2 || line <= g.y1 || line >= g.y2) return;
  const int form_line = y_offset + line - g.y1 - 1;
  const int form_column = x_offset + column - g.x1 - 1;
  for (int i = 0; i < vars && i < static_cast<int>(fvars.size()); ++i) {
    const fvar& v = fvars[static_cast<std::size_t>(i)];
    // The three '&' around the name make the marker name length + 3 wide. A 4-character name at
    // column 10 ends at 16, and clicks on columns 10 to 18 select it.
    const int end = v.x + static_cast<int>(v.name.size()) + 2;
    if (v.y == form_line && form_column >= v.x && form_column <= end + 2) {
      // The old index is saved first, because mark_selection uses it to draw the previous variable
      // normal again.
      last_var = actual_var;
      actual_var = i;
      mark_selection(g);
      show_var_info();
      return;
    }
  }
}

// Follows the vertical scroll marker while the left button is held.
void drag_vertical_marker(EditorRun& run) {
  const Geometry& g = run.g;
  const int track_first = g.y1 + 2, track_last = g.y2 - 2;
  set_mouse_window(g.x2, track_first, g.x2, track_last);
  int column, line, buttons;
  mouse_position(column, line, buttons);
  const int span = max_lines - 2;
  while (buttons & mouse_left) {
    // p counts from the cell below the upper arrow. The line is clamped as well as the mouse
    // window being set, so p stays between 0 and 16 for this window.
    const int p = std::clamp(line, track_first, track_last) - track_first;
    if (p <= 1) y_offset = 0;
    else if (p >= span && span < formgen_lines) y_offset = formgen_lines - max_lines - 2;
    else {
      // Moves in steps rounded up to a multiple of span. With 60 lines and span 17, p = 5 gives 3
      // * 5 = 15, rounded up to 17; p = 10 gives 30, rounded up to 34. A form shorter than span
      // gives 0.
      y_offset = (formgen_lines / span) * p;
      if (y_offset % span) y_offset += span - y_offset % span;
    }
    y_offset = std::clamp(y_offset, 0, std::max(0, formgen_lines - 1));
    show_mouse_marker(g.x2 + 1, g.y1, g.y2, std::min(p, track_last - track_first));
    // Ends the drag if the platform has closed, since the button state might then never change.
    // The page itself is repainted once, after the release.
    if (!wait_input(-1) && !platform_is_open()) break;
    mouse_position(column, line, buttons);
  }
  int c, l;
  mouse_release_info(mouse_left, c, l);
  reset_mouse_window();
  run.redraw = true;
}

// Follows the horizontal scroll marker while the left button is held.
void drag_horizontal_marker(EditorRun& run) {
  const Geometry& g = run.g;
  const int first = horizontal_marker_column(g.x1 + 1, 0);
  const int last_position = std::max(0, g.x2 - (g.x1 + 1) - 6);
  set_mouse_window(first, g.y2, first + last_position, g.y2);
  int column, line, buttons;
  mouse_position(column, line, buttons);
  int p = 0;
  while (buttons & mouse_left) {
    p = std::clamp(column - first, 0, last_position);
    show_horizontal_mouse_marker(g.y2 + 1, g.x1 + 1, g.x2, p);
    if (!wait_input(-1) && !platform_is_open()) break;
    mouse_position(column, line, buttons);
  }
  int c, l;
  mouse_release_info(mouse_left, c, l);
  reset_mouse_window();
  // The marker's place maps onto the whole scroll range.
  const int range = std::max(0, formgen_longest_line - (g.x2 - g.x1 - 2));
  // Multiplied before dividing to keep the precision of integers. With x1 = 3 and a longest line
  // of 174, the range is 100 and last_position 69, so p = 30 gives offset 43. A form that fits the
  // window has range 0.
  x_offset = last_position > 0 ? range * p / last_position : 0;
  run.redraw = true;
}

// A mouse click: returns a key to dispatch, or 0 when the click was handled.
int form_window_click(EditorRun& run, int code) {
  const Geometry& g = run.g;
  const int line = mouse_code_line(code), column = mouse_code_column(code), buttons = mouse_code_buttons(code);
  if (buttons == 1) {
    mask_x1 = g.x1;
    mask_y1 = g.y1;
    const int position = check_mouse_position(code);
    // The whole position is tested against 0, but only its low 16 bits carry the value, so a value
    // of 0 can still be a hit.
    const int value = position & 0xFFFF;
    if (position != 0) {
      // In the columns left of the window, values 0 to 9 are function keys 0x100 apart: 3 gives
      // key_f1 + 0x300. The next test must come before the general one for 10, because 10 means
      // Esc here and F10 elsewhere.
      if (column <= 2 && value >= 0 && value <= 9 && line != 24) return key_f1 + value * 0x100;
      if (column <= 2 && value == 10 && line != 24) return key_esc;
      if (value == 10) return key_f10;
      if (value == key_esc) return key_esc;
      if (value >= 0x100) return value;
    }
  }
  const int r = check_mouse_scroll_click(code, g.x1 + 1, g.x2, g.y1, g.y2, max_lines, run.horizontal_marker_column);
  // The scroll check gives the code back for the vertical marker and its negative for the
  // horizontal one. The code also comes back for other clicks, hence the column test here.
  if (r == code && buttons == 1 && column == g.x2) {
    drag_vertical_marker(run);
    return 0;
  }
  if (r == -code && buttons == 1) {
    drag_horizontal_marker(run);
    return 0;
  }
  // All three cells of the [\xFE] mark open the function menu, as its first does.
  if (r == mouse_window_menu) return key_f10;
  // Other results are keys to dispatch, except the click's own code, which must not be taken for a
  // key. What falls through to the end is a plain click in the page.
  if (r >= 1000 || r == key_esc) return r == code ? 0 : r;
  if (r > 0 && r != code) return 0;
  if (r < 0) return 0;
  if (buttons == 1) click_in_window(run, line, column);
  return 0;
}

// Opens the form; false when there is none to edit (the reason shown).
bool open_form(int open_flag, std::string& name) {
  if (open_flag) {
    if (!choose_form(name)) {
      // Cleared on cancel as well as after use, so that a leftover name does not choose the file
      // the next time the editor opens.
      use_which_formgen_file.clear();
      return false;
    }
  } else {
    name = form_file_name(use_which_formgen_file);
  }
  use_which_formgen_file.clear();
  if (reserve_memory_for_formgen_file() != 0) return false;
  if (reserve_memory_for_formgen_vars() != 0) {
    // Each failure releases just what has been reserved so far; the caller then has no form memory
    // to clean up.
    free_memory_for_formgen_file();
    return false;
  }
  if (open_flag) {
    if (read_formgen_file(name) != 0) {
      release_form_memory_blocks();
      return false;
    }
  } else {
    init_formgen_field();
  }
  if (read_formgen_vars() != 0) {
    release_form_memory_blocks();
    return false;
  }
  return true;
}

}  // namespace

int formgen_editor(int open_flag) {
  EditorRun run;
  Geometry& g = run.g;
  g = Geometry{mouse_exist ? 3 : 0, 1, 79, 21};
  max_lines = g.y2 - g.y1 - 1;
  y_offset = 0;
  x_offset = 0;
  formgen_ypos = (g.y2 - g.y1) / 2 - 1;
  actual_var = 0;
  last_var = 1;
  vars = 0;
  init_gobal_vars(formgen_text_attr(), formgen_var_attr(), g.x1, g.y1, g.x2, g.y2);
  // Saved before the mouse branch changes them, and put back on both ways out, after a failed open
  // as well as after editing.
  const uint8_t ledge_before = system_defaults[21];
  const int mask_x1_before = mask_x1, mask_x2_before = mask_x2, mask_y1_before = mask_y1;
  if (mouse_exist) {
    system_defaults[21] = 1;
    actual_database = 0;
    mask_y1 = g.y1;
    mask_x1 = g.x1;
    // On the mask's edges the headline moves right, clear of the window-menu mark.
    mask_x2 = g.x2;
  }
  auto put_mouse_settings_back = [&] {
    system_defaults[21] = ledge_before;
    mask_x1 = mask_x1_before;
    mask_x2 = mask_x2_before;
    mask_y1 = mask_y1_before;
  };

  if (!open_form(open_flag, run.name)) {
    put_mouse_settings_back();
    return -1;
  }
  formgen_longest_line = longest_form_line();
  // Taken once the form is loaded and before any edit. Changes are found by comparing the text, so
  // an edit that is undone by hand does not count as unsaved work.
  const std::string text_as_opened = form_text();
  const UnsavedWorkScope work({.changed = [&] { return form_text() != text_as_opened; },
                               .save = [&] { return save_formgen_file(run.name); }});

  // Nothing has been drawn before this point, which is why a failed open can return without
  // restoring the screen. The area must match the one given to rsto_window.
  save_window(0, 0, 79, 23);
  headline_window(g.x1, g.y1, g.x2, g.y2, formgen_frame_attr(), get_formgen_message(3) + run.name + " ", 2);
  if (mouse_exist) {
    show_window_menue_marker(g.x1, g.x2, g.y1, 0x1F, 0x1C, -1);
    show_mouse_ledge();
  }
  show_legend();
  draw_scroll_bars(g);
  cursoff();
  draw_frame_marker(g, formgen_frame_attr());

  while (!run.leave) {
    if (run.redraw) {
      restore_formgen_window(formgen_text_attr(), formgen_var_attr(), g.x1, g.y1, g.x2, g.y2);
      // Must follow the page repaint, which draws over the selection colour.
      mark_selection(g);
      run.redraw = false;
    }
    // Runs on each pass, even without a repaint, because the drag spans below are built from the
    // rows and columns it stores.
    draw_scroll_markers(run);
    // The two scroll markers are dragged: they are reported with the button held.
    const ModalEvent e = modal_input_step(
        {.drags = {MouseSpan{run.vertical_marker_row, g.x2, g.x2},
                   MouseSpan{g.y2, run.horizontal_marker_column, run.horizontal_marker_column}},
         .right_cancels = false,
         .key_first = true});
    const int key = e.kind == ModalEventKind::click ? form_window_click(run, e.code) : e.key;
    if (key != 0) dispatch_form_key(run, key, false);
  }

  rsto_window(0, 0, 79, 23);
  release_form_memory_blocks();
  put_mouse_settings_back();
  return 0;
}
