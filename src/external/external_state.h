// Everything the external-programs subsystem keeps while OLBRIX runs, with
// its start values. run_program.h and disk_errors.h refer to the members by
// their usual names; reset_external_state() puts all of it back at once.
#pragma once

struct ExternalState {
  int maximum_swap = 1;
  int swap_method = 7;
  int int24errorcode = -1;
  int (*int24_hook)(int error_value, int writing) = nullptr;
};
extern ExternalState external_state;
