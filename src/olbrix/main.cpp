// OLBRIX, the form designer of VOQ, on the terminal.
#include "frame/startup.h"
#include "platform/platform.h"
#include "platform/terminal_backend.h"

int main(int argc, char** argv) {
  platform_use(&terminal_backend);
  return olbrix_main(argc, argv);
}
