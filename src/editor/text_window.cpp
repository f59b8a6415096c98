/*
 * Paints the built-in editor's window and text into the screen cells, from the corners, look and
 * modes the caller passes in. recover_text_window draws the frame and what sits on it,
 * recover_text_screen fills the inside from tvab_text_field, and the mode and position functions
 * renew parts of the top frame line alone. Cell coordinates count from 0 here, so the first text
 * cell is line y1, column x1.
 */
#include "editor/text_window.h"

#include <string>

#include "alerts/alerts.h"
#include "dialogs/selection_list.h"
#include "screen/mouse.h"
#include "screen/text_screen.h"
#include "screen/window_stack.h"
#include "texts/messages.h"

#include "editor/text_store.h"

namespace {

constexpr uint8_t double_line = 0xCD;


}  // namespace

TextWindowLook text_window_look() {
  if (!color_on) return {0x70, 0x70, 0x07, 0x07, 0x70};
  if (vga_mono) return {0x30, 0x3F, 0x2B, 0x2B, 0x3E};
  return {0x30, 0x3F, 0x40, 0x31, 0x3E};
}

void show_text_modes(int x1, int y1, int x2, const TextWindowLook& look, int word_wrap, int overwrite, int language) {
  (void)x1;
  const uint8_t mode = language ? (overwrite ? 0x9A : 'E') : (overwrite ? 'O' : 'I');
  put_screen_cell(y1 - 1, x2 - 11, mode, look.title);
  if (word_wrap) put_screen_cell(y1 - 1, x2 - 9, 'W', look.title);
  else put_screen_cell(y1 - 1, x2 - 9, double_line, look.frame);
}

void show_text_position(int x1, int y1, const TextWindowLook& look, int line, int column) {
  // Frame cells go down first, because " 9:1 " is shorter than " 100:12 " and would leave its tail
  // standing.
  for (int i = 0; i < 10; ++i) put_screen_cell(y1 - 1, x1 + 17 + i, double_line, look.frame);
  const std::string text = " " + std::to_string(line) + ":" + std::to_string(column) + " ";
  put_string_to_video_buffer(text, look.title, x1 + 17, y1 - 1, color_card, 200);
}

int recover_text_window(int x1, int y1, int x2, int y2, const TextWindowLook& look, int zoomed, int word_wrap,
                        int overwrite, int language, const std::string& title) {
  const int set = gr_mode;
  change_graphic(1);
  window3(x1 - 1, y1 - 1, x2, y2, look.frame, 1);
  change_graphic(set);
  show_menue_line(22, 552, 0, 0);
  show_window_menue_marker(x1 - 1, x2, y1 - 1, look.frame, look.title, zoomed ? 1 : -1);
  show_scrollbars(x2 + 1, y1 - 1, y2);
  show_horizontal_scrollbars(y2 + 1, x1, x2);
  // The title and mode letters come after window3, which draws the frame line they stand on.
  if (!title.empty()) put_string_to_video_buffer(" " + title + " ", look.title, x1 + 2, y1 - 1, color_card, 200);
  show_text_modes(x1, y1, x2, look, word_wrap, overwrite, language);
  return 0;
}

int recover_text_screen(int x1, int y1, int rows, int top, int width, int offset, int attr) {
  for (int d = 0; d < rows; ++d) {
    // Blanked before the index test, so rows past the text lose their old content too.
    for (int c = 0; c < width; ++c) put_screen_cell(y1 + d, x1 + c, ' ', attr);
    const int index = top + d;
    if (index < 0 || index >= tvab_slots || index >= static_cast<int>(tvab_text_field.size())) continue;
    const std::string& line = tvab_text_field[static_cast<std::size_t>(index)];
    // With offset 10, a line of 15 characters shows 5 and the rest of the row stays blank.
    for (int c = 0; c < width && offset + c < static_cast<int>(line.size()); ++c)
      put_screen_cell(y1 + d, x1 + c, static_cast<uint8_t>(line[static_cast<std::size_t>(offset + c)]), attr);
  }
  return 0;
}
