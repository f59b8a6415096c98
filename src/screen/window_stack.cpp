/*
 * Windows are drawn straight into screen_cells, while save_window and rsto_window keep what lay
 * under them on a stack in chr, counted by win_counter. Drawing does not save by itself: a caller
 * saves an area, draws over it and restores in reverse order. The opening and closing effects draw
 * a series of frames and let the display catch up through effect_pause. The remaining functions
 * fill the screen with the background or blanks and keep the bottom line as a copy in bot_line.
 */
#include "screen/window_stack.h"

#include <algorithm>

#include "common/memory_account.h"
#include "screen/message_text.h"
#include "screen/screen_hooks.h"
#include "screen/text_screen.h"
#include "screen/window_error.h"
#include "settings/diagnostics.h"
#include "settings/settings.h"
#include "texts/messages.h"


namespace {

// Slot 0 is never used: at most nine areas at once.
std::array<SavedArea, 10>& chr = screen_state.chr;

SavedArea& implode_window_store = screen_state.implode_window_store;
bool& implode_stored = screen_state.implode_stored;

// x2 may be 80 and y2 25, one past the last cell; gettext and puttext cope with places outside the
// screen.
bool valid_rectangle(int x1, int y1, int x2, int y2) {
  return x1 >= 0 && x2 <= 80 && y1 >= 0 && y2 <= 25 && x2 > x1 && y2 > y1;
}

// Blanks columns x1..x2 (inclusive) of one line through the video-buffer
// routine, so that it is cut at column 79 like every fill.
void blank_run(int x1, int x2, int line, int attr) {
  if (x2 < x1 || line < 0 || line >= ymax) return;
  if (x1 < 0) x1 = 0;
  const int n = x2 - x1 + 1;
  // The limit counts one more than the characters written, hence n + 1.
  put_string_to_video_buffer(std::string(n, ' '), attr, x1, line, color_card, n + 1);
}

void fill_rectangle(int x1, int y1, int x2, int y2, int attr) {
  for (int l = y1; l <= y2; ++l) blank_run(x1, x2, l, attr);
}

void effect_pause(int ms) {
  if (ms > 0) delay_ms(ms);
  else platform_flush();
}

// A frame of the current frame characters, corners at x1/x2 and y1/y2 (inclusive).
void draw_window_frame(int x1, int y1, int x2, int y2, int attr) {
  for (int c = x1 + 1; c < x2; ++c) {
    put_screen_cell(y1, c, ws, attr);
    put_screen_cell(y2, c, ws, attr);
  }
  for (int l = y1 + 1; l < y2; ++l) {
    put_screen_cell(l, x1, ss, attr);
    put_screen_cell(l, x2, ss, attr);
  }
  put_screen_cell(y1, x1, elo, attr);
  put_screen_cell(y1, x2, ero, attr);
  put_screen_cell(y2, x1, elu, attr);
  put_screen_cell(y2, x2, eru, attr);
}

// Blanks the cells such a frame covers, leaving the inside alone.
void blank_frame(int x1, int y1, int x2, int y2, int attr) {
  blank_run(x1, x2, y1, attr);
  blank_run(x1, x2, y2, attr);
  for (int l = y1 + 1; l < y2; ++l) {
    blank_run(x1, x1, l, attr);
    blank_run(x2, x2, l, attr);
  }
}

int frame_attr_of(int attr) { return attr == 1 ? 0x70 : attr == 0 ? 7 : attr; }

}  // namespace

std::vector<Cell> gettext(int x1, int y1, int x2, int y2) {
  std::vector<Cell> cells;
  // Places off the screen are stored as empty cells, so the vector has one entry for every place
  // of the rectangle and puttext can count through it in the same order.
  for (int l = y1; l <= y2; ++l)
    for (int c = x1; c <= x2; ++c)
      cells.push_back(c >= 0 && c < xmax && l >= 0 && l < ymax ? screen_cells[l * xmax + c] : Cell{});
  return cells;
}

void puttext(int x1, int y1, int x2, int y2, const std::vector<Cell>& cells) {
  size_t k = 0;
  for (int l = y1; l <= y2; ++l)
    for (int c = x1; c <= x2; ++c, ++k)
      if (k < cells.size() && c >= 0 && c < xmax && l >= 0 && l < ymax) screen_cells[l * xmax + c] = cells[k];
}

