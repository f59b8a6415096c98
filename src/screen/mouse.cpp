/*
 * Waits for mouse clicks, works out what the clicked cell means, and draws the scroll bars and
 * marks that can be clicked. A click travels as one number packed by code_of: go_with_mouse
 * returns it, and the check_ functions turn it into a key or a window action. A waiting key ends
 * the wait with -1, so that the caller can read it. Cells in a click code count from 0, those of
 * the display_ calls from 1, which explains the many + 1 shifts between the two halves.
 */
#include "screen/mouse.h"

#include <algorithm>
#include <string>

#include "platform/platform.h"
#include "screen/keyboard.h"
#include "screen/screen_hooks.h"
#include "screen/text_screen.h"
#include "screen/window_stack.h"
#include "settings/settings.h"


namespace {

int code_of(int column, int line, int buttons) { return (line + 2) * 1000 + column * 10 + buttons; }

}  // namespace

int mouse_detect() {
  mouse_exist = mouse_present() ? 1 : 0;
  return mouse_exist;
}

void show_mouse_cursor() { mouse_show(); }
void hide_mouse_cursor() { mouse_hide(); }

void set_mouse_window(int first_column, int first_line, int last_column, int last_line) {
  mouse_confine(first_column, first_line, last_column, last_line);
}

void reset_mouse_window() { mouse_confine(0, 0, 79, 24); }

int go_with_mouse2() {
  key_waiting();  // takes in what the mouse did so far
  int column, line, buttons;
  mouse_position(column, line, buttons);
  // 1 is left, 2 right, 3 both and 0 no button.
  const int b = (buttons & mouse_left ? 1 : 0) | (buttons & mouse_right ? 2 : 0);
  return code_of(column, line, b);
}

// A cell at -1, -1 matches no click, so this form has no drag cells.
int go_with_mouse(int mode) { return go_with_mouse(mode, {-1, -1}, {-1, -1}); }

int go_with_mouse(int mode, MouseCell drag1, MouseCell drag2) {
  return go_with_mouse(mode, {MouseSpan{drag1.line, drag1.column, drag1.column},
                              MouseSpan{drag2.line, drag2.column, drag2.column}});
}

int go_with_mouse(int mode, std::initializer_list<MouseSpan> drags) {
  return go_with_mouse(mode, std::span<const MouseSpan>(drags.begin(), drags.size()));
}

// With mode 0 this waits for a click; any other mode returns the present position and buttons at
// once when no press is pending. -1 means that a key is waiting or the platform has closed.
int go_with_mouse(int mode, std::span<const MouseSpan> drags) {
  show_mouse_cursor();
  int result = -1;
  for (;;) {
    if (key_waiting()) break;
    int column, line;
    const int left = mouse_press_info(mouse_left, column, line);
    int rc = column, rl = line;
    // The left button wins, and the right one is not asked after a left press. Its own variables
    // keep the two positions apart.
    const int right = left ? 0 : mouse_press_info(mouse_right, rc, rl);
    if (left || right) {
      const int button = left ? mouse_left : mouse_right;
      const int click_column = left ? column : rc, click_line = left ? line : rl;
      bool on_drag_cell = false;
      for (const MouseSpan& d : drags)
        if (click_line == d.line && click_column >= d.first && click_column <= d.last) on_drag_cell = true;
      if (left && on_drag_cell) {
        // A scroll marker or a window's title line: reported while the
        // button is still held, so that the caller can follow the drag.
        result = code_of(click_column, click_line, 1);
        break;
      }
      // Reported only once the button is up again; meanwhile the pointer stays in its cell.
      set_mouse_window(click_column, click_line, click_column, click_line);
      int held_column, held_line, buttons;
      mouse_position(held_column, held_line, buttons);
      while (buttons & button) {
        // Once the platform is closed no release can arrive, and without this test the loop would
        // not end.
        if (!wait_input(-1) && !platform_is_open()) break;
        mouse_position(held_column, held_line, buttons);
      }
      int c, l;
      mouse_release_info(button, c, l);
      reset_mouse_window();
      // The cell of the press is reported; where the button came up plays no part.
      result = code_of(click_column, click_line, left ? 1 : 2);
      if (left) delay_ms(mouse_delay);
      break;
    }
    if (mode != 0) {
      result = go_with_mouse2();
      break;
    }
    if (!wait_input(-1) && !platform_is_open()) break;
  }
  hide_mouse_cursor();
  return result;
}

