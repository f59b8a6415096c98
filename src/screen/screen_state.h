// Everything the screen floor keeps while the program runs, with its start
// values. The headers of the screen refer to its members by their usual
// names; reset_screen_state() puts all of it back at once.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/platform.h"

// A screen rectangle saved by the window stack, inclusive.
struct SavedArea {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::vector<Cell> cells;
};

// What the cursor looked like at the last flush.
struct CursorLook {
  int line = -1, column = -1, status = -1, type = -1, scan_start = -1, scan_end = -1;
  bool operator==(const CursorLook&) const = default;
};

struct ScreenState {
  // The text screen: the cells, what the display shows of them, the cursor.
  std::array<Cell, screen_columns * screen_lines> screen_cells{};
  std::array<Cell, screen_columns * screen_lines> shown_cells{};
  bool shown_valid = false;
  int text_x = 1, text_y = 1;
  CursorLook shown_cursor;

  int color_card = 1;
  int color_on = 1;
  int background_color = 0x17;
  int special_color = 0x70;
  int special_color_2 = 0;
  int mask_color = 0x70;
  int file_function_color = 0x70;

  uint8_t ws = 0xCD, ss = 0xBA, elo = 0xC9, ero = 0xBB, elu = 0xC8, eru = 0xBC, asl = 0xC7, asr = 0xB6,
          asu = 0xCB, aso = 0xCA, kr = 0xCE;
  int gr_mode = 1;

  int cursor_status = 1;
  int cursor_type = 0;
  int cursor_scan_start = -1;
  int cursor_scan_end = -1;

  // The window stack. Slot 0 of the saved areas is never used: at most nine at once.
  std::array<SavedArea, 10> chr;
  SavedArea implode_window_store;
  bool implode_stored = false;
  int win_counter = 0;
  int show_error = 1;
  int ex_window_delay = 40;
  int bottom_first_time = 1;
  int background_picture = 0;
  std::array<Cell, 80 * 25> bg{};
  std::array<Cell, 80> bot_line{};
  int mask_x1 = -1;
  int mask_x2 = -1;
  int mask_y1 = -1;
  int text_attribute = 7;

  int mouse_delay = 180;
  int mouse_blink = 1;

  // The key reader's recording and playback. A test that opened a key file
  // closes it itself; a reset only forgets it.
  int key_record = 0;
  int key_play = 0;
  int mouse_before_playback = -1;
  std::string key_filename = "RECORD.KEY";
  int slow_factor = 20;
  int no_ziff_keys = 0;
  int macro_breaked = 0;
  FILE* keyfile = nullptr;
  bool key_file_at_end = false;
  int secret = 0;
};
extern ScreenState screen_state;
