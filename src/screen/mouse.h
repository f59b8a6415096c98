// The mouse in text mode: clicks as one position code, clicks on the bottom
// line as keys.
#pragma once

#include <initializer_list>
#include <span>

#include "screen/screen_state.h"

inline int& mouse_delay = screen_state.mouse_delay;  // pause after a left click, ms
inline int& mouse_blink = screen_state.mouse_blink;

int mouse_detect();
void show_mouse_cursor();
void hide_mouse_cursor();
void set_mouse_window(int first_column, int first_line, int last_column, int last_line);
void reset_mouse_window();
// Waits (mode 0) for a click or a key: the position code
// (line + 2) * 1000 + column * 10 + buttons, or -1 when a key is waiting.
int go_with_mouse(int mode);
// The same; a left press on one of the two cells (a scroll marker) is
// reported at once, with the button still held, so that the caller can
// follow the drag. A cell of -1, -1 is none.
struct MouseCell {
  int column = -1, line = -1;
};
int go_with_mouse(int mode, MouseCell drag1, MouseCell drag2);
// The same for cells first .. last of a line each (a title line to drag a
// window by, a corner to resize it at).
struct MouseSpan {
  int line = -1, first = -1, last = -2;
};
int go_with_mouse(int mode, std::initializer_list<MouseSpan> drags);
int go_with_mouse(int mode, std::span<const MouseSpan> drags);
int go_with_mouse2();
// The key that a click on the bottom line stands for, or 0.
int check_mouse_base_line_click(int code);

// Parts of a position code.
inline int mouse_code_line(int code) { return code / 1000 - 2; }
inline int mouse_code_column(int code) { return (code % 1000) / 10; }
inline int mouse_code_buttons(int code) { return code % 10; }

// The key a click stands for on the bottom line, the form editor's ruler or
// the mask corner; 0 for none (buttons in the high 16 bits).
int check_mouse_position(int code);
// What check_mouse_scroll_click reports for a left click on a window's
// frame: the window-menu mark, the zoom mark, the rest of the top line (move
// the window), the bottom right corner (resize it).
constexpr int mouse_window_menu = 0x8620, mouse_zoom = 0x81D4, mouse_move_window = 0x86E8,
              mouse_resize_window = 0x8684;
// A click on a window with a vertical scroll bar in its right frame column.
int check_mouse_scroll_click(int code, int left, int right, int top, int bottom, int shown_lines, int horizontal_marker);
// Scroll bars (1-based column and lines).
void show_scrollbars(int column, int top, int bottom);
int show_marker(int column, int top, int bottom, int position, int total);
void show_mouse_marker(int column, int top, int bottom, int offset);

// Horizontal scroll bar along a bottom frame line. All three take 1-based
// values: `line` is the frame's row, `left` and `right` its corner columns.
// The left arrow sits two cells right of the left corner (left + 2), the
// right arrow two cells left of the right corner (right - 2), the track
// between them (left + 3 .. right - 3) and the marker on the track at
// left + 3 + offset. In 0-based cells the arrows are where
// check_mouse_scroll_click(code, left, right, .., line - 1, ..) finds them:
// Left on left + 1, Right on right - 3; the marker's 0-based column, which
// that function wants as its last argument, is horizontal_marker_column().
// The form editor (0-based corners x1, x2, y2) calls them with
// (y2 + 1, x1 + 1, x2 + 1).
void show_horizontal_scrollbars(int line, int left, int right);
// Track redrawn, marker put at (right - left - 4) * position / total
// (0 when position <= 0); one that would reach the right arrow goes on the
// last track cell. Returns the marker's offset, 0 .. right - left - 6.
int show_horizontal_marker(int line, int left, int right, int position, int total);
// Track redrawn with the marker at `offset` (kept on the track).
void show_horizontal_mouse_marker(int line, int left, int right, int offset);
// 0-based screen column of the marker at `offset` of a bar with 1-based left corner `left`.
inline int horizontal_marker_column(int left, int offset) { return left + 2 + offset; }

// The window-menu marks on the top frame line of the window with 0-based
// corners x1, x2 on row y1: "[" 254 "]" over x1 .. x1 + 2 (the corner
// itself, which check_mouse_position reports as 10 when it is the mask's
// corner) and the zoom mark "[" 24 "]" over x2 - 2 .. x2; brackets in attr1,
// the symbol in attr2. These are the cells that check_mouse_scroll_click
// (code, x1 + 1, x2 + 1, ..) reports as 0x8620 and 0x81D4. mode < 0: both
// marks; 0: the window-menu mark only; > 0: both, the zoom mark as 18
// (the window is zoomed). Returns 0.
int show_window_menue_marker(int x1, int x2, int y1, int attr1, int attr2, int mode);

// The form editor's ledge down screen columns 0 .. 2: the labels 1 .. 10 on
// rows 1, 3, .. 19 with three horizontal-line characters under each, and
// "ESC" on row 21, the rows check_mouse_position answers for (label n as
// n - 1, ESC as 10, in the low 16 bits). Returns 0, or
// -1 (nothing drawn) after error 137 when the data mask is set and begins
// left of column 3.
int show_mouse_ledge();
