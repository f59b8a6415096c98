/*
 * Runs a modal editor over the shared tvab_text_field. One Editor value holds the window, the view
 * and the cursor; each turn of the loop in tvab_editor draws the text, waits for one key or click
 * and acts on it. A click is either handled by text_window_click or turned into a key code, so
 * both kinds of input end in dispatch_text_key. The text must be allocated before the call.
 * Writing the file on F2 is left to the caller, who gets the result code and finds the line count
 * in tvab_lines.
 */
#include "editor/tvab_editor.h"

#include <algorithm>
#include <string>

#include "alerts/alerts.h"
#include "alerts/help.h"
#include "dialogs/clipboard.h"
#include "dialogs/popup_prompts.h"
#include "dialogs/pulldown.h"
#include "dialogs/question_box.h"
#include "editor/text_store.h"
#include "editor/text_window.h"
#include "editor/window_moving.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "screen/keyboard.h"
#include "screen/modal_input.h"
#include "screen/mouse.h"
#include "screen/text_screen.h"
#include "settings/settings.h"

namespace {

constexpr int text_full_error = 188;
constexpr int window_menu_number = 18;
constexpr int last_index = tvab_file_lines;  // the cursor's line goes no further (298)

// Lines and columns count from 0, and the cursor's line is top + row. length and longest are
// renewed by measure, which draw_text calls, so a key handler sees them as they were before its
// own change. start keeps the opening corners for leaving zoom, and under keeps the screen to put
// back.
struct Editor {
  WindowCorners w{}, start{};
  int top = 0, row = 0, col = 0, offset = 0;
  bool overwrite = false, wrap = true, zoomed = false;
  int language = 1, help = 0;
  std::string title;
  TextWindowLook look{};
  ScreenCopy under{};
  int length = 0, longest = 1;
  int vertical_marker_row = -1, horizontal_marker_column = -1;
  int result = 0;
  bool done = false;

