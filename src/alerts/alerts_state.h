// What the alerts and help keep while the program runs, with its start
// values. alerts.h and help.h refer to the members by their usual names;
// reset_alerts_state() puts all of it back at once.
#pragma once

#include <string>

struct AlertsState {
  int message_wait = 20;
  int message_wait2 = 100;
  int vga_mono = 0;
  std::string help_viewer = "QUENTIR.COM";
};
extern AlertsState alerts_state;
