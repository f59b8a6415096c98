/*
 * Drawing here only changes screen_cells in memory; the display follows when flush_screen compares
 * them with shown_cells, sends the differing runs to the backend and notes them as shown.
 * screen_attach hooks that flush into the platform. The 0-based writers drop what lies off the
 * screen, while the 1-based display functions turn a place into a cell index with video_start and
 * run on into the next line. Cursor calls, too, only set state that the next flush reads.
 */
#include "screen/text_screen.h"

#include "screen/window_error.h"

#include <algorithm>
#include <cstring>


namespace {

// What the display shows now; a flush sends the cells that differ.
std::array<Cell, xmax * ymax>& shown_cells = screen_state.shown_cells;
bool& shown_valid = screen_state.shown_valid;

// The text-window cursor, 1-based.
int &text_x = screen_state.text_x, &text_y = screen_state.text_y;

// What the cursor looked like at the last flush.
CursorLook& shown_cursor = screen_state.shown_cursor;

inline bool on_screen(int line, int column) {
  return line >= 0 && line < ymax && column >= 0 && column < xmax;
}

inline void put_attr(int line, int column, uint8_t attr) {
  if (on_screen(line, column)) screen_cells[line * xmax + column].attr = attr;
}

// A run of changes goes on over this many unchanged cells: moving the
// terminal's cursor costs more than resending a few cells.
constexpr int merge_gap = 4;

}  // namespace

// The cut at the screen edges happens here, so frames, shadows and long runs may lie partly
// outside.
void put_screen_cell(int line, int column, uint8_t ch, int attr) {
  if (on_screen(line, column)) screen_cells[line * xmax + column] = Cell{ch, static_cast<uint8_t>(attr)};
}

void screen_attach() {
  shown_valid = false;
  shown_cursor = CursorLook{};
  platform_set_flush_hook(flush_screen);
}

void screen_invalidate() {
  shown_valid = false;
  shown_cursor = CursorLook{};
}

void c_init(bool monochrome) {
  if (monochrome) {
    color_card = 0;
    color_on = 0;
    background_color = 7;
    special_color = 0x70;
    special_color_2 = 0x70;
    mask_color = 7;
    file_function_color = 0x70;
  } else {
    color_card = 1;
    background_color = color_on ? 0x17 : 7;
  }
}

void clear_screen_cells(uint8_t ch, uint8_t attr) { screen_cells.fill(Cell{ch, attr}); }

// Without an open platform it returns before touching shown_cells, so pending changes go out with
// a later flush.
void flush_screen() {
  const Backend* b = platform_backend();
  if (!b || !platform_is_open()) return;
  bool changed = false;
  for (int line = 0; line < ymax; ++line) {
    const Cell* now = &screen_cells[line * xmax];
    Cell* was = &shown_cells[line * xmax];
    if (shown_valid && std::memcmp(now, was, sizeof(Cell) * xmax) == 0) continue;
    int col = 0;
    while (col < xmax) {
      if (shown_valid && now[col] == was[col]) {
        ++col;
        continue;
      }
      // A run from col to the last differing cell, bridging short gaps.
      int end = col + 1, gap = 0;
      // With changes in columns 10 and 15 the four equal cells between them are sent too, as one
      // run of six; with 10 and 16 the fifth equal cell ends the search and two runs go out.
      for (int c = col + 1; c < xmax; ++c) {
        if (!shown_valid || !(now[c] == was[c])) {
          end = c + 1;
          gap = 0;
        } else if (++gap > merge_gap) {
          break;
        }
      }
      b->draw_run(line, col, now + col, end - col);
      std::copy(now + col, now + end, was + col);
      changed = true;
      col = end;
    }
  }
  shown_valid = true;

  CursorLook cursor{text_y - 1, text_x - 1, cursor_status, cursor_type, cursor_scan_start, cursor_scan_end};
  if (changed || !(cursor == shown_cursor)) {
    int start = -1, end = -1;
    if (cursor_scan_start >= 0) {
      start = cursor_scan_start;
      end = cursor_scan_end;
    } else if (cursor_type > 0) {
      start = cursor_type - 2;
      end = cursor_type;
    }
    b->set_cursor(cursor.line, cursor.column, cursor_status != 0, start, end);
    b->present();
    shown_cursor = cursor;
  }
}

// --- cursor

void gotoxy(int x, int y) {
  // Like the run-time library: a position outside the window is ignored.
  if (x < 1 || x > xmax || y < 1 || y > ymax) return;
  text_x = x;
  text_y = y;
}

int wherex() { return text_x; }
int wherey() { return text_y; }

void curson() { cursor_status = 1; }

void cursoff() { cursor_status = 0; }

// --- sound

void bell(int count) {
  delay_ms(1);
  for (int k = 0; k < count; ++k) speaker_tone(800 + 100 * k, 70);
}

// One unit of the tone's duration, in milliseconds.
constexpr int ton_unit_ms = 5;

void ton(int frequency, int duration) {
  if (duration > 0) speaker_tone(frequency, duration * ton_unit_ms);
}

// --- text at the cursor

int put_string_with_attr(const std::string& text, int attr, int limit) {
  put_string_to_video_buffer(text, attr, wherex() - 1, wherey() - 1, color_card, limit);
  const int length = static_cast<int>(text.size());
  // The cursor moves by the whole text length even when limit cut the output. Ten characters from
  // column 75 would lead to 85, which gotoxy ignores, so the cursor then stays at 75.
  gotoxy(wherex() + length, wherey());
  return length;
}

void writechs(uint8_t ch, int attr, int n) {
  n = std::clamp(n, 0, xmax);
  const int line = wherey() - 1, column = wherex() - 1;
  for (int i = 0; i < n; ++i) put_screen_cell(line, column + i, ch, static_cast<uint8_t>(attr));
  gotoxy(wherex() + n, wherey());
}