  int text_rows() const { return w.y2 - w.y1; }
  int text_columns() const { return w.x2 - w.x1; }
  int cursor_line() const { return top + row; }
  std::string& text_line(int i) { return tvab_text_field[static_cast<std::size_t>(i)]; }
  std::string& cursor_text() { return text_line(cursor_line()); }
  int cursor_line_length() { return static_cast<int>(cursor_text().size()); }
};

// The line `i` out of the text; the lines below move up, an empty one comes in at the end.
void remove_line(int i) {
  for (int k = i; k < tvab_slots - 1; ++k) tvab_text_field[k] = std::move(tvab_text_field[k + 1]);
  tvab_text_field[tvab_slots - 1].clear();
}

// An empty line before line `i`; the lines from there move down.
void insert_text_line(int i, std::string text = {}) {
  for (int k = tvab_slots - 1; k > i; --k) tvab_text_field[k] = std::move(tvab_text_field[k - 1]);
  tvab_text_field[i] = std::move(text);
}

void measure(Editor& e) {
  e.length = tvab_text_length();
  e.longest = 1;
  for (int i = 0; i < e.length; ++i) e.longest = std::max(e.longest, static_cast<int>(e.text_line(i).size()));
}

// The horizontal offset that shows the cursor's column.
void show_column(Editor& e) {
  if (e.col < e.offset) e.offset = e.col;
  // Scrolls just far enough: with 75 columns and offset 0, column 80 gives offset 6 and stands in
  // the last visible column.
  if (e.col - e.offset >= e.text_columns()) e.offset = e.col - e.text_columns() + 1;
  if (e.offset < 0) e.offset = 0;
}

void limit_column(Editor& e) {
  e.col = std::min(e.col, e.cursor_line_length());
  show_column(e);
}

// The cursor one line down (scrolling at the bottom edge) or up.
void line_down(Editor& e) {
  if (e.row < e.text_rows() - 1) ++e.row;
  else ++e.top;
}
void line_up(Editor& e) {
  if (e.row > 0) --e.row;
  else if (e.top > 0) --e.top;
}

void to_start(Editor& e) {
  e.top = e.row = e.col = e.offset = 0;
}

void to_end(Editor& e) {
  const int last = std::max(0, e.length - 1);
  const int middle = e.text_rows() / 2;
  if (last < middle) {
    e.top = 0;
    e.row = last;
  } else {
    e.top = last - middle;
    e.row = middle;
  }
  e.col = e.cursor_line_length();
  show_column(e);
}

void draw_window(Editor& e) {
  recover_text_window(e.w.x1, e.w.y1, e.w.x2, e.w.y2, e.look, e.zoomed, e.wrap, e.overwrite, e.language, e.title);
}

void draw_text(Editor& e) {
  measure(e);
  recover_text_screen(e.w.x1, e.w.y1, e.text_rows(), e.top, e.text_columns(), e.offset, e.look.text);
  const int bar_top = e.w.y1 - 1, bar_bottom = e.w.y2;
  const int v = show_marker(e.w.x2 + 1, bar_top, bar_bottom, e.cursor_line(), std::max(1, e.length));
  // The marker's place counts from y1 + 1, the same first track cell that drag_marker uses.
  e.vertical_marker_row = bar_top + 2 + v;
  const int h = show_horizontal_marker(e.w.y2 + 1, e.w.x1, e.w.x2, e.offset, e.longest);
  e.horizontal_marker_column = horizontal_marker_column(e.w.x1, h);
  show_text_position(e.w.x1, e.w.y1, e.look, e.cursor_line() + 1, e.col + 1);
  show_text_modes(e.w.x1, e.w.y1, e.w.x2, e.look, e.wrap, e.overwrite, e.language);
  // gotoxy counts from 1 and the cells from 0: with x1 = 2, column 0 is cell 2 but cursor column
  // 3.
  gotoxy(e.w.x1 + 1 + e.col - e.offset, e.w.y1 + 1 + e.row);
  // Overwrite mode shows a block cursor.
  cursor_scan_start = e.overwrite ? 0 : -1;
  cursor_scan_end = e.overwrite ? 7 : -1;
  curson();
}

// The window at new corners: the screen under it back, the window drawn
// anew, the view at the start of the text.
void place_window(Editor& e, const WindowCorners& corners) {
  screen_cells = e.under;
  e.w = corners;
  draw_window(e);
  // The old row could lie outside a smaller window, such as row 12 in one of 8 rows.
  to_start(e);
}

void toggle_zoom(Editor& e) {
  e.zoomed = !e.zoomed;
  // Leaving zoom returns to the corners tvab_editor was called with, not to those of a later move
  // or resize.
  place_window(e, e.zoomed ? WindowCorners{1, 2, 79, 21} : e.start);
}

void move_or_resize(Editor& e, int command, int mode, int grab_column = -1, int grab_line = -1) {
  WindowCorners corners = e.w;
  if (command == mouse_move_window) move_window(mode, corners, e.under, grab_column, grab_line);
  else resize_window(mode, corners, e.under, e.look.frame);
  place_window(e, corners);
}

void open_window_menu(Editor& e) {
  PulldownMenu& m = pulldown[window_menu_number];
  // The menu is shared, so its flags are put back after the popup. Entries 1 and 2 both toggle the
  // zoom, and exactly one of them is offered at a time.
  const auto before = m.not_available;
  m.not_available[1] = e.zoomed;
  m.not_available[2] = !e.zoomed;
  const int choice = popup(window_menu_number, e.w.x1 - 3, e.w.y1 + 1, 0);
  m.not_available = before;
  switch (choice) {
    case 0: move_or_resize(e, mouse_resize_window, 1); break;
    case 1:
    case 2: toggle_zoom(e); break;
    case 3: move_or_resize(e, mouse_move_window, 1); break;
    case 4:
      e.result = tvab_closed;
      e.done = true;
      break;
    default: break;
  }
}

// A new line would make more lines than a file may have, which could not
// be read again once saved.
bool text_is_full(Editor& e) {
  // The second test is for a cursor standing below a short text: from line index 297, a new line
  // below would be the 299th.
  if (e.length >= tvab_file_lines || e.cursor_line() + 1 >= tvab_file_lines) {
    critical_error(text_full_error, -1);
    return true;
  }
  return false;
}

// A character typed at the end of a full line with word wrap on: the last
// word goes to a new line below, the character after it.
void wrap_last_word(Editor& e, char ch) {
  if (text_is_full(e)) return;
  std::string& line = e.cursor_text();
  // With "car" as the last word and "t" typed, "cart" goes to the new line and the blank before it
  // is dropped. A line without a blank moves down whole and leaves an empty one.
  const std::size_t blank = line.rfind(' ', static_cast<std::size_t>(std::max(0, e.col - 1)));
  std::string rest;
  if (blank == std::string::npos) {
    rest = line;
    line.clear();
  } else {
    rest = line.substr(blank + 1);
    line.erase(blank);
  }
  rest += ch;
  insert_text_line(e.cursor_line() + 1, rest);
  line_down(e);
  e.col = static_cast<int>(rest.size());
  show_column(e);
}

void type_character(Editor& e, char ch) {
  std::string& line = e.cursor_text();
  const int length = static_cast<int>(line.size());
  if (e.col >= length) {
    if (length < tvab_line_limit) {
      line += ch;
    } else {
      // wrap_last_word places the cursor itself, so this path must not reach the ++e.col below.
      if (e.wrap) wrap_last_word(e, ch);
      else beep_if_allowed();
      return;
    }
  } else if (e.overwrite) {
    line[static_cast<std::size_t>(e.col)] = ch;
  } else if (length < tvab_line_room) {
    line.insert(static_cast<std::size_t>(e.col), 1, ch);
  } else {
    beep_if_allowed();
    return;
  }
  ++e.col;
  show_column(e);
}

void split_line(Editor& e) {
  if (text_is_full(e)) return;
  if (e.overwrite) {
    // In overwrite mode Enter splits nothing and only steps down, at most to the line just after
    // the last: with 5 lines, from index 4 to 5 and no further.
    if (e.cursor_line() + 1 < std::max(e.length, 1) || e.cursor_line() + 1 <= e.length) {
      line_down(e);
      limit_column(e);
    }
    return;
  }
  // At column 0 the empty line goes in above, and the step down below keeps the cursor on its own
  // text.
  if (e.col == 0) {
    insert_text_line(e.cursor_line());
  } else {
    std::string& line = e.cursor_text();
    // The rest is copied before the erase, and blanks at the cut are dropped: "one two" split at
    // column 4 becomes "one" and "two".
    std::string rest = line.substr(std::min(static_cast<std::size_t>(e.col), line.size()));
    line.erase(std::min(static_cast<std::size_t>(e.col), line.size()));
    while (!line.empty() && line.back() == ' ') line.pop_back();
    insert_text_line(e.cursor_line() + 1, std::move(rest));
  }
  line_down(e);
  e.col = 0;
  e.offset = 0;
}

void delete_left(Editor& e) {
  if (e.col == 0 && e.cursor_line() > 0) {
    line_up(e);
    e.col = e.cursor_line_length();
    show_column(e);
  }
  // After a step up, this tests the line above. If that is empty it is removed, and the line the
  // cursor came from moves up under it again.
  if (e.cursor_text().empty() && e.cursor_line() < e.length) {
    remove_line(e.cursor_line());
    e.col = 0;
    show_column(e);
  } else if (e.cursor_line() == 0 && e.col == 0) {
    beep_if_allowed();
  } else if (e.col > 0) {
    e.cursor_text().erase(static_cast<std::size_t>(e.col - 1), 1);
    --e.col;
    show_column(e);
  }
}

void delete_key(Editor& e) {
  std::string& line = e.cursor_text();
  if (e.col < static_cast<int>(line.size())) {
    line.erase(static_cast<std::size_t>(e.col), 1);
    return;
  }
  if (line.empty()) {
    if (e.cursor_line() < e.length) remove_line(e.cursor_line());
    return;
  }
  if (e.cursor_line() + 1 >= tvab_slots) return;
  std::string& next = e.text_line(e.cursor_line() + 1);
  // Lines are joined up to 128 characters together: 100 and 28 join, while 100 and 29 leave both
  // as they are.
  if (line.size() + next.size() < tvab_line_limit - 1) {
    line += next;
    remove_line(e.cursor_line() + 1);
  }
}

void page_up(Editor& e) {
  // With 15 rows, top 20 becomes 5 and the row stays, while top 15 or less goes to the first line.
  if (e.top > e.text_rows()) {
    e.top -= e.text_rows();
    e.col = 0;
    e.offset = 0;
  } else {
    e.top = 0;
    e.row = 0;
  }
  limit_column(e);
}

void page_down(Editor& e) {
  const int last = std::max(0, e.length - 1);
  // With 15 rows and 40 lines, top goes 0, 15, 30, and then the cursor drops to the last line at
  // row 9. The final branch is for a last line less than a page away but not yet visible: from top
  // 20 and row 14, the view moves to top 35 and row 0.
  if (e.cursor_line() + e.text_rows() <= last) {
    e.top += e.text_rows();
  } else if (last >= e.top && last < e.top + e.text_rows()) {
    e.row = last - e.top;
  } else {
    e.top += e.text_rows();
    e.row = 0;
  }
  while (e.cursor_line() > last_index) {
    if (e.row > 0) --e.row;
    else --e.top;
  }
  limit_column(e);
}

// The key after Ctrl+K or Ctrl+Q, shown on the frame while it is waited for.
int prefix_key(Editor& e, const char* prefix) {
  const int column = e.w.x2 - 7, line = e.w.y1 - 1;
  put_string_to_video_buffer(prefix, e.look.prefix, column, line, color_card, 3);
  flush_screen();
  int key = getkey();
  if (key > 32 && key < 256) {
    put_string_to_video_buffer(std::string(1, static_cast<char>(key)), e.look.prefix, column + 2, line, color_card, 2);
    flush_screen();
    delay_ms(30);
  }
  for (int c = column; c < column + 3; ++c) screen_cells[line * xmax + c] = Cell{0xCD, static_cast<uint8_t>(e.look.frame)};
  if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
  // Together with the step before, "r", "R" and Ctrl+R all arrive as 'R', so Ctrl may stay held
  // for the second key.
  if (key >= 1 && key <= 26) key += 'A' - 1;  // Ctrl+letter as the letter
  return key;
}

void block_command(Editor& e) {
  switch (prefix_key(e, "^K")) {
    case 'R':
      read_tvab_text_file();
      draw_window(e);
      to_start(e);
      break;
    case 'W':
      measure(e);
      write_tvab_text_file(e.length);
      break;
    case key_esc: break;
    default: beep_if_allowed(); break;
  }
}

void quick_command(Editor& e) {
  switch (prefix_key(e, "^Q")) {
    case 'R': to_start(e); break;
    case 'C': to_end(e); break;
    case 'Y': {
      std::string& line = e.cursor_text();
      if (e.col < static_cast<int>(line.size())) line.erase(static_cast<std::size_t>(e.col));
      break;
    }
    case key_esc: break;
    default: beep_if_allowed(); break;
  }
}

void dispatch_text_key(Editor& e, int key) {
  const int capacity = e.w.x2 - e.w.x1 - 3;
  switch (key) {
    // 0 stands for a click that text_window_click has already dealt with.
    case 0: break;
    case key_enter: split_line(e); break;
    case key_backspace: delete_left(e); break;
    case key_del: delete_key(e); break;
    case key_ctrl_y:
      if (e.length == 0) {
        beep_if_allowed();
      } else {
        remove_line(e.cursor_line());
        limit_column(e);
      }
      break;
    case key_tab:
      // Tab moves the cursor without inserting and stops at the line's end: with tabsize 8, column
      // 3 goes to 11, or to 6 on a line of 6 characters.
      e.col = std::min(e.col + tabsize, e.cursor_line_length());
      show_column(e);
      break;
    case key_left:
      if (e.col > 0) {
        --e.col;
      } else if (e.cursor_line() > 0) {
        line_up(e);
        e.col = e.cursor_line_length();
      }
      show_column(e);
      break;
    case key_right:
      if (e.col < e.cursor_line_length()) {
        ++e.col;
      } else if (e.cursor_line() + 1 < e.length && e.cursor_line() < last_index) {
        line_down(e);
        e.col = 0;
      }
      show_column(e);
      break;
    case key_up:
      line_up(e);
      limit_column(e);
      break;
    case key_down:
      if (e.cursor_line() + 1 < e.length && e.cursor_line() < last_index) {
        line_down(e);
        limit_column(e);
      }
      break;
    case key_home:
      e.col = 0;
      show_column(e);
      break;
    case key_end:
      e.col = e.cursor_line_length();
      show_column(e);
      break;
    case key_pgup: page_up(e); break;
    case key_pgdn: page_down(e); break;
    case key_ctrl_home: to_start(e); break;
    case key_ctrl_end: to_end(e); break;
    case key_ins: e.overwrite = !e.overwrite; break;
    case key_alt_w: e.wrap = !e.wrap; break;
    case key_ctrl_k: block_command(e); break;
    case key_ctrl_q: quick_command(e); break;
    case key_alt_c: {
      std::string taken = e.cursor_text();
      if (clipboard(taken, capacity) == 0) {
        e.cursor_text() = taken.substr(0, tvab_line_room);
        e.col = 0;
        e.offset = 0;
      }
      break;
    }
    case key_ctrl_e:
    case key_clip_store: insert_string_in_clipboard(e.cursor_text()); break;
    case key_alt_e:
    case key_clip_paste: {
      std::string taken;
      if (restore_last_string_from_clipboa(taken, capacity) == 0) {
        // The string replaces the whole line instead of going in at the cursor, and is cut to the
        // 132 characters a line can hold.
        e.cursor_text() = taken.substr(0, tvab_line_room);
        e.col = 0;
        e.offset = 0;
      }
      break;
    }
    case key_alt_y:
      if (ask_really2(454, 260, 0, -1) == 1) {
        clear_tvab_text_field();
        to_start(e);
      }
      break;
    case key_f1:
    case key_ctrl_f1: give_help2(e.help); break;
    case key_f2:
      // Nothing is written here; edit_inside saves after the return and opens the editor again if
      // that fails.
      e.result = tvab_saved;
      e.done = true;
      break;
    case key_f5: toggle_zoom(e); break;
    case key_f10: open_window_menu(e); break;
    case key_esc:
      if (ask_really2(134, 260, 0, -1) == 1) {
        e.result = tvab_left;
        e.done = true;
      }
      break;
    default:
      if (key >= 32 && key <= 255) {
        type_character(e, static_cast<char>(key));
        break;
      }
      hot_key(key, 1);
      // hot_key gets the key first; codes from 1000 on then pass without a beep.
      if (key < 32 || (key >= 256 && key <= 999)) beep_if_allowed();
      break;
  }
}

// Follows a scroll marker while the left button is held: the view moves in
// proportion to the marker's place on the track.
void drag_marker(Editor& e, bool vertical) {
  const int first = vertical ? e.w.y1 + 1 : horizontal_marker_column(e.w.x1, 0);
  const int last = vertical ? e.w.y2 - 2 : std::max(first, first + e.w.x2 - e.w.x1 - 6);
  // The mouse window is narrowed to the track, so each way out of the loop has to reach
  // reset_mouse_window below.
  if (vertical) set_mouse_window(e.w.x2, first, e.w.x2, last);
  else set_mouse_window(first, e.w.y2, last, e.w.y2);
  int column, line, buttons;
  mouse_position(column, line, buttons);
  while (buttons & mouse_left) {
    const int p = std::clamp(vertical ? line : column, first, last) - first;
    if (vertical) {
      e.top = p == 0 ? 0 : std::min(last_index, e.length / std::max(1, e.text_rows()) * (p + 2));
      e.row = 0;
      limit_column(e);
    } else {
      e.offset = p == 0 ? 0 : e.longest / std::max(1, e.text_columns()) * (p + 2);
      e.col = std::clamp(e.col, e.offset, e.offset + e.text_columns() - 1);
      e.col = std::min(e.col, e.cursor_line_length());
    }
    draw_text(e);
    flush_screen();
    // A platform closed during the drag ends the loop, which might otherwise wait for a release
    // that cannot come.
    if (!wait_input(-1) && !platform_is_open()) break;
    mouse_position(column, line, buttons);
  }
  int c, l;
  mouse_release_info(mouse_left, c, l);
  reset_mouse_window();
}

// A click: the key or command it stands for, or 0 when it was handled here.
int text_window_click(Editor& e, int code) {
  const int line = mouse_code_line(code), column = mouse_code_column(code), buttons = mouse_code_buttons(code);
  // The answer decides the rest: a window command, the code itself for a click still to be placed,
  // its negative for the horizontal marker, or another positive value that is passed on as a key.
  const int r = check_mouse_scroll_click(code, e.w.x1, e.w.x2, e.w.y1 - 1, e.w.y2, e.text_rows(), e.horizontal_marker_column);
  switch (r) {
    case mouse_window_menu: open_window_menu(e); return 0;
    case mouse_zoom: toggle_zoom(e); return 0;
    case mouse_move_window:
    case mouse_resize_window: move_or_resize(e, r, 0, column, line); return 0;
    default: break;
  }
  if (r == code && buttons == mouse_left && column == e.w.x2) {
    drag_marker(e, true);
    return 0;
  }
  if (r == -code && buttons == mouse_left) {
    drag_marker(e, false);
    return 0;
  }
  if (r != 0 && r != code) return r > 0 ? r : 0;
  // A left click on the text puts the cursor there.
  if (buttons == mouse_left && column >= e.w.x1 && column < e.w.x2 && line >= e.w.y1 && line < e.w.y2) {
    e.row = line - e.w.y1;
    // With x1 = 2 and offset 10, a click in column 7 means text column 15; limit_column then pulls
    // it back to the line's end.
    e.col = e.offset + column - e.w.x1;
    limit_column(e);
  }
  return 0;
}

}  // namespace

