// Everything the external-programs subsystem keeps while OLBRIX runs, in one
// place so that tests can put it back at once.
#include "external/disk_errors.h"
#include "external/run_program.h"

int maximum_swap = 1;
int swap_method = 7;
int int24errorcode = -1;
int (*int24_hook)(int error_value, int writing) = nullptr;

void reset_external_state() {
  maximum_swap = 1;
  swap_method = 7;
  int24errorcode = -1;
  int24_hook = nullptr;
}
