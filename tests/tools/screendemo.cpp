// Test program: draws a fixed screen through the text-screen primitives,
// writes "DRAWN" to its log and ends on any key.
// Usage: screendemo LOGFILE
#include <cstdio>

#include "platform/terminal_backend.h"
#include "screen/text_screen.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  platform_use(&terminal_backend);
  if (!platform_open()) return 5;
  screen_attach();
  clear_screen_cells(0xB0, 0x17);  // shaded background, light grey on blue

  // A box with a double frame at column 10, line 5 (0-based), 30 x 6, yellow on red.
  change_graphic(1);
  const int left = 10, top = 5, width = 30, height = 6;
  for (int l = top; l < top + height; ++l) display_n_chr_attr(l + 1, left + 1, width, ' ', 0x4E);
  display_n_chr_attr(top + 1, left + 1, 1, elo, 0x4E);
  display_n_chr_attr(top + 1, left + 2, width - 2, ws, 0x4E);
  display_n_chr_attr(top + 1, left + width, 1, ero, 0x4E);
  for (int l = top + 1; l < top + height - 1; ++l) {
    display_n_chr_attr(l + 1, left + 1, 1, ss, 0x4E);
    display_n_chr_attr(l + 1, left + width, 1, ss, 0x4E);
  }
  display_n_chr_attr(top + height, left + 1, 1, elu, 0x4E);
  display_n_chr_attr(top + height, left + 2, width - 2, ws, 0x4E);
  display_n_chr_attr(top + height, left + width, 1, eru, 0x4E);
  line2(top + 2, left, left + width - 1, 0x4E, 0);
  put_string_to_video_buffer("Gr\x94\xe1" "e \x84\x94\x81 \x8e\x99\x9a", 0x4E, left + 2, top + 1, 1, 80);
  make_schatten(top + 1, left + 1, width, height, 2, 0, 0x08);

  // Single frame set and a blinking bright white on green line.
  change_graphic(2);
  display_n_chr_attr(20, 1, 1, elo, 0x2F);
  display_n_chr_attr(20, 2, 10, ws, 0x2F);
  display_n_chr_attr(20, 12, 1, ero, 0x2F);
  display_str_attr(21, 1, "Blinken", 0xAF);
  gotoxy(1, 23);
  put_string_with_attr("Cursor", 0x07, 80);

  flush_screen();
  if (FILE* log = std::fopen(argv[1], "w")) {
    std::fputs("DRAWN\n", log);
    std::fclose(log);
  }
  read_key();
  platform_close();
  return 0;
}
