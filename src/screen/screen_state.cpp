// Everything the screen floor keeps while the program runs (the cells, the
// colours, the frame characters, the window stack's counters, the key
// reader's recording and playback), defined in one place so that tests can
// put it back at once.
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/screen_hooks.h"
#include "screen/text_screen.h"
#include "screen/window_stack.h"

std::array<Cell, xmax * ymax> screen_cells = [] {
  std::array<Cell, xmax * ymax> a;
  a.fill(Cell{' ', 0x07});
  return a;
}();

int color_card = 1;
int color_on = 1;
int background_color = 0x17;
int special_color = 0x70;
int special_color_2 = 0;
int mask_color = 0x70;
int file_function_color = 0x70;

uint8_t ws = 0xCD, ss = 0xBA, elo = 0xC9, ero = 0xBB, elu = 0xC8, eru = 0xBC, asl = 0xC7,
        asr = 0xB6, asu = 0xCB, aso = 0xCA, kr = 0xCE;
int gr_mode = 1;

int cursor_status = 1;
int cursor_type = 0;
int cursor_scan_start = -1;
int cursor_scan_end = -1;

int win_counter = 0;
int show_error = 1;
int ex_window_delay = 40;
int bottom_first_time = 1;
int background_picture = 0;
std::array<Cell, 80 * 25> bg;
std::array<Cell, 80> bot_line;
int mask_x1 = -1;
int mask_x2 = -1;
int mask_y1 = -1;
int text_attribute = 7;

int mouse_delay = 180;
int mouse_blink = 1;

int key_record = 0;
int key_play = 0;
int mouse_before_playback = -1;
std::string key_filename = "RECORD.KEY";
int slow_factor = 20;
int no_ziff_keys = 0;
int macro_breaked = 0;
FILE* keyfile = nullptr;
int secret = 0;

ScreenHooks screen_hooks;

void reset_screen_state() {
  screen_cells.fill(Cell{' ', 0x07});
  color_card = 1;
  color_on = 1;
  background_color = 0x17;
  special_color = 0x70;
  special_color_2 = 0;
  mask_color = 0x70;
  file_function_color = 0x70;
  ws = 0xCD, ss = 0xBA, elo = 0xC9, ero = 0xBB, elu = 0xC8, eru = 0xBC;
  asl = 0xC7, asr = 0xB6, asu = 0xCB, aso = 0xCA, kr = 0xCE;
  gr_mode = 1;
  cursor_status = 1;
  cursor_type = 0;
  cursor_scan_start = cursor_scan_end = -1;
  win_counter = 0;
  show_error = 1;
  ex_window_delay = 40;
  bottom_first_time = 1;
  background_picture = 0;
  bg.fill(Cell{});
  bot_line.fill(Cell{});
  mask_x1 = mask_x2 = mask_y1 = -1;
  text_attribute = 7;
  mouse_delay = 180;
  mouse_blink = 1;
  key_record = key_play = 0;
  mouse_before_playback = -1;
  key_filename = "RECORD.KEY";
  slow_factor = 20;
  no_ziff_keys = 0;
  macro_breaked = 0;
  keyfile = nullptr;  // a test that opened one closes it itself
  secret = 0;
}