int save_window(int x1, int y1, int x2, int y2) {
  if (!valid_rectangle(x1, y1, x2, y2) || win_counter >= 9) {
    show_window_error();
    return -1;
  }
  cursoff();
  ++win_counter;
  SavedArea& slot = chr[win_counter];
  // Two bytes a cell: the whole screen, 0, 0 to 79, 24, counts as 4000. rsto_window has to release
  // the same sum and works it out from the corners kept in the slot.
  const long bytes = static_cast<long>(x2 - x1 + 1) * (y2 - y1 + 1) * 2;
  if (!memory_reserve(bytes)) {
    --win_counter;
    return -1;
  }
  slot.x1 = x1;
  slot.y1 = y1;
  slot.x2 = x2;
  slot.y2 = y2;
  slot.cells = gettext(x1, y1, x2, y2);
  return 0;
}

// Takes the topmost area off the stack; the rectangle passed is only checked. With show_error set,
// a refused call returns 0 like a successful one, so the result alone does not tell them apart.
int rsto_window(int x1, int y1, int x2, int y2) {
  if (!valid_rectangle(x1, y1, x2, y2) || win_counter <= 0) {
    if (show_error) {
      show_window_error();
      return 0;
    }
    return -1;
  }
  cursoff();
  SavedArea& slot = chr[win_counter];
  // The area goes back where it was taken from, whatever the caller passes.
  puttext(slot.x1, slot.y1, slot.x2, slot.y2, slot.cells);
  memory_release(static_cast<long>(slot.x2 - slot.x1 + 1) * (slot.y2 - slot.y1 + 1) * 2);
  slot = SavedArea{};
  --win_counter;
  return 0;
}

int window2(int x1, int y1, int x2, int y2, int explode, int keep_cursor, int attr) {
  if (!keep_cursor) cursoff();
  if (explode) return ex_window(x1, y1, x2, y2, attr);
  // x2 is exclusive here, unlike in window3: 10 to 30 draws the right side in column 29.
  const int right = x2 - 1;
  if (attr == 2) {
    fill_rectangle(x1, y1, right, y2, attr);
  } else {
    blank_frame(x1, y1, right, y2, attr);
  }
  draw_window_frame(x1, y1, right, y2, attr);
  return 0;
}

int window3(int x1, int y1, int x2, int y2, int attr, int style) {
  cursoff();
  // Style 0 draws the frame alone, 1 fills first, 10 adds the shadow without filling and 11 does
  // both.
  if (style != 0 && style != 10) fill_rectangle(x1, y1, x2, y2, attr);
  draw_window_frame(x1, y1, x2, y2, attr);
  if (style >= 10) make_schatten(y1 + 1, x1 + 1, x2 - x1 + 1, y2 - y1 + 1, 2, 0, 8);
  return 0;
}

int headline_window(int x1, int y1, int x2, int y2, int attr, const std::string& title, int effect) {
  const int frame_attr = frame_attr_of(attr);
  // Ten or more asks for a shadow, and the rest is the opening effect: 12 is type 2 with a shadow.
  // explode_window fills the area itself, so it is given 0 or 10, the styles with which window3
  // does not fill.
  const bool shadow = effect >= 10;
  const int type = shadow ? effect - 10 : effect;
  if (type <= 0) window3(x1, y1, x2, y2, frame_attr, shadow ? 11 : 1);
  else explode_window(x1, y1, x2, y2, frame_attr, type, shadow ? 10 : 0);
  if (title.size() > 2) {
    int title_attr = attr;
    if (frame_attr == 0x17) title_attr = 0x1F;
    else if (frame_attr == 0x20) title_attr = 0x2F;
    else if (frame_attr == 0x30) title_attr = 0x3F;
    // On the data mask's columns the window-menu mark takes x1 to x1 + 2, so the title starts
    // behind it.
    const int column = (x1 == mask_x1 && x2 == mask_x2) ? x1 + 3 : x1 + 1;
    put_string_to_video_buffer(" " + title + " ", title_attr, column, y1, color_card, 200);
  }
  return 0;
}

int headline_window(int x1, int y1, int x2, int y2, int attr, int title_number, int effect) {
  return headline_window(x1, y1, x2, y2, attr, title_number < 0 ? std::string() : get_headline(title_number),
                         effect);
}