// The result holds the buttons in the upper 16 bits and the key in the lower: a left click in
// column 24 gives (1 << 16) | key_esc. 0 means another line or a gap between the fields.
int check_mouse_base_line_click(int code) {
  if (code < 0 || mouse_code_line(code) != 24) return 0;
  const int column = mouse_code_column(code);
  const int buttons = mouse_code_buttons(code);
  int key = 0;
  if (column <= 3) key = key_f1;
  else if (column <= 12) key = key_ctrl_f1;
  else if (column >= 22 && column <= 26) key = key_esc;
  else if (column >= 54 && column <= 69) key = key_alt_x;
  if (key == 0) return 0;
  return (buttons << 16) | key;
}

namespace {

struct BarLook {
  int arrow, track, marker;
};

BarLook bar_look() {
  if (color_on) return {0x47, 0x04, 0x17};
  return {0x0F, 0x07, 0x0F};
}

void bar_cell(int column1, int line1, uint8_t ch, int attr) {
  display_n_chr_attr(line1, column1, 1, ch, attr);
}

// `top` and `bottom` are 0-based window lines, the cells drawn 1-based. For 5 and 15 the arrows
// stand on rows 7 and 15 and the track fills 8 to 14.
void draw_track(int column, int top, int bottom) {
  const BarLook look = bar_look();
  for (int l = top + 3; l <= bottom - 1; ++l) bar_cell(column, l, 178, look.track);
}

}  // namespace

int check_mouse_position(int code) {
  const int base = check_mouse_base_line_click(code);
  if (base) return base;
  const int line_code = code / 1000, column = mouse_code_column(code);
  const int buttons = mouse_code_buttons(code);
  if (system_defaults[21] && column <= 2 && line_code >= 3 && line_code <= 23 && line_code % 2 == 1)
    return (buttons << 16) | ((line_code - 1) / 2 - 1);
  if (mask_x1 >= 0 && column == mask_x1 && mouse_code_line(code) == mask_y1) return (buttons << 16) | 10;
  return 0;
}

// The order of the tests matters: the right button means Esc wherever it is pressed, and the title
// line and the lower right corner are settled before the scroll bars. A left click that hits
// nothing gives 0.
int check_mouse_scroll_click(int code, int left, int right, int top, int bottom, int /*shown_lines*/,
                             int horizontal_marker) {
  const int line = mouse_code_line(code), column = mouse_code_column(code), buttons = mouse_code_buttons(code);
  if (buttons == 2) return key_esc;
  if (buttons == 1 && line == top) {
    if (column >= left - 1 && column <= left + 1) return mouse_window_menu;
    if (column >= right - 3 && column <= right) return mouse_zoom;
    return mouse_move_window;
  }
  if (buttons == 1 && line == bottom && column == right) return mouse_resize_window;
  if (line == 24) {
    const int base = check_mouse_base_line_click(code) & 0xFFFF;
    if (base) return base;
  }
  if (buttons == 1 && column == right) {
    if (line == top + 1) return key_up;
    if (line == bottom - 1) return key_down;
    const int middle = (top + bottom) / 2;
    int marker_line = -1;
    // The marker's place is not stored anywhere here; it is found by looking for its character,
    // 254, on the screen.
    for (int l = top + 2; l < bottom - 1; ++l)
      if (screen_cells[l * xmax + right].ch == 254) marker_line = l;
    // The unchanged code tells the caller that the marker itself was hit; the horizontal marker
    // returns it negated, so the two can be told apart.
    if (line == marker_line) return code;
    delay_ms(40);
    return line < middle ? key_pgup : key_pgdn;
  }
  if (buttons == 1 && line == bottom && horizontal_marker >= 0) {
    if (column == horizontal_marker) return -code;
    if (column == left + 1) return key_left;
    if (column == right - 3) return key_right;
  }
  if (buttons == 1) return 0;
  return code;
}

void show_scrollbars(int column, int top, int bottom) {
  const BarLook look = bar_look();
  bar_cell(column, top + 2, 30, look.arrow);
  draw_track(column, top, bottom);
  bar_cell(column, bottom, 31, look.arrow);
  bar_cell(column, top + 3, 254, look.marker);
}

