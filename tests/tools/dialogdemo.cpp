// Test program: in an installation directory, shows pop-up menu 7 and then a
// text prompt on the terminal, with the mouse on, and logs what the user chose.
// Usage: dialogdemo LOGFILE
#include <cstdio>
#include <string>

#include "dialogs/popup_prompts.h"
#include "dialogs/pulldown.h"
#include "frame/install_hooks.h"
#include "platform/terminal_backend.h"
#include "screen/mouse.h"
#include "screen/text_screen.h"
#include "screen/window_stack.h"
#include "settings/settings.h"
#include "texts/messages.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  FILE* log = std::fopen(argv[1], "w");
  if (!log) return 2;
  install_hooks();
  platform_use(&terminal_backend);
  if (!platform_open()) return 5;
  screen_attach();
  init_messages();
  init_language();
  init_headlines();
  read_options();
  init_background();
  system_defaults[12] = 1;
  clear_screen(0);
  mouse_exist = 1;
  std::fputs("READY\n", log);
  std::fflush(log);
  const int option = popup(7, 20, 5, 0);
  std::fprintf(log, "POPUP %d\n", option);
  std::fflush(log);
  std::string text = "Vorgabe";
  const int r = get_string(text, 20, 251, 607, -1, 0x70);
  std::fprintf(log, "PROMPT %d %s\n", r, text.c_str());
  std::fclose(log);
  platform_close();
  return 0;
}
