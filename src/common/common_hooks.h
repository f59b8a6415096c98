// What the shared helpers ask of the programs that use them. OLBRIX's
// start-up sets every entry (install_hooks in frame/); the small programs
// leave them unset, and an unset entry does nothing.
#pragma once

struct CommonHooks {
  // Whoever records critical disk errors: 0 when nothing is recorded (or the
  // user confirmed), non-zero to have the file operation repeated.
  int (*repeat_after_disk_error)() = nullptr;
  // The error box, for memory that runs short (check_remaining_memory).
  int (*report_error)(int error_number, int help_number) = nullptr;
};
extern CommonHooks common_hooks;

// The counters and settings of the shared helpers back to their start values.
void reset_common_state();