int show_marker(int column, int top, int bottom, int position, int total) {
  draw_track(column, top, bottom);
  // For top 0, bottom 20 and position 50 of 100 the offset is 18 * 50 / 100 = 9, on row 12.
  // Position 100 would give 18 and pass the track, so the next line sets 16, its last cell on row
  // 19.
  int offset = (position <= 0 || total <= 0) ? 0 : (bottom - top - 2) * position / total;
  if (top + 3 + offset >= bottom) offset = bottom - top - 4;
  bar_cell(column, top + 3 + offset, 254, bar_look().marker);
  return offset;
}

// The offset is used as it comes, so it must lie between 0 and bottom - top - 4 to stay on the
// track.
void show_mouse_marker(int column, int top, int bottom, int offset) {
  draw_track(column, top, bottom);
  bar_cell(column, top + 3 + offset, 254, bar_look().marker);
}

namespace {

// The horizontal bar's track, 1-based: left + 3 .. right - 3.
void draw_horizontal_track(int line, int left, int right) {
  const BarLook look = bar_look();
  for (int c = left + 3; c <= right - 3; ++c) bar_cell(c, line, 178, look.track);
}

// From left + 3 to right - 3: for 0 and 79 the last offset is 73, on column 76. The maximum keeps
// a narrow window from giving a negative one.
int last_horizontal_offset(int left, int right) { return std::max(0, right - left - 6); }

}  // namespace

void show_horizontal_scrollbars(int line, int left, int right) {
  const BarLook look = bar_look();
  bar_cell(left + 2, line, 17, look.arrow);
  draw_horizontal_track(line, left, right);
  bar_cell(right - 2, line, 16, look.arrow);
  bar_cell(left + 3, line, 254, look.marker);
}

int show_horizontal_marker(int line, int left, int right, int position, int total) {
  draw_horizontal_track(line, left, right);
  int offset = (position <= 0 || total <= 0) ? 0 : (right - left - 4) * position / total;
  if (left + 3 + offset >= right - 2) offset = last_horizontal_offset(left, right);
  bar_cell(left + 3 + offset, line, 254, bar_look().marker);
  return offset;
}

void show_horizontal_mouse_marker(int line, int left, int right, int offset) {
  draw_horizontal_track(line, left, right);
  offset = std::clamp(offset, 0, last_horizontal_offset(left, right));
  bar_cell(left + 3 + offset, line, 254, bar_look().marker);
}

int show_window_menue_marker(int x1, int x2, int y1, int attr1, int attr2, int mode) {
  auto mark = [&](int column, uint8_t symbol) {  // 0-based column of the '['
    display_n_chr_attr(y1 + 1, column + 1, 1, '[', attr1);
    display_n_chr_attr(y1 + 1, column + 2, 1, symbol, attr2);
    display_n_chr_attr(y1 + 1, column + 3, 1, ']', attr1);
  };
  mark(x1, 254);
  // x2 - 2 puts the closing bracket on column x2. Mode 0 leaves this second mark out, and the sign
  // of the others picks its symbol.
  if (mode != 0) mark(x2 - 2, mode > 0 ? 18 : 24);
  return 0;
}

int show_mouse_ledge() {
  // The ledge fills the 0-based columns 0 to 2, so a mask starting there would be overwritten; a
  // negative mask_x1 passes.
  if (mask_x1 >= 0 && mask_x1 < 3) {
    if (screen_hooks.report_error) screen_hooks.report_error(137, -1);
    return -1;
  }
  const int label = color_on ? 0x40 : 0x07, rule = color_on ? 0x4F : 0x0F;
  // 1-based rows: label n on 2n (0-based 2n - 1), its rule under it, ESC last.
  for (int n = 1; n <= 10; ++n) {
    // Padded to three characters, the width of the rule below.
    const std::string text = n < 10 ? " " + std::to_string(n) + " " : std::to_string(n) + " ";
    display_str_attr(2 * n, 1, text, label);
    display_n_chr_attr(2 * n + 1, 1, 3, 0xC4, rule);
  }
  display_str_attr(22, 1, "ESC", label);
  return 0;
}
