// Test program: shows and logs every key (as the PC key value the key reader
// works with) and every mouse report; Ctrl+X ends it.
// Usage: keyecho LOGFILE
#include <cstdio>
#include <string>

#include "platform/terminal_backend.h"
#include "screen/text_screen.h"

// Sets up the log and the terminal, then loops: wait for input, log the waiting keys, then the
// mouse events. It returns 2 without a usable log file and 5 when the terminal can't be opened.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: keyecho LOGFILE\n", stderr);
    return 2;
  }
  FILE* log = std::fopen(argv[1], "w");
  if (!log) return 2;
  platform_use(&terminal_backend);
  if (!platform_open()) return 5;
  screen_attach();
  clear_screen_cells(' ', 0x07);
  display_str_attr(1, 1, "KEYECHO READY", 0x07);
  // Written and flushed only once the screen is up, so whoever watches the log knows when input
  // can be sent.
  std::fputs("READY\n", log);
  std::fflush(log);
  for (;;) {
    if (!wait_input(-1)) continue;
    while (key_waiting()) {
      KeyPress k = read_key();
      const int value = pc_key_value(k, true);
      char line[80];
      std::snprintf(line, sizeof line, "KEY %04X SHIFT %02X", value, k.shift);
      // Blanks the whole row first, so no rest of a longer text stays behind.
      display_n_chr_attr(3, 1, xmax, ' ', 0x07);
      display_str_attr(3, 1, line, 0x07);
      std::fprintf(log, "%s\n", line);
      std::fflush(log);
      // Ctrl+X is tested after logging, so the ending key is in the log too.
      if (k.ch == 0x18) {
        std::fclose(log);
        platform_close();
        return 0;
      }
    }
    int column, line, buttons;
    mouse_position(column, line, buttons);
    for (int b : {mouse_left, mouse_right, mouse_middle}) {
      int c, l;
      int presses = mouse_press_info(b, c, l);
      // One line per button and pass, however many presses were counted.
      if (presses) std::fprintf(log, "PRESS %d COL %d LINE %d\n", b, c, l);
      int releases = mouse_release_info(b, c, l);
      if (releases) std::fprintf(log, "RELEASE %d COL %d LINE %d\n", b, c, l);
    }
    std::fflush(log);
  }
}