int tvab_editor(int x1, int y1, int x2, int y2, int /*unused*/, int language, int help, const std::string& title) {
  // text_line indexes without a check, so a text that is not fully allocated is turned away before
  // anything is drawn.
  if (tvab_text_field.size() < static_cast<std::size_t>(tvab_slots + 1)) return tvab_left;
  Editor e;
  e.w = e.start = {x1, y1, x2, y2};
  e.language = language;
  e.help = help;
  e.title = title;
  e.look = text_window_look();
  // Copied before the window is drawn, since place_window and the exit both restore the screen
  // from it.
  e.under = screen_cells;
  const int saved_x = wherex(), saved_y = wherey(), saved_cursor = cursor_status;
  draw_window(e);

  while (!e.done) {
    draw_text(e);
    // The markers, the top frame line between its marks and the bottom
    // right corner are dragged: they are reported with the button held.
    const ModalEvent ev = modal_input_step(
        {.drags = {MouseSpan{e.vertical_marker_row, e.w.x2, e.w.x2},
                   MouseSpan{e.w.y2, e.horizontal_marker_column, e.horizontal_marker_column},
                   MouseSpan{e.w.y1 - 1, e.w.x1 + 2, e.w.x2 - 3}, MouseSpan{e.w.y2, e.w.x2, e.w.x2}},
         .right_cancels = false,
         .key_first = true});
    dispatch_text_key(e, ev.kind == ModalEventKind::click ? text_window_click(e, ev.code) : ev.key);
  }

  measure(e);
  // write_tvab_edit_text writes as many lines as this says, so it has to be set before the caller
  // saves.
  tvab_lines = e.length;
  cursor_scan_start = cursor_scan_end = -1;
  screen_cells = e.under;
  gotoxy(saved_x, saved_y);
  if (saved_cursor) curson();
  else cursoff();
  return e.result;
}
