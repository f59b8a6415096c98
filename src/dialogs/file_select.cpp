/*
 * Runs a modal box in which the user types a file name or pattern, or picks a matching file, and
 * hands the name back in the caller's string. file_select_box paints the fixed parts once, then
 * loops: a pass redraws the changing parts and gives control to the part with the focus, until the
 * result becomes 0 (chosen) or -1 (cancelled). The parts share one Box, which refers to the
 * caller's string. After the pattern changes, rebuild must run before the list shows the new
 * matches; it also resets the selection. The saved screen areas are put back before the return.
 */
#include "dialogs/file_select.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "alerts/alerts.h"
#include "alerts/help.h"
#include "common/file_helpers.h"
#include "common/host_path.h"
#include "common/string_helpers.h"
#include "dialogs/field_input.h"
#include "dialogs/history.h"
#include "dialogs/selection_list.h"
#include "platform/keys.h"
#include "screen/keyboard.h"
#include "screen/modal_input.h"
#include "screen/mouse.h"
#include "screen/text_screen.h"
#include "screen/window_stack.h"
#include "settings/settings.h"
#include "texts/messages.h"

namespace {

// The detour through unsigned char matters for letters above 127: where char is signed they would
// reach toupper as negative values, which it does not accept.
char upper_for_match(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Matches pattern p against name n by recursion, one character at a time, and succeeds when both
// end together. "*.FGN" against "a.b.fgn" first tries the dot after "a", fails on "b", and goes on
// to the second dot.
bool wild_match(const char* p, const char* n) {
  // '*' and '?' as DOS knows them, with backtracking so that "*.*" also takes names without a dot.
  if (*p == 0) return *n == 0;
  if (*p == '*') {
    // The star tries the rest of the pattern on every tail of the name, the empty one included,
    // because the end is tested after the attempt. So "A*" also matches "A".
    for (const char* s = n;; ++s) {
      if (wild_match(p + 1, s)) return true;
      if (*s == 0) return false;
    }
  }
  // With the name used up, a '?' or a letter still in the pattern fails: "A?" does not match "A".
  if (*n == 0) return false;
  if (*p == '?' || upper_for_match(*p) == upper_for_match(*n)) return wild_match(p + 1, n + 1);
  return false;
}

// Splits a DOS name into its directory part (up to and with the last '\' or
// '/') and the name part.
void split_path(const std::string& path, std::string& dir, std::string& name) {
  // The separator stays with the directory, so dir + name gives the path again: "C:\DATA\*.FGN"
  // splits into "C:\DATA\" and "*.FGN".
  const size_t cut = path.find_last_of("\\/");
  if (cut == std::string::npos) {
    // A drive letter alone ("C:*.FGN") names the current directory here.
    const size_t colon = path.find(':');
    dir = colon == std::string::npos ? std::string() : path.substr(0, colon + 1);
    name = colon == std::string::npos ? path : path.substr(colon + 1);
    return;
  }
  dir = path.substr(0, cut + 1);
  name = path.substr(cut + 1);
}

}  // namespace

bool dos_name_matches(const std::string& pattern, const std::string& name) {
  std::string p = pattern;
  // wild_match would insist on a real dot, so the pattern "*.*" is turned into "*" to take names
  // such as "README". This holds for exactly that pattern; "A*.*" still needs a dot.
  if (p == "*.*") p = "*";
  return wild_match(p.c_str(), name.c_str());
}

std::vector<std::string> list_matching_files(const std::string& pattern) {
  std::string dir, name;
  // An empty pattern, or one that ends in a separator, lists the whole directory.
  split_path(pattern.empty() ? "*.*" : pattern, dir, name);
  if (name.empty()) name = "*.*";
  std::string host_dir = dir.empty() ? "." : host_path(dir);
  std::vector<std::string> names;
  DIR* d = opendir(host_dir.c_str());
  // A directory that cannot be opened gives an empty list, which callers can't tell from one
  // without matches.
  if (!d) return names;
  while (dirent* e = readdir(d)) {
    const std::string entry = e->d_name;
    if (entry == "." || entry == "..") continue;
    struct stat st{};
    // stat follows symbolic links, so a link to an ordinary file is listed, while directories and
    // dangling links are left out.
    if (stat((host_dir + "/" + entry).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (!dos_name_matches(name, entry)) continue;
    names.push_back(entry);
    // The limit counts matches in the order readdir delivers them, before sorting. Leaving by
    // break keeps the closedir below in the path.
    if (names.size() >= max_listed_files) break;
  }
  closedir(d);
  return names;
}

// Sorts by byte value, so capitals come before small letters: "Zeta" stands before "alpha".
void quick_sort(std::vector<std::string>& names) { std::sort(names.begin(), names.end()); }

namespace {

constexpr int box_x1 = 20, box_y1 = 3, box_x2 = 65, box_y2 = 20;
constexpr int list_x = 23, list_y = 9, list_rows = 8, list_width = 15;

// box_look fills these fields by position, so a new or moved field needs the same change in both
// of its rows.
struct BoxLook {
  int frame, label, editing, hot, list, current, history, history_ends, text, button, focused, shadow, button_hot;
};

BoxLook box_look() {
  if (color_on) return {0x7F, 0x70, 0x1F, 0x7F, 0x30, 0x07, 0x20, 0x72, 0x71, 0x17, 0x1F, 0x70, 0x1E};
  return {0x70, 0x07, 0x07, 0x1E, 0x30, 0x70, 0x70, 0x70, 0x70, 0x07, 0x0F, 0x07, 0x07};
}

// State of one open box. name refers to the caller's string, so edits reach the caller even when
// the box is cancelled. focus is 1 name field, 2 list, 3 OK, 4 Help, 5 Cancel. top is the index of
// the first shown file and row the offset below it, so the current file is files[top + row].
// file_select_box initialises the struct by position, so the field order matters.
struct Box {
  std::string& name;
  int headline, message, history_flag, history;
  std::vector<std::string> files;
  int top = 0, row = 0;
  int focus = 1;
  std::string prefix;
  bool help_pending = false;
};

// Centres the Help text on column 41: a text of 4 characters starts at 39.
int help_column() { return 41 - static_cast<int>(get_message(327).size()) / 2; }
// Aligns the Cancel text to the right, its last character in column 60: a text of 6 characters
// starts at 55.
int cancel_column() { return 61 - static_cast<int>(get_message(752).size()); }

void draw_file_box_button(int column, const std::string& text, bool focused, int hot_index) {
  const BoxLook look = box_look();
  const int attr = focused ? look.focused : look.button;
  // Two blanks on either side make the button run from column - 2 to column + length + 1, the same
  // span focus_of_click tests for clicks.
  put_string_to_video_buffer("  " + text + "  ", attr, column - 2, 18, color_card, 200);
  if (hot_index < static_cast<int>(text.size()))
    put_string_to_video_buffer(text.substr(hot_index, 1), focused ? attr : look.button_hot, column + hot_index, 18,
                               color_card, 2);
  if (color_on) {
    // The shadow lies one row below, shifted one column to the right, and the single character
    // after it closes the right edge.
    put_string_to_video_buffer(std::string(text.size() + 4, '\xDF'), look.shadow, column - 1, 19, color_card, 200);
    put_string_to_video_buffer("\xDC", look.shadow, column + static_cast<int>(text.size()) + 2, 18, color_card, 2);
  }
}

void draw_label(int column, int row, int message, bool focused, int hot_index) {
  const BoxLook look = box_look();
  const std::string text = get_message(message);
  put_string_to_video_buffer(text, focused ? look.frame : look.label, column, row, color_card, 40);
  if (hot_index < static_cast<int>(text.size()))
    put_string_to_video_buffer(text.substr(hot_index, 1), look.hot, column + hot_index, row, color_card, 2);
}

void draw_parts(Box& b) {
  draw_label(23, 5, 78, b.focus == 1, 0);
  draw_label(23, 8, 77, b.focus == 2, 2);
  draw_file_box_button(25, get_message(753), b.focus == 3, 1);
  draw_file_box_button(help_column(), get_message(327), b.focus == 4, 1);
  draw_file_box_button(cancel_column(), get_message(752), b.focus == 5, 0);
}

void draw_name(const Box& b, int attr) {
  // The field shows the first 31 characters; the blanks behind them wipe out what a longer name
  // left on the screen.
  std::string shown = b.name.substr(0, 31);
  shown.resize(32, ' ');
  put_string_to_video_buffer(shown, attr, 23, 6, color_card, 33);
}

void draw_list(Box& b) {
  const BoxLook look = box_look();
  const int count = static_cast<int>(b.files.size());
  for (int i = 0; i < list_rows; ++i) {
    const int k = b.top + i;
    // Names longer than the column are shown cut and returned whole.
    std::string text = k < count ? b.files[k].substr(0, list_width) : std::string();
    text.resize(list_width, ' ');
    // The highlight needs the focus on the list and a real file in the row, so an empty list shows
    // none.
    const bool current = b.focus == 2 && i == b.row && k < count;
    put_string_to_video_buffer(text, current ? look.current : look.list, list_x, list_y + i, color_card, 16);
  }
  // The range is kept at 1 or more, since a list of one file would otherwise give the marker a
  // range of 0.
  if (count > 0 && mouse_exist) show_marker(42, 7, 18, b.top + b.row, std::max(1, count - 1));
}

void rebuild(Box& b) {
  b.files = list_matching_files(b.name.empty() ? "*.*" : b.name);
  // Without this setting the names stay in directory order.
  if (system_defaults[10]) quick_sort(b.files);
  // An old position could lie beyond the end of the new list, so both parts go back to 0.
  b.top = b.row = 0;
}

// A click on a shown name of the list: its index, or -1.
int name_of_click(const Box& b, int line, int column) {
  if (line < list_y || line >= list_y + list_rows || column < 22 || column > 39) return -1;
  const int k = b.top + line - list_y;
  return k < static_cast<int>(b.files.size()) ? k : -1;
}

// A click on a label or a button: its focus number, or 0.
int focus_of_click(int line, int column) {
  if (line == 5 && column >= 23 && column < 23 + static_cast<int>(get_message(78).size())) return 1;
  if (line == 8 && column >= 23 && column < 23 + static_cast<int>(get_message(77).size())) return 2;
  if (line == 18) {
    // Takes in the two blanks that draw_file_box_button puts on each side of the text.
    auto on = [&](int c, int message) { return column >= c - 2 && column <= c + static_cast<int>(get_message(message).size()) + 1; };
    if (on(25, 753)) return 3;
    if (on(help_column(), 327)) return 4;
    if (on(cancel_column(), 752)) return 5;
  }
  return 0;
}

bool on_history_button(const Box& b, int line, int column) {
  // These are the three cells file_select_box paints for the button; without history_flag they are
  // not painted and must not react.
  return b.history_flag && line == 6 && column >= 57 && column <= 59;
}

int recall_history(Box& b) {
  std::string picked = b.name;
  // get_history counts lines from 1, hence the + 1. It works on a copy, and the name changes when
  // an entry was picked.
  if (get_history(picked, b.history + 1) > 0) {
    b.name = picked;
    return 1;
  }
  return 0;
}

// get_selected_file's answer for a click on button 3, 4 or 5 (plus the focus).
constexpr int clicked_button = 100;

// A left click on button f (3 OK, 4 Help, 5 Cancel) wherever the focus was:
// OK chooses the name in the field, Cancel cancels, Help shows its entry.
void press_button(Box& b, int f, int& result) {
  // result ends the main loop, so Help leaves it alone. For f of 1 or 2 nothing happens here,
  // which lets callers pass any focus number.
  if (f == 3) result = 0;
  else if (f == 5) result = -1;
  else if (f == 4) {
    // The help text waits for the main loop's next pass, so the box is redrawn with Help focused
    // before the text opens.
    b.help_pending = true;
    b.focus = 4;
  }
}

// The file list while it has the focus.
int get_selected_file(Box& b) {
  // The answer is 13 for a chosen file (b.name is already set), the key code of Esc, Tab or
  // Shift-Tab, 1 to 5 for a new focus, or 103 to 105 for a clicked button. The count can be fixed
  // here because the files don't change while this loop runs.
  const int count = static_cast<int>(b.files.size());
  for (;;) {
    if (count > 0) b.row = std::min(b.row, count - 1 - b.top);
    draw_list(b);
    // The list and the other parts of the box come before the right button.
    const ModalEvent e = modal_input_step({.right_cancels = false});
    int key = e.key;
    if (e.kind == ModalEventKind::click) {
      const int l = e.line, c = e.column;
      if (e.buttons == 1 && l >= list_y && l < list_y + list_rows && c >= 22 && c <= 39) {
        const int k = name_of_click(b, l, c);
        if (k >= 0) {
          b.name = b.files[k];
          b.row = l - list_y;
          return 13;
        }
        // A click on an empty row of the list is swallowed.
        continue;
      }
      // A button acts on the click that reaches it, as from any other focus.
      if (const int f = focus_of_click(l, c)) return f >= 3 ? clicked_button + f : f;
      // A click on the scroll bar is turned into a movement key and then handled below like the
      // key itself.
      const int r = check_mouse_scroll_click(e.code, 22, 41, 7, 18, list_rows, -1);
      if (r == key_up || r == key_down || r == key_pgup || r == key_pgdn) key = r;
      else if ((check_mouse_position(e.code) & 0xFFFF) == key_f1) give_help2(84);
      else if (e.buttons == 2) return key_esc;
      if (key == 0) continue;
    }
    const int current = b.top + b.row;
    if (key == key_down) {
      if (current + 1 < count) {
        // The highlight moves down first; from the last row on, the list scrolls under it. From
        // top 0, row 7 the next step gives top 1, row 7.
        if (b.row < list_rows - 1) ++b.row;
        else ++b.top;
      }
    } else if (key == key_up) {
      if (b.row > 0) --b.row;
      else if (b.top > 0) --b.top;
    } else if (key == key_pgdn) {
      // Pages while files remain below the window: with 20 files top goes 0, 8, 16 and stays
      // there, as 20 - 16 is not above 8.
      if (count - b.top > list_rows) {
        b.top += list_rows;
        b.row = 0;
      }
    } else if (key == key_pgup) {
      if (b.top > 0) {
        // top need not be a multiple of 8 after scrolling or a letter jump, so a page up from 3 is
        // held at 0.
        b.top = std::max(0, b.top - list_rows);
        b.row = 0;
      }
    } else if (key == key_home) {
      b.top = b.row = 0;
    } else if (key == key_end) {
      while (b.top + list_rows < count - 1) b.top += list_rows;
      b.row = std::max(0, count - 1 - b.top);
    } else if (key == key_enter) {
      // In an empty list Enter does nothing, because index 0 is not below a count of 0.
      if (current < count) {
        b.name = b.files[current];
        return 13;
      }
    } else if (key == key_tab || key == key_shift_tab || key == key_esc) {
      return key;
    } else if (key == key_alt_d) {
      // The Alt keys answer with the bare focus number, so they move the focus without pressing
      // the button, unlike a click.
      return 1;
    } else if (key == key_alt_s) {
      return 2;
    } else if (key == key_alt_o) {
      return 3;
    } else if (key == key_alt_i) {
      return 4;
    } else if (key == key_alt_a) {
      return 5;
    } else if (key == key_ctrl_f1) {
      give_help2(84);
    } else if (key == key_alt_x) {
      hot_key(key, 1);
    } else if ((key >= 'a' && key <= 'z') || (key >= 0x7A && key <= 0xFF)) {
      const unsigned char wanted = upcase(static_cast<unsigned char>(key));
      // Starts behind the first shown file, so repeating a letter steps on: with ANNA, BERT, BODO
      // a first "b" brings BERT to the top and a second one BODO.
      for (int k = b.top + 1; k < count; ++k) {
        const unsigned char first = upcase(static_cast<unsigned char>(b.files[k].empty() ? 0 : b.files[k][0]));
        if (first == wanted) {
          b.top = k;
          b.row = 0;
          break;
        }
        // The early stop presumes that the first letters ascend.
        if (first > wanted) break;
      }
    }
  }
}

}  // namespace

int file_select_box(std::string& name, int headline, int message, int history_flag, int history) {
  if (name.empty()) name = "*.*";
  const BoxLook look = box_look();
  // The area reaches two columns and one row past the frame. The restore at the end must name the
  // same corners, and it is skipped when saving failed.
  const bool saved_box = save_window(box_x1, box_y1, box_x2 + 2, box_y2 + 1) == 0;
  const bool saved_keys = save_window(0, 22, 79, 23) == 0;
  const int saved_set = gr_mode;
  change_graphic(1);
  headline_window(box_x1, box_y1, box_x2, box_y2, look.frame, headline, 10);
  change_graphic(saved_set == 1 ? 1 : 2);
  show_menue_line(22, 527, 528, 0);
  // The panel is wider than the names: draw_list repaints columns 23 to 37, so the margins are
  // filled here once.
  put_string_to_video_buffer(std::string(18, ' '), look.list, 22, 8, color_card, 19);
  for (int l = 9; l <= 17; ++l) put_string_to_video_buffer(std::string(18, ' '), look.list, 22, l, color_card, 19);
  if (mouse_exist) show_scrollbars(42, 7, 18);
  // A negative message number leaves the text out. Otherwise '@' parts the text into lines, from
  // row 9 down to row 17 at most; what follows is dropped.
  if (message >= 0) {
    const std::string text = get_message(message);
    size_t start = 0;
    for (int line = 9; line <= 17 && start <= text.size(); ++line) {
      const size_t at = text.find('@', start);
      put_string_to_video_buffer(text.substr(start, at == std::string::npos ? std::string::npos : at - start),
                                 look.text, 42, line, color_card, 24);
      if (at == std::string::npos) break;
      start = at + 1;
    }
  }
  if (history_flag) {
    put_string_to_video_buffer("\xDE", look.history_ends, 57, 6, color_card, 2);
    put_string_to_video_buffer("H", look.history, 58, 6, color_card, 2);
    put_string_to_video_buffer("\xDD", look.history_ends, 59, 6, color_card, 2);
  }
  Box b{name, headline, message, history_flag, history, {}, 0, 0, 1, {}, false};
  int result = 1;  // 1: undecided
  rebuild(b);
  while (result == 1) {
    draw_parts(b);
    // While the focus is on the name, input shows the field itself.
    if (b.focus != 1) draw_name(b, look.button);
    draw_list(b);
    if (b.focus == 2) {
      const int r = get_selected_file(b);
      if (r == 13) {
        result = 0;
      } else if (r == key_esc) {
        result = -1;
      } else if (r == key_tab) {
        b.focus = 3;
      } else if (r == key_shift_tab) {
        b.focus = 1;
      } else if (r >= 1 && r <= 5) {
        b.focus = r;
      } else if (r > clicked_button) {
        // Comes after the key tests because a key code above 100 would otherwise be taken for a
        // button. 104 becomes 4, Help.
        press_button(b, r - clicked_button, result);
      }
      continue;
    }
    if (b.focus == 1) {
      const int r = input(6, 23, look.editing, 31, b.name, 0, 0, 80, -1001 - history, 1, 0);
      // Other endings than Enter and Esc come as negated codes, so the sign is turned before the
      // mouse buttons are read. A right click cancels like Esc.
      if (r == -1 || (r < -1 && mouse_code_buttons(-r) == 2 && r > -100000)) {
        result = -1;
        continue;
      }
      if (b.name.empty()) {
        // However the entry ended, other than by cancelling, an empty name is reported and the
        // field is edited again.
        critical_error(184, -1);
        continue;
      }
      strupr_german(b.name);
      // Files picked from the list are bare names, so the directory typed here is remembered and
      // put in front again at the end. This runs after the conversion to capitals, so the prefix
      // is in capitals too.
      if (b.name.find_first_of("\\/") != std::string::npos) b.prefix = b.name.substr(0, b.name.find_last_of("\\/") + 1);
      draw_name(b, look.button);
      const bool pattern = b.name.find_first_of("*?") != std::string::npos;
      if (r == 0) {
        // A plain name is accepted without checking that the file exists; a pattern fills the list
        // and moves the focus there.
        if (!pattern) {
          result = 0;
        } else {
          rebuild(b);
          b.focus = 2;
        }
      } else if (r == input_up) {
        b.focus = 5;
      } else if (r == input_down) {
        // The name may have been edited since the last listing, so the list is refreshed before it
        // gets the focus.
        rebuild(b);
        b.focus = 2;
      } else if (r == -key_alt_i) {
        b.focus = 4;
      } else if (r == -key_alt_o) {
        b.focus = 3;
      } else if (r == -key_alt_a) {
        b.focus = 5;
      } else if (r == -key_alt_s) {
        rebuild(b);
        b.focus = 2;
      } else if (r < -1) {
        const int code = -r;
        const int l = mouse_code_line(code), c = mouse_code_column(code);
        // What is left is read as a mouse code, and from here on just the left button counts.
        if (mouse_code_buttons(code) != 1) continue;
        if (on_history_button(b, l, c)) {
          recall_history(b);
        } else if (const int k = name_of_click(b, l, c); k >= 0) {
          // One click on a shown name chooses it, as in the list.
          b.name = b.files[k];
          result = 0;
        } else if (const int f = focus_of_click(l, c)) {
          b.focus = f;
          // For the name or list label this does nothing more, and the new focus is the whole
          // effect.
          press_button(b, f, result);
        }
      }
      continue;
    }
    if (b.help_pending) {
      b.help_pending = false;
      give_help2(84);
    }
    const ModalEvent e = modal_input_step({});
    if (e.kind == ModalEventKind::cancel) {
      result = -1;
      continue;
    }
    if (e.kind == ModalEventKind::click) {
      if (on_history_button(b, e.line, e.column)) {
        recall_history(b);
        continue;
      }
      const int f = focus_of_click(e.line, e.column);
      // Buttons act at once whatever had the focus, while a label just moves it.
      if (f >= 3) press_button(b, f, result);
      else if (f) b.focus = f;
      continue;
    }
    const int key = e.key;
    // The five parts form a ring: forward from 5 leads to 1, backward from 1 to 5.
    if (key == key_tab || key == key_down) b.focus = b.focus == 5 ? 1 : b.focus + 1;
    else if (key == key_shift_tab || key == key_up) b.focus = b.focus == 1 ? 5 : b.focus - 1;
    else if (key == key_enter) {
      if (b.focus == 3) result = 0;
      else if (b.focus == 4) give_help2(84);
      else if (b.focus == 5) result = -1;
    } else if (key == key_esc) result = -1;
    else if (key == key_f1 || key == key_ctrl_f1) give_help2(84);
    else if (key == key_alt_d) b.focus = 1;
    else if (key == key_alt_s) b.focus = 2;
    else if (key == key_alt_o) b.focus = 3;
    else if (key == key_alt_i) b.focus = 4;
    else if (key == key_alt_a) b.focus = 5;
    else if (key != 0) hot_key(key, 1);
  }

  if (saved_keys) rsto_window(0, 22, 79, 23);
  if (saved_box) rsto_window(box_x1, box_y1, box_x2 + 2, box_y2 + 1);
  // name is the string that b.name refers to. After "C:\DATA\*.FGN", choosing "A.FGN" returns
  // "C:\DATA\A.FGN"; a name with its own directory is left as it is.
  if (result == 0 && !b.prefix.empty() && name.find_first_of("\\/") == std::string::npos) name = b.prefix + name;
  return result;
}

int select_file(std::string& name, int headline, int message, int, int history) {
  // A history number of -1 means no history, so the H button is neither painted nor clickable.
  return file_select_box(name, headline, message, history != -1 ? 1 : 0, history);
}
