/*
 * Reports error 172 through the report_error hook and drops calls that arrive while that hook is
 * still running.
 */
#include "screen/window_error.h"

#include "screen/screen_hooks.h"

void show_window_error() {
  static bool showing = false;
  if (showing || !screen_hooks.report_error) return;
  showing = true;
  screen_hooks.report_error(172, -1);
  showing = false;
}