int explode_window(int x1, int y1, int x2, int y2, int attr, int type, int style) {
  const int cx = x1 + (x2 - x1) / 2 - 1;
  const int cy = y1 + (y2 - y1) / 2 - 1;
  if (type == 1) {
    // The fill grows two columns on each side a step: with x1 10 and x2 30 it runs 19 to 21, then
    // 17 to 23, up to 11 to 29. The full fill after the effect covers the columns left over.
    for (int l = cx, r = cx + 2; l >= x1 && r <= x2; l -= 2, r += 2) {
      fill_rectangle(l, y1, r, y2, attr);
      effect_pause(ex_window_delay / 4);
    }
  } else if (type == 2) {
    for (int t = cy, b = cy + 2; t >= y1 && b <= y2; --t, ++b) {
      fill_rectangle(x1, t, x2, b, attr);
      effect_pause(ex_window_delay);
    }
  } else if (type == 3) {
    ex_window(x1, y1, x2, y2, attr);
  }
  fill_rectangle(x1, y1, x2, y2, attr);
  window3(x1, y1, x2, y2, attr, style);
  return 0;
}

int ex_window(int x1, int y1, int x2, int y2, int attr) {
  const int cx = x1 + (x2 - x1) / 2 - 1;
  const int cy = y1 + (y2 - y1) / 2 - 1;
  // The frame as window2 takes it: columns a1..a2-1, lines b1..b2.
  int a1 = cx, a2 = cx + 3, b1 = cy, b2 = cy + 2;
  // Each frame is drawn, shown and blanked again before the next one. Lines grow only on even
  // steps, so the frame widens twice as fast as it gets taller.
  for (int step = 0; b2 < y2 && a2 < x2; ++step) {
    window2(a1, b1, a2, b2, 0, 1, attr);
    // A delay of 40 gives 1 ms; 15 gives 0, which only flushes.
    effect_pause(ex_window_delay > 1 ? ex_window_delay / 40 : 0);
    delete_window(a1, b1, a2, b2, 0, 1, attr);
    if (a2 - a1 < x2 - x1) {
      --a1;
      ++a2;
    }
    if (step % 2 == 0 && b2 - b1 < y2 - y1) {
      --b1;
      ++b2;
    }
  }
  window2(x1 + 1, y1 + 1, x2 - 1, y2 - 1, 0, 1, attr);
  return 0;
}

int store_implode_window(int x1, int y1, int x2, int y2) {
  implode_window_store.x1 = x1;
  implode_window_store.y1 = y1;
  // Two more columns and one more line take in the shadow that window3 draws in implode_window.
  implode_window_store.x2 = x2 + 2;
  implode_window_store.y2 = y2 + 1;
  implode_window_store.cells = gettext(x1, y1, x2 + 2, y2 + 1);
  implode_stored = true;
  return 0;
}

int implode_window(int x1, int y1, int x2, int y2, int attr) {
  int f1 = x1, g1 = y1, f2 = x2, g2 = y2;
  for (int step = 0; g2 > 2 && f2 > 4 && f2 > f1 && g2 > g1; ++step) {
    // Putting the stored area back removes the larger window of the step before. The last small
    // window stays on the screen, and the store is emptied at the end, so store_implode_window has
    // to run before each call.
    if (implode_stored)
      puttext(implode_window_store.x1, implode_window_store.y1, implode_window_store.x2,
              implode_window_store.y2, implode_window_store.cells);
    window3(f1, g1, f2, g2, attr, 11);
    effect_pause(ex_window_delay > 1 ? ex_window_delay / 40 : 0);
    if (f2 > 3) {
      f1 += 2;
      f2 -= 2;
    }
    if (step % 2 == 0 && g2 > 1) {
      ++g1;
      --g2;
    }
  }
  implode_window_store = SavedArea{};
  implode_stored = false;
  return 0;
}

int delete_window(int x1, int y1, int x2, int y2, int whole, int keep_cursor, int attr) {
  const int saved_status = cursor_status;
  cursoff();
  if (whole == 0) {
    const int right = x2 - 1;
    blank_frame(x1, y1, right, y2, attr);
  } else {
    // clear_window fills x1 + 1 to x2 - 2, so corners widened by one come out at x1 to x2 - 1 and
    // y1 to y2, the same outer edge as the frame above.
    clear_window(x1 - 1, y1 - 1, x2 + 1, y2 + 1, 1, attr);
  }
  // Without keep_cursor the cursor ends up visible even if it was hidden before the call.
  if (!keep_cursor) curson();
  else cursor_status = saved_status;
  return 0;
}

