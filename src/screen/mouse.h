// The mouse in text mode: clicks as one position code, clicks on the bottom
// line as keys.
#pragma once

extern int mouse_delay;  // pause after a left click, ms
extern int mouse_blink;

int mouse_detect();
void show_mouse_cursor();
void hide_mouse_cursor();
void set_mouse_window(int first_column, int first_line, int last_column, int last_line);
void reset_mouse_window();
// Waits (mode 0) for a click or a key: the position code
// (line + 2) * 1000 + column * 10 + buttons, or -1 when a key is waiting.
int go_with_mouse(int mode);
int go_with_mouse2();
// Waits for a key or (with a mouse) a click: the key, or 0 for a left and
// -1 for a right click.
int wait_for_keypress_or_mouse_butto();
// The key that a click on the bottom line stands for, or 0.
int check_mouse_base_line_click(int code);

// Parts of a position code.
inline int mouse_code_line(int code) { return code / 1000 - 2; }
inline int mouse_code_column(int code) { return (code % 1000) / 10; }
inline int mouse_code_buttons(int code) { return code % 10; }

// The key a click stands for on the bottom line, the form editor's ruler or
// the mask corner; 0 for none (buttons in the high 16 bits).
int check_mouse_position(int code);
// A click on a window with a vertical scroll bar in its right frame column.
int check_mouse_scroll_click(int code, int left, int right, int top, int bottom, int shown_lines, int horizontal_marker);
// Scroll bars (1-based column and lines).
void show_scrollbars(int column, int top, int bottom);
int show_marker(int column, int top, int bottom, int position, int total);
void show_mouse_marker(int column, int top, int bottom, int offset);
