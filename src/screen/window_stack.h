// The stack of saved screen areas, framed windows with titles and shadows,
// the opening and closing effects, the background and the bottom line.
// Coordinates are 0-based columns (0..79) and lines (0..24).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "screen/screen_state.h"

inline int& win_counter = screen_state.win_counter;              // areas saved and not given back
inline int& show_error = screen_state.show_error;                // report bad rectangles to the user
inline int& ex_window_delay = screen_state.ex_window_delay;      // effect speed, set by get_system_speed
inline int& bottom_first_time = screen_state.bottom_first_time;  // the bottom line must be built anew
// Set by the language switch; not otherwise used here.
inline int& background_picture = screen_state.background_picture;
inline std::array<Cell, 80 * 25>& bg = screen_state.bg;
inline std::array<Cell, 80>& bot_line = screen_state.bot_line;

int save_window(int x1, int y1, int x2, int y2);
int rsto_window(int x1, int y1, int x2, int y2);
int window2(int x1, int y1, int x2, int y2, int explode, int keep_cursor, int attr);
int window3(int x1, int y1, int x2, int y2, int attr, int style);
int headline_window(int x1, int y1, int x2, int y2, int attr, const std::string& title, int effect);
// headline_window with a window title number (-1: none).
int headline_window(int x1, int y1, int x2, int y2, int attr, int title_number, int effect);
int explode_window(int x1, int y1, int x2, int y2, int attr, int type, int style);
int ex_window(int x1, int y1, int x2, int y2, int attr);
int store_implode_window(int x1, int y1, int x2, int y2);
int implode_window(int x1, int y1, int x2, int y2, int attr);
int delete_window(int x1, int y1, int x2, int y2, int whole, int keep_cursor, int attr);
int clear_window(int x1, int y1, int x2, int y2, int keep_cursor, int attr);
int invert_window(int x1, int y1, int x2, int y2, int attr);
int invert_window3(int x1, int y1, int x2, int y2, int attr);
void init_background();
void put_background(int from_line);
void clear_screen(int from_line);
void show_bottom_line();
void base_line_message(int number);
void get_system_speed();

// Copies of screen rectangles (the run-time library's gettext/puttext), inclusive.
std::vector<Cell> gettext(int x1, int y1, int x2, int y2);
void puttext(int x1, int y1, int x2, int y2, const std::vector<Cell>& cells);

// Left and right edge of the current data mask (set by the mask and form
// editors); a title of a window on exactly these edges is moved right.
inline int& mask_x1 = screen_state.mask_x1;
inline int& mask_x2 = screen_state.mask_x2;
inline int& mask_y1 = screen_state.mask_y1;
// The text attribute the run-time library clears with.
inline int& text_attribute = screen_state.text_attribute;