void invert_line3(int line, int first_column, int last_column, int attr) {
  for (int c = first_column; c <= last_column; ++c) put_screen_cell(line - 1, c - 1, ' ', static_cast<uint8_t>(attr));
}

// --- direct screen memory, 0-based

void put_string_to_video_buffer(const std::string& text, int attr, int column, int line,
                                int /*color_flag*/, int limit) {
  if (line < 0 || line >= ymax || column < 0) return;
  int n = 1;           // characters written, plus one
  int pos = column;    // next cell, tab blanks included
  for (unsigned char ch : text) {
    // Because n starts at 1, limit must be one more than the number of characters wanted: 81 lets
    // 80 through. Tab blanks do not count in n, so pos needs its own check against the right edge.
    if (n + column >= xmax + 1 || n >= limit || pos >= xmax) break;
    if (ch == '\t') {
      // After two characters n is 3, which gives 6 blanks, and the text goes on eight cells from
      // its start.
      const int blanks = 9 - (n % 8);  // 9 - ((written + 1) mod 8)
      for (int i = 0; i < blanks && pos < xmax; ++i) put_screen_cell(line, pos++, ' ', static_cast<uint8_t>(attr));
      continue;
    }
    put_screen_cell(line, pos++, ch, static_cast<uint8_t>(attr));
    ++n;
  }
}

// --- direct screen memory, 1-based

int video_start(int line, int column) {
  if (!on_screen(line - 1, column - 1)) return -1;
  return (line - 1) * xmax + (column - 1);
}

// Unlike put_string_to_video_buffer, this goes on in the next line at the right edge and stops
// only at the last cell of the screen; a tab is written as a character.
void display_str_attr(int line, int column, const std::string& text, int attr) {
  int addr = video_start(line, column);
  if (addr < 0) return;
  for (unsigned char ch : text) {
    if (addr >= xmax * ymax) break;
    screen_cells[addr++] = Cell{ch, static_cast<uint8_t>(attr)};
  }
}

void display_n_chr_attr(int line, int column, int n, uint8_t ch, int attr) {
  int addr = video_start(line, column);
  if (addr < 0) return;
  for (int i = 0; i < n && addr < xmax * ymax; ++i) screen_cells[addr++] = Cell{ch, static_cast<uint8_t>(attr)};
}

void display_n_attr(int line, int column, int n, int attr) {
  int addr = video_start(line, column);
  if (addr < 0) return;
  for (int i = 0; i < n && addr < xmax * ymax; ++i) screen_cells[addr++].attr = static_cast<uint8_t>(attr);
}

// An address of -1 from video_start reads as a blank in attribute 7; write_video ignores it.
Cell read_video(int address) {
  if (address < 0 || address >= xmax * ymax) return Cell{' ', 0x07};
  return screen_cells[address];
}

void write_video(int address, Cell cell) {
  if (address < 0 || address >= xmax * ymax) return;
  screen_cells[address] = cell;
}

void make_schatten(int line, int column, int width, int height, int side, int style, int attr) {
  if (side == 0) return;
  const int top = line - 1, left = column - 1;  // 0-based box corner
  const int bottom_line = top + height;          // the line below the box
  const int band_start = side == 1 ? left - 2 : left + 2;
  const int edge_start = side == 1 ? left - 2 : left + width;
  auto shade = [&](int l, int c) {
    // Style 0 changes the attribute only, so the characters under the shadow stay; other styles
    // replace them with 0xDB.
    if (style == 0) put_attr(l, c, static_cast<uint8_t>(attr));
    else put_screen_cell(l, c, 0xDB, static_cast<uint8_t>(attr));
  };
  for (int c = band_start; c < band_start + width; ++c) shade(bottom_line, c);
  for (int l = top + 1; l < top + height; ++l)
    for (int c = edge_start; c < edge_start + 2; ++c) shade(l, c);
}

// --- frames and lines

int change_graphic(int set) {
  switch (set) {
    case 1:
      ws = 0xCD; ss = 0xBA; elo = 0xC9; ero = 0xBB; elu = 0xC8; eru = 0xBC;
      asl = 0xC7; asr = 0xB6; asu = 0xCB; aso = 0xCA; kr = 0xCE;
      break;
    case 2:
      ws = 0xC4; ss = 0xB3; elo = 0xDA; ero = 0xBF; elu = 0xC0; eru = 0xD9;
      asl = 0xC3; asr = 0xB4; asu = 0xC2; aso = 0xC1; kr = 0xC5;
      break;
    case 3:
      ws = '-'; ss = '|'; elo = ero = elu = eru = asl = asr = asu = aso = kr = '+';
      break;
    default:
      // An unknown set leaves the characters and gr_mode untouched, with the same return value.
      return 0;
  }
  gr_mode = set;
  return 0;
}

int line2(int line, int left_column, int right_column, int attr, int style) {
  // The line needs at least two cells between its ends; otherwise the error is reported and
  // nothing is drawn.
  if (line <= 0 || line > ymax || right_column > xmax || right_column < left_column + 3) {
    show_window_error();
    return -1;
  }
  const uint8_t a = static_cast<uint8_t>(attr);
  // The side junctions of set 1 join a double upright to a single line, so the line is 0xC4
  // instead of the double ws; the other sets use their own ws.
  const uint8_t horizontal = gr_mode == 1 ? 0xC4 : ws;
  put_screen_cell(line, left_column, style ? kr : asl, a);
  for (int c = left_column + 1; c < right_column; ++c) put_screen_cell(line, c, horizontal, a);
  put_screen_cell(line, right_column, asr, a);
  return 0;
}