int clear_window(int x1, int y1, int x2, int y2, int keep_cursor, int attr) {
  if (!keep_cursor) cursoff();
  fill_rectangle(x1 + 1, y1 + 1, x2 - 2, y2 - 1, frame_attr_of(attr));
  return 0;
}

int invert_window(int x1, int y1, int x2, int y2, int attr) {
  const int saved_x = wherex(), saved_y = wherey();
  for (int l = y1; l <= y2; ++l) {
    gotoxy(x1 + 1, l + 1);
    put_string_with_attr(std::string(std::max(0, x2 - x1), ' '), attr, 200);
  }
  gotoxy(saved_x, saved_y);
  return 0;
}

int invert_window3(int x1, int y1, int x2, int y2, int attr) {
  fill_rectangle(x1, y1, x2 - 1, y2, attr);
  return 0;
}

// Has to run before put_background and after color_on is settled, since the colour is stored in
// every cell of bg.
void init_background() {
  if (!memory_reserve(static_cast<long>(bg.size()) * 2)) error_stop(7);
  background_color = color_on ? 0x17 : 0x07;
  bg.fill(Cell{0xB0, static_cast<uint8_t>(background_color)});
}

void put_background(int from_line) {
  if (from_line < 0) from_line = 0;
  for (int l = from_line; l < ymax; ++l)
    for (int c = 0; c < xmax; ++c) screen_cells[l * xmax + c] = bg[l * xmax + c];
  if (from_line == 0 && screen_hooks.redraw_menu_titles) screen_hooks.redraw_menu_titles();
}

void clear_screen(int from_line) {
  // A negative from_line clears from the top and leaves the bottom line off.
  const bool without_bottom = from_line < 0;
  if (without_bottom) from_line = 0;
  if (system_defaults[12]) {
    put_background(from_line);
  } else {
    const int first = from_line <= 1 ? 0 : from_line - 1;
    for (int l = first; l < ymax; ++l)
      for (int c = 0; c < xmax; ++c) screen_cells[l * xmax + c] = Cell{' ', static_cast<uint8_t>(text_attribute)};
  }
  if (!without_bottom) show_bottom_line();
}

void show_bottom_line() {
  if (bottom_first_time) {
    // The flag goes down before clear_screen, which calls this function again; that second call
    // copies the stored line to row 24. With the flag still set, the two would call each other
    // without end.
    bottom_first_time = 0;
    const int line = 23;  // built one line up: the last cell of the screen must not scroll
    fill_rectangle(0, line, 79, line, 0x70);
    put_message(0, line, 120, 0x70);
    const std::string right = get_message(121);
    const int start = std::max(0, 80 - static_cast<int>(right.size()));
    put_string_to_video_buffer(right, 0x70, start, line, color_card, 81);
    for (int c = 0; c < xmax; ++c) bot_line[c] = screen_cells[line * xmax + c];
    clear_screen(23);
    return;
  }
  for (int c = 0; c < xmax; ++c) screen_cells[24 * xmax + c] = bot_line[c];
}

void base_line_message(int number) {
  const int saved_x = wherex(), saved_y = wherey();
  const int attr = color_on ? 0xC7 : 0xF0;
  // bot_line is left alone, so show_bottom_line can bring the usual line back.
  fill_rectangle(0, 24, 79, 24, attr);
  put_string_to_video_buffer(get_message(number).substr(0, 99), attr, 0, 24, color_card, 100);
  gotoxy(saved_x, saved_y);
}

void get_system_speed() {
  const uint32_t start = bios_ticks();
  volatile uint32_t counter = 0;
  while (counter < 40000) counter = counter + 1u;
  const double seconds = (bios_ticks() - start) / 18.2;
  // At 18.2 ticks a second, 12 ticks or more set the delay to 1 and 9 to 11 set it to 15; a faster
  // machine keeps the value it had.
  if (seconds > 0.65) ex_window_delay = 1;
  else if (seconds > 0.45) ex_window_delay = 15;
}
