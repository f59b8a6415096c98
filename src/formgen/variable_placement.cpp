#include "formgen/variable_placement.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "alerts/alerts.h"
#include "alerts/help.h"
#include "common/string_helpers.h"
#include "dialogs/field_input.h"
#include "dialogs/pattern_matcher.h"
#include "dialogs/popup_prompts.h"
#include "dialogs/question_box.h"
#include "dialogs/selection_list.h"
#include "formgen/formgen_editor.h"
#include "printing/form_files.h"
#include "screen/keyboard.h"
#include "screen/message_text.h"
#include "screen/modal_input.h"
#include "screen/mouse.h"
#include "screen/text_screen.h"
#include "screen/window_stack.h"
#include "settings/settings.h"
#include "texts/messages.h"

namespace {

constexpr int max_list_entries = 80;      // the catalogue list shows at most 80 names
constexpr std::size_t list_entry_length = 59;  // a list line of 60 bytes with its zero
constexpr std::size_t list_name_width = 11;
constexpr std::size_t list_comment_length = 46;
constexpr int name_length = 20;

int prompt_attr() { return color_on ? 0x20 : 0x70; }
int marker_attr() { return color_on ? 0x4F : 0x70; }

bool selected_var_exists() {
  return vars > 0 && actual_var >= 0 && actual_var < vars && actual_var < static_cast<int>(fvars.size());
}

// The line of the form that line index `line` denotes, or nullptr when the
// index lies outside the form in use.
std::string* form_line(int line) {
  if (line < 0 || line >= formgen_lines || line >= static_cast<int>(form.size())) return nullptr;
  return &form[static_cast<std::size_t>(line)];
}

// Blanks the marker that starts at column x: "&&", the name and the closing
// '&'. A name cut when the form was read is shorter than its marker, so the
// closing '&' is looked for in the text itself.
void blank_marker(std::string& line, std::size_t x, const std::string& name) {
  if (x >= line.size()) return;
  std::size_t end = line.find('&', std::min(line.size(), x + 2 + name.size()));
  if (end == std::string::npos) end = line.size() - 1;
  for (std::size_t k = x; k <= end && k < line.size(); ++k) line[k] = ' ';
}

// Asks for the number of RAND (1..80) or FONT (1..29): the number, or -1
// when the prompt was cancelled.
int ask_var_number(int column, int headline, int message, int highest) {
  show_menue_line(22, 499, -1, -1);
  int value = 1;
  for (;;) {
    const int n = get_int_in_a_window(column, 12, prompt_attr(), value, 2, headline, message);
    if (n == -1) return -1;
    if (n >= 1 && n <= highest) return n;
    critical_error(214, -1);
    // The wildcard answer is no number; the field keeps the last one then.
    if (n != 0x8300) value = n;
  }
}

// The catalogue names matching `pattern`, each as the name padded to 11
// characters, a blank (so that a name of 11 letters stays apart from its
// comment, which then stands under its column heading) and the start of
// the comment.
std::vector<std::string> catalogue_list(const std::string& pattern) {
  std::vector<std::string> list;
  for (const formgen_var& v : formgen_vars) {
    if (v.name.size() < 2) break;  // the end of the catalogue
    if (static_cast<int>(list.size()) >= max_list_entries) break;
    if (!pattern_matcher(pattern, v.name)) continue;
    std::string entry = v.name;
    if (entry.size() < list_name_width) entry.resize(list_name_width, ' ');
    entry += ' ';
    entry += v.comment.substr(0, list_comment_length);
    list.push_back(cut_to_length(entry, list_entry_length));
  }
  return list;
}

}  // namespace

int create_var(int x1, int y1, int x2, int y2) {
  std::string name = "*";
  if (get_string(name, name_length, 151, 820, 5200, prompt_attr()) == -1) return -1;
  strupr_german(name);

  if (name.find('*') != std::string::npos) {
    std::vector<std::string> list = catalogue_list(name);
    std::string chosen;
    const int r = select_universal_entry3(10, 4, 59, list, static_cast<int>(list.size()), 0x30, 0x3F, chosen, name,
                                          99, get_headline(151), 0, " Variable   Bedeutung");
    if (r == -1) return -1;
    name = chosen.substr(0, list_name_width);
    kill_spaces(name);
  }
  // The list of placed variables keeps 19 characters of a name; a longer one
  // could not be moved or deleted cleanly. A name with '&' would break the
  // marker, and F2 in the list leaves no name at all.
  name = cut_to_length(name, max_var_name_length);
  if (name.empty() || name == " " || name.find('&') != std::string::npos) {
    bell(1);
    return -1;
  }

  int number = 0;
  if (name == "RAND") number = ask_var_number(10, 152, 822, 80);
  else if (name == "FONT") number = ask_var_number(20, 153, 823, 29);
  if (number == -1) return -1;
  if (number > 0) name += std::string(" ") + (number < 10 ? "0" : "") + std::to_string(number);

  return position_selected_var(name, prompt_attr(), marker_attr(), x1, y1, x2, y2, 0) == 1 ? 1 : 0;
}

int move_var(int x1, int y1, int x2, int y2) {
  if (!selected_var_exists()) return 0;
  const std::string name = fvars[static_cast<std::size_t>(actual_var)].name;
  return position_selected_var(name, prompt_attr(), marker_attr(), x1, y1, x2, y2, 1) == 1 ? 1 : 0;
}

