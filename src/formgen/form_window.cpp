/*
 * Draws the form editor's window straight into screen_cells: the visible part of the form text
 * first, then the highlighted variable marker on top. Both steps map form positions to the screen
 * through x_offset and y_offset. Restoring the window can change actual_var, last_var and
 * x_offset, so markers have to be drawn after it.
 */
#include "formgen/form_window.h"

#include <string>

#include "dialogs/field_input.h"
#include "formgen/formgen_editor.h"
#include "printing/form_files.h"
#include "screen/text_screen.h"

namespace {

// The form line as stored; lines at and beyond formgen_lines show empty.
std::string form_line(int line) {
  if (line < 0 || line >= formgen_lines || line >= static_cast<int>(form.size())) return {};
  return form[static_cast<std::size_t>(line)];
}

// Which characters of a line belong to a variable marker: from "&&" up to
// and including the next single '&'.
std::string marker_mask(const std::string& line) {
  // Holds the byte values 0 and 1, one per character of the line. For "a&&NR&b" the positions 1 to
  // 5 are set and the scan resumes at 6; a marker without a closing '&' extends to the end of the
  // line.
  std::string mask(line.size(), 0);
  std::size_t i = 0;
  while (i + 1 < line.size()) {
    if (line[i] == '&' && line[i + 1] == '&') {
      std::size_t end = i + 2;
      while (end < line.size()) {
        const bool single = line[end] == '&' && (end + 1 >= line.size() || line[end + 1] != '&') && line[end - 1] != '&';
        if (single) break;
        ++end;
      }
      const std::size_t last = end < line.size() ? end : line.size() - 1;
      for (std::size_t k = i; k <= last; ++k) mask[k] = 1;
      i = last + 1;
    } else {
      ++i;
    }
  }
  return mask;
}

bool var_in_shown_lines(const fvar& v) { return v.y >= y_offset && v.y <= y_offset + max_lines - 1; }

// The column rules of Tab: the variable's marker must lie between the
// window's edges.
void keep_var_columns_shown(const fvar& v, int x1, int x2, bool right_edge_first) {
  // The rule applied last wins when both cannot be met: with right_edge_first a marker wider than
  // the window shows its start.
  const int length = static_cast<int>(v.name.size());
  auto left_rule = [&] {
    if (v.x < x_offset) x_offset = v.x;
  };
  auto right_rule = [&] {
    // With x1 = 0, x2 = 79, v.x = 90 and a name of 5 characters, 98 > 77 gives x_offset = 90 + 5 +
    // 5 - 78 = 22. The marker then covers columns 69 to 76, inside the frame at 79.
    if (v.x + length + 3 > x2 - 2) x_offset = v.x + length + 5 - (x2 - x1 - 1);
  };
  if (right_edge_first) {
    right_rule();
    left_rule();
  } else {
    left_rule();
    right_rule();
  }
  if (x_offset < 0) x_offset = 0;
}

// Writes the marker of variable `index` at its screen place, clipped to the
// window interior.
void draw_var(int index, int x1, int y1, int x2, int attr) {
  // An index outside the list is ignored, so callers may pass a previous index that no longer
  // exists.
  if (index < 0 || index >= vars || index >= static_cast<int>(fvars.size())) return;
  const fvar& v = fvars[static_cast<std::size_t>(index)];
  if (!var_in_shown_lines(v)) return;
  const std::string marker = "&&" + v.name + "&";
  const int row = y1 + 1 + (v.y - y_offset);
  for (int k = 0; k < static_cast<int>(marker.size()); ++k) {
    const int column = x1 + 1 + (v.x + k - x_offset);
    // Clips cell by cell, so a marker scrolled partly out still shows its remaining characters and
    // never overwrites the side frame.
    if (column < x1 + 1 || column > x2 - 1) continue;
    screen_cells[row * xmax + column] = Cell{static_cast<uint8_t>(marker[static_cast<std::size_t>(k)]),
                                             static_cast<uint8_t>(attr)};
  }
}

}  // namespace

int init_gobal_vars(int attr1, int attr2, int x1, int y1, int x2, int y2) {
  formgen_attr1 = attr1;
  formgen_attr2 = attr2;
  formgen_x1 = x1;
  formgen_y1 = y1;
  formgen_x2 = x2;
  formgen_y2 = y2;
  return 0;
}

int restore_formgen_window(int attr1, int attr2, int x1, int y1, int x2, int y2) {
  for (int row = y1 + 1; row <= y2 - 1; ++row)
    for (int column = x1 + 1; column <= x2 - 1; ++column)
      screen_cells[row * xmax + column] = Cell{' ', static_cast<uint8_t>(attr1)};

  // Comes before the text is drawn because it may move x_offset. A current variable above the view
  // is replaced by the next one in index order that is visible, one below it by the nearest
  // earlier one; when none is visible, the walk stops at the end of the list.
  if (vars > 0 && actual_var >= 0 && actual_var < vars && actual_var < static_cast<int>(fvars.size())) {
    const fvar* v = &fvars[static_cast<std::size_t>(actual_var)];
    if (v->y < y_offset) {
      while (!var_in_shown_lines(*v) && actual_var < vars - 1) {
        last_var = actual_var;
        v = &fvars[static_cast<std::size_t>(++actual_var)];
      }
      keep_var_columns_shown(*v, x1, x2, false);
    } else if (v->y > y_offset + max_lines - 1) {
      while (!var_in_shown_lines(*v) && actual_var > 0) {
        last_var = actual_var;
        v = &fvars[static_cast<std::size_t>(--actual_var)];
      }
      keep_var_columns_shown(*v, x1, x2, true);
    }
  }

  for (int row = 0; row < max_lines && y1 + 1 + row <= y2 - 1; ++row) {
    const std::string line = form_line(y_offset + row);
    const int screen_row = y1 + 1 + row;
    const std::string mask = show_vars_in_other_color ? marker_mask(line) : std::string(line.size(), 0);
    for (int column = x1 + 1; column <= x2 - 1; ++column) {
      // Screen column to form column: with x1 = 0 and x_offset = 10, column 1 shows character 10.
      // Cells past the end of the line keep the blanks written at the start.
      const int c = x_offset + column - x1 - 1;
      if (c < 0 || c >= static_cast<int>(line.size())) continue;
      const int attr = mask[static_cast<std::size_t>(c)] ? attr2 : attr1;
      screen_cells[screen_row * xmax + column] =
          Cell{static_cast<uint8_t>(line[static_cast<std::size_t>(c)]), static_cast<uint8_t>(attr)};
    }
  }
  return 0;
}

int show_var_marker(int previous, int x1, int y1, int x2, int /*y2*/, int attr1, int attr2, int selection_attr) {
  if (vars == 0) return 0;
  draw_var(actual_var, x1, y1, x2, selection_attr);
  // Skipped when both indices are equal, since this second drawing would overwrite the selection
  // colour just set.
  if (vars > 1 && previous != actual_var) draw_var(previous, x1, y1, x2, show_vars_in_other_color ? attr2 : attr1);
  return 0;
}
