// The error box offers help, and help reports its own failures in the error
// box: the box reaches help through this table, so the two files do not call
// each other. Start-up sets every entry (install_hooks in frame/).
#pragma once

struct AlertsHooks {
  int (*open_help)(int help) = nullptr;
};
extern AlertsHooks alerts_hooks;
