#include "formgen/line_editing.h"

#include <algorithm>
#include <cstddef>

#include "alerts/alerts.h"
#include "dialogs/field_input.h"
#include "dialogs/selection_list.h"
#include "formgen/form_window.h"
#include "formgen/formgen_editor.h"
#include "printing/form_files.h"
#include "screen/keyboard.h"
#include "screen/text_screen.h"
#include "settings/settings.h"
#include "texts/messages.h"

namespace {

// A form smaller than this is not shortened any more; one larger than this
// does not take another empty line.
constexpr int fewest_lines_for_delete = 40;
constexpr int most_lines_for_insert = 70;
constexpr std::size_t label_length = 20;
constexpr uint8_t line_marker_char = 0x10;

int marked_line() { return y_offset + formgen_ypos; }

// Whether line `line` is one of the form's lines and lies in the buffer.
bool line_in_form(int line) {
  return line >= 0 && line < formgen_lines && line < static_cast<int>(form.size());
}

std::string edit_label() { return get_formgen_message(4).substr(0, label_length); }

// Opens a gap at `line` (which may be the end of the form) and puts `text`
// there. The callers have made sure the buffer has room.
void open_line(int line, const std::string& text) {
  for (int i = formgen_lines; i > line; --i) form[static_cast<std::size_t>(i)] = form[static_cast<std::size_t>(i - 1)];
  form[static_cast<std::size_t>(line)] = text.substr(0, max_form_line_length);
  ++formgen_lines;
}

// Where an insertion goes: the marked line, or the end of the form when the
// marker stands below its last line.
int insertion_line() { return std::clamp(marked_line(), 0, formgen_lines); }

// Room for one more line in the buffer.
bool buffer_has_room() {
  return formgen_lines >= 0 && formgen_lines < static_cast<int>(form.size()) && formgen_lines < max_form_lines;
}

}  // namespace

int show_line_marker(int previous_row, int y1, int x1, int frame_attr, int marker_attr) {
  put_screen_cell(y1 + 1 + formgen_ypos, x1, line_marker_char, marker_attr);
  if (previous_row != formgen_ypos) put_screen_cell(y1 + 1 + previous_row, x1, ss, frame_attr);
  return 0;
}

// Kept between the corners: a label of 20 characters, or a narrow window,
// would otherwise reach over them.
int restore_window_headline(int x1, int x2, int y1, int frame_attr) {
  const int n = static_cast<int>(edit_label().size()) + 3;
  for (int k = 0; k < n; ++k) {
    const int column = x2 - 21 + k;
    if (column > x1 && column < x2) put_screen_cell(y1, column, ws, frame_attr);
  }
  return 0;
}

int check_form_line(int line) {
  if (!line_in_form(line)) return 0;
  const std::string& text = form[static_cast<std::size_t>(line)];
  const auto ampersands = std::count(text.begin(), text.end(), '&');
  if (ampersands % 3 == 0) return 0;
  critical_error(215, -1);
  return -1;
}

int edit_line(int x1, int y1, int x2, int y2, int frame_attr, int text_attr, int var_attr, int marker_attr) {
  show_menue_line(22, 546, 547, -1);
  if (x2 - x1 > 50) {
    const std::string label = edit_label();
    for (int k = 0; k < static_cast<int>(label.size()) + 2; ++k) {
      const int column = x2 - 21 + k;
      if (column < x2) put_screen_cell(y1, column, ' ', marker_attr);
    }
    for (int k = 0; k < static_cast<int>(label.size()); ++k) {
      const int column = x2 - 20 + k;
      if (column < x2) put_screen_cell(y1, column, static_cast<uint8_t>(label[static_cast<std::size_t>(k)]), marker_attr);
    }
  }

  int previous_row = formgen_ypos;
  // The line as it was when the marker came to it: Esc brings this back,
  // also after a refused Enter, so a damaged line never stays behind.
  std::string kept;
  bool take_copy = true;
  int result = 1;
  while (result != -1 && result != 0) {
    show_line_marker(previous_row, y1, x1, frame_attr, marker_attr);
    previous_row = formgen_ypos;
    const int line = marked_line();
    // Below the form's last line there is no line to change: the field
    // shows an empty one and what is typed there is not kept.
    std::string scratch;
    std::string& text = line_in_form(line) ? form[static_cast<std::size_t>(line)] : scratch;
    if (take_copy) kept = text;
    take_copy = false;

    result = input(y1 + 1 + formgen_ypos, x1 + 1, 7, x2 - x1 - 2, text, 98, 5,
                   static_cast<int>(max_form_line_length), 3000, type_text, 0);
    if (result == -1) {
      text = kept;
    } else if (result == 0) {
      if (check_form_line(line) == -1) result = 1;
    } else if (result == input_down) {
      if (formgen_ypos < y2 - 3) ++formgen_ypos;
      else if (line < formgen_lines - 1) ++y_offset;
      else beep_if_allowed();
      restore_formgen_window(text_attr, var_attr, x1, y1, x2, y2);
      take_copy = true;
    } else if (result == input_up) {
      if (formgen_ypos > y1 - 1) --formgen_ypos;
      else if (y_offset > 0) --y_offset;
      else beep_if_allowed();
      restore_formgen_window(text_attr, var_attr, x1, y1, x2, y2);
      take_copy = true;
    } else {
      result = 1;  // anything else: the same line again
    }
  }
  show_line_marker(previous_row, y1, x1, frame_attr, marker_attr);
  return 0;
}

int delete_line() {
  if (formgen_lines < fewest_lines_for_delete) {
    critical_error(226, -1);
    return -1;
  }
  const int line = marked_line();
  // Below the last line there is nothing to delete.
  if (!line_in_form(line)) {
    beep_if_allowed();
    return -1;
  }
  last_deleted_line = form[static_cast<std::size_t>(line)].substr(0, max_form_line_length);
  // A blank, so that an empty line can be put back as well.
  if (last_deleted_line.empty()) last_deleted_line.push_back(' ');
  for (int i = line; i < formgen_lines - 1; ++i) form[static_cast<std::size_t>(i)] = form[static_cast<std::size_t>(i + 1)];
  form[static_cast<std::size_t>(formgen_lines - 1)].clear();
  --formgen_lines;
  return 0;
}

int insert_line() {
  if (formgen_lines > most_lines_for_insert || !buffer_has_room()) {
    critical_error(224, -1);
    return -1;
  }
  open_line(insertion_line(), std::string());
  return 0;
}

int restore_last_deleted_line() {
  if (last_deleted_line.empty()) {
    critical_error(225, -1);
    return -1;
  }
  // Put back into a form that already fills the buffer: too long.
  if (!buffer_has_room()) {
    critical_error(224, -1);
    return -1;
  }
  open_line(insertion_line(), last_deleted_line);
  last_deleted_line.clear();
  return 0;
}
