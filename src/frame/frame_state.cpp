// What the frame keeps while the program runs, in one place so that tests can
// put it back at once.
#include "frame/startup.h"

int min_memory = 512;
MenuFunctions menu_functions;

void reset_frame_state() {
  min_memory = 512;
  menu_functions = MenuFunctions{};
}
