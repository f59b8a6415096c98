// OLBRIX: until the program frame is in place, a start screen drawn with the
// text-screen primitives that ends on Esc.
#include <cstdio>
#include <string>

#include "platform/terminal_backend.h"
#include "screen/text_screen.h"

namespace {

void draw_start_screen() {
  clear_screen_cells(0xB0, static_cast<uint8_t>(background_color));
  display_n_chr_attr(1, 1, xmax, ' ', 0x70);
  display_str_attr(1, 3, "OLBRIX - Formulargenerator", 0x70);
  display_n_chr_attr(ymax, 1, xmax, ' ', 0x70);
  display_str_attr(ymax, 3, "Esc beendet das Programm", 0x70);

  const int left = 20, top = 8, width = 40, height = 7;  // 0-based corner
  change_graphic(1);
  for (int l = top; l < top + height; ++l) display_n_chr_attr(l + 1, left + 1, width, ' ', 0x1F);
  display_n_chr_attr(top + 1, left + 1, 1, elo, 0x1F);
  display_n_chr_attr(top + 1, left + 2, width - 2, ws, 0x1F);
  display_n_chr_attr(top + 1, left + width, 1, ero, 0x1F);
  for (int l = top + 1; l < top + height - 1; ++l) {
    display_n_chr_attr(l + 1, left + 1, 1, ss, 0x1F);
    display_n_chr_attr(l + 1, left + width, 1, ss, 0x1F);
  }
  display_n_chr_attr(top + height, left + 1, 1, elu, 0x1F);
  display_n_chr_attr(top + height, left + 2, width - 2, ws, 0x1F);
  display_n_chr_attr(top + height, left + width, 1, eru, 0x1F);
  line2(top + 2, left, left + width - 1, 0x1F, 0);
  put_string_to_video_buffer("Formulargenerator f\x81r VOQ", 0x1E, left + 3, top + 1, color_card, 80);
  put_string_to_video_buffer("Die Men\x81s folgen in K\x81rze.", 0x1F, left + 3, top + 4, color_card, 80);
  make_schatten(top + 1, left + 1, width, height, 2, 0, 0x08);
  change_graphic(2);
  cursoff();
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "/?") {
      std::puts("OLBRIX - Formulargenerator f\xc3\xbcr VOQ");
      return 0;
    }
  }
  platform_use(&terminal_backend);
  if (!platform_open()) {
    std::fputs("OLBRIX: Das Terminal kann nicht benutzt werden (TERM pr\xc3\xbc" "fen).\n", stderr);
    return 5;
  }
  screen_attach();
  draw_start_screen();
  for (;;) {
    KeyPress k = read_key();
    if (k.ch == 0x1B) break;
  }
  curson();
  platform_close();
  return 0;
}