int position_selected_var(const std::string& name, int prompt_attr, int marker_attr, int x1, int y1, int x2, int y2,
                          int move_flag) {
  if (move_flag && !selected_var_exists()) return -1;
  const std::string marker = "&&" + name + "&";
  const int n = static_cast<int>(marker.size());
  const fvar old = move_flag ? fvars[static_cast<std::size_t>(actual_var)] : fvar{};

  int column = 0, row = 0;
  if (move_flag) {
    column = x1 + 1 + old.x - x_offset;
    row = y1 + 1 + old.y - y_offset;
    // The old place, as far as the window shows it.
    if (row >= y1 + 1 && row <= y2 - 1)
      for (int k = 0; k < n; ++k)
        if (column + k >= x1 + 1 && column + k <= x2 - 1 && column + k < xmax && row < ymax)
          screen_cells[row * xmax + column + k] = Cell{0xB0, static_cast<uint8_t>(prompt_attr)};
  } else {
    column = (x2 - x1 - 1) / 2;
    row = (y2 - y1 - 1) / 2;
  }
  // The marker starts inside the window, also for a variable scrolled out of it.
  column = std::max(x1 + 1, std::min(column, x2 - n - 1));
  row = std::max(y1 + 1, std::min(row, y2 - 1));

  show_menue_line(22, 545, -1, -1);

  std::vector<Cell> under;
  int under_column = column, under_row = row;
  auto give_back = [&] {
    if (!under.empty()) puttext(under_column, under_row, under_column + n, under_row, under);
    under.clear();
  };

  for (;;) {
    give_back();
    under_column = column;
    under_row = row;
    under = gettext(column, row, column + n, row);
    put_string_to_video_buffer(marker, (marker_attr + 0x80) & 0xFF, column, row, color_card, n + 1);
    const int key = getkey();

    if (key == key_up) {
      if (row > y1 + 1) --row;
      else bell(1);
    } else if (key == key_down) {
      if (row < y2 - 1) ++row;
      else bell(1);
    } else if (key == key_left) {
      if (column > x1 + 1) --column;
      else bell(1);
    } else if (key == key_right) {
      if (column + n < x2) ++column;
      else bell(1);
    } else if (key == key_f1 || key == key_ctrl_f1) {
      give_help2(5201);
    } else if (key == key_alt_x) {
      hot_key(key, 1);
    } else if (key == key_esc) {
      give_back();
      return -1;
    } else if (key == key_enter) {
      const int line_index = y_offset + row - y1 - 1;
      const int at = x_offset + column - x1 - 1;
      std::string* line = form_line(line_index);
      // Below the form's last line nothing would be kept, and a line holds
      // 149 characters: the marker cannot stand there.
      if (line == nullptr || at < 0 || at + n > static_cast<int>(max_form_line_length)) {
        bell(1);
        continue;
      }
      bool collision = false;
      for (int c = at - 1; c <= at + n; ++c)
        if (c >= 0 && c < static_cast<int>(line->size()) && (*line)[static_cast<std::size_t>(c)] != ' ')
          collision = true;
      if (collision) {
        bell(1);
        if (ask_really2(821, 260, 0, -1) != 1) continue;
      }
      give_back();

      const std::size_t wanted = std::min<std::size_t>(static_cast<std::size_t>(at + n + 1), max_form_line_length);
      if (line->size() < wanted) line->resize(wanted, ' ');
      if (move_flag)
        if (std::string* old_line = form_line(old.y)) blank_marker(*old_line, old.x, old.name);
      line->replace(static_cast<std::size_t>(at), static_cast<std::size_t>(n), marker);
      read_fvars_again();
      // Placing over another marker can take variables away.
      if (actual_var >= vars) actual_var = std::max(0, vars - 1);
      return 1;
    } else if (key != 0) {
      beep_if_allowed();
    }
  }
}

int delete_var() {
  if (!selected_var_exists()) return 0;
  if (ask_really2(291, 260, 0, -1) != 1) return 0;
  const std::size_t index = static_cast<std::size_t>(actual_var);
  const fvar v = fvars[index];
  if (std::string* line = form_line(v.y)) blank_marker(*line, v.x, v.name);
  for (std::size_t k = index; k + 1 < static_cast<std::size_t>(vars) && k + 1 < fvars.size(); ++k)
    fvars[k] = fvars[k + 1];
  fvars[static_cast<std::size_t>(vars - 1)] = fvar{};
  --vars;
  if (actual_var > vars - 1) actual_var = std::max(0, vars - 1);
  return 1;
}

int show_var_info() {
  // With no variable on the form there is nothing to look up.
  if (!selected_var_exists()) return 0;
  const int window_attr = color_on ? 0x30 : 0x70;
  const int value_attr = color_on ? 0x3F : 0x70;
  const bool saved = save_window(7, 5, 75, 11) == 0;
  headline_window(7, 5, 73, 10, window_attr, 150, 11);
  put_formgen_message(9, 7, 2, window_attr);
  put_formgen_message(9, 8, 3, window_attr);

  std::string name = fvars[static_cast<std::size_t>(actual_var)].name;
  const std::size_t blank = name.find(' ');
  if (blank != std::string::npos) name.erase(blank);  // "RAND 05" is listed as RAND

  std::string shown_name = get_formgen_message(1), shown_comment = get_formgen_message(6);
  for (const formgen_var& v : formgen_vars)
    if (!v.name.empty() && v.name == name) {
      shown_name = v.name;
      shown_comment = v.comment;
      break;
    }
  // Each value starts where its label ends and stays inside the frame.
  const auto value_at = [&](int row, int label, const std::string& text) {
    const int column = 9 + static_cast<int>(get_formgen_message(label).size());
    const int room = std::min(70, 73 - column);
    if (room > 0) put_string_to_video_buffer(text, value_attr, column, row, color_card, room + 1);
  };
  value_at(7, 2, shown_name);
  value_at(8, 3, shown_comment);

  wait_for_keypress_or_mouse_butto();
  if (saved) rsto_window(7, 5, 75, 11);
  return 0;
}
