// What the alerts and help keep while the program runs, in one place so that
// tests can put it back at once.
#include "alerts/alerts.h"
#include "alerts/alerts_hooks.h"
#include "alerts/help.h"

int message_wait = 20;
int message_wait2 = 100;
int vga_mono = 0;
std::string help_viewer = "QUENTIR.COM";

AlertsHooks alerts_hooks;

void reset_alerts_state() {
  message_wait = 20;
  message_wait2 = 100;
  vga_mono = 0;
  help_viewer = "QUENTIR.COM";
}
