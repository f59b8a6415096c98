// The stack of saved screen areas, framed windows with titles and shadows,
// the opening and closing effects, the background and the bottom line.
// Coordinates are 0-based columns (0..79) and lines (0..24).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/platform.h"

extern int win_counter;          // areas saved and not given back
extern int show_error;           // report bad rectangles to the user
extern int ex_window_delay;      // effect speed, set by get_system_speed
extern int bottom_first_time;    // the bottom line must be built anew
extern int background_picture;   // set by the language switch; not otherwise used here
extern std::array<Cell, 80 * 25> bg;
extern std::array<Cell, 80> bot_line;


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
extern int mask_x1;
extern int mask_x2;
extern int mask_y1;
// The text attribute the run-time library clears with.
extern int text_attribute;
