// What a flush sends to a terminal: bytes and time for a full-screen change
// and for a one-cell change, through the real terminal backend writing into
// a file instead of a terminal.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/terminal_backend.h"
#include "screen/text_screen.h"

namespace {

long file_size(FILE* f) {
  std::fflush(f);
  return std::ftell(f);
}

template <typename Change>
void measure(const char* label, FILE* out, int frames, Change change) {
  const long before = file_size(out);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) {
    change(i);
    flush_screen();
  }
  const auto end = std::chrono::steady_clock::now();
  const long bytes = file_size(out) - before;
  const double us = std::chrono::duration<double, std::micro>(end - start).count();
  std::printf("%-28s %8.1f bytes/flush %10.1f us/flush (%d flushes)\n", label,
              static_cast<double>(bytes) / frames, us / frames, frames);
}

}  // namespace

int main() {
  // A file has no size of its own: give the terminal the screen's.
  setenv("LINES", "25", 1);
  setenv("COLUMNS", "80", 1);
  FILE* out = std::tmpfile();
  FILE* in = std::fopen("/dev/null", "r");
  if (!out || !in || !terminal_open_on(out, in, "xterm-256color")) {
    std::fputs("flush_bench: cannot open the terminal backend\n", stderr);
    return 1;
  }
  screen_attach();
  flush_screen();

  measure("full screen change", out, 2000, [](int i) {
    const uint8_t ch = (i % 2) ? 0xB1 : 0xB2;
    const uint8_t attr = (i % 2) ? 0x1F : 0x4E;
    clear_screen_cells(ch, attr);
  });
  measure("one cell change", out, 20000, [](int i) {
    write_video(video_start(12, 40), Cell{static_cast<uint8_t>('A' + i % 26), 0x1F});
  });
  measure("no change", out, 20000, [](int) {});
  platform_close();
  return 0;
}
