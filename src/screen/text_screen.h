// The 80 x 25 text screen: the cell array every screen function writes,
// the colour globals, the frame character sets, the cursor, the text
// output primitives and the drop shadow. Nothing reaches the terminal while
// drawing; flush_screen sends what changed.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/platform.h"
#include "screen/screen_state.h"

constexpr int xmax = screen_columns;
constexpr int ymax = screen_lines;

// The screen as the program sees it, line by line (line * 80 + column, 0-based).
inline std::array<Cell, xmax * ymax>& screen_cells = screen_state.screen_cells;

// Colour state.
inline int& color_card = screen_state.color_card;
inline int& color_on = screen_state.color_on;
inline int& background_color = screen_state.background_color;
inline int& special_color = screen_state.special_color;
inline int& special_color_2 = screen_state.special_color_2;
inline int& mask_color = screen_state.mask_color;
inline int& file_function_color = screen_state.file_function_color;

// Frame characters of the current set (see change_graphic) and the set number.
inline uint8_t &ws = screen_state.ws, &ss = screen_state.ss, &elo = screen_state.elo, &ero = screen_state.ero,
               &elu = screen_state.elu, &eru = screen_state.eru, &asl = screen_state.asl,
               &asr = screen_state.asr, &asu = screen_state.asu, &aso = screen_state.aso,
               &kr = screen_state.kr;
inline int& gr_mode = screen_state.gr_mode;

// Cursor: 1 visible / 0 hidden; 0 normal shape, 1..13 = scan lines type-2..type.
inline int& cursor_status = screen_state.cursor_status;
inline int& cursor_type = screen_state.cursor_type;
// A shape set by an editor for the time it runs (scan lines); -1: by cursor_type.
inline int& cursor_scan_start = screen_state.cursor_scan_start;
inline int& cursor_scan_end = screen_state.cursor_scan_end;

// Every value of the screen floor (cells, colours, frames, cursor, window
// stack counters, key recording) back to its start value.
void reset_screen_state();

// --- setting up
// Takes the screen over: registers the flush with the platform and makes
// the next flush send every cell. Call after the platform is open.
void screen_attach();
// The adapter check of the start-up: colour unless monochrome is forced.
void c_init(bool monochrome);
// Sends the changed cells and the cursor to the display.
void flush_screen();
// Makes the next flush send every cell (after something else drew on the terminal).
void screen_invalidate();
// Fills the whole screen with one character and attribute.
void clear_screen_cells(uint8_t ch, uint8_t attr);

// --- cursor (1-based text-window coordinates)
void gotoxy(int x, int y);
int wherex();
int wherey();
void curson();
void cursoff();

// --- sound
void bell(int count);
void ton(int frequency, int duration);

// --- text at the cursor
int put_string_with_attr(const std::string& text, int attr, int limit);
void writechs(uint8_t ch, int attr, int n);
void invert_line3(int line, int first_column, int last_column, int attr);

// --- direct screen memory, 0-based
// One cell; a place off the screen is left alone.
void put_screen_cell(int line, int column, uint8_t ch, int attr);
void put_string_to_video_buffer(const std::string& text, int attr, int column, int line,
                                int color_flag, int limit);

// --- direct screen memory, 1-based; an "address" is the cell index, -1 when off screen
int video_start(int line, int column);
void display_str_attr(int line, int column, const std::string& text, int attr);
void display_n_chr_attr(int line, int column, int n, uint8_t ch, int attr);
void display_n_attr(int line, int column, int n, int attr);
Cell read_video(int address);
void write_video(int address, Cell cell);
void make_schatten(int line, int column, int width, int height, int side, int style, int attr);

// --- frames and lines
int change_graphic(int set);
int line2(int line, int left_column, int right_column, int attr, int style);
