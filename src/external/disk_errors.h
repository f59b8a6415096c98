// Disk errors reported by the system while a file is opened or closed: a
// handler records the error code once installed, and the check reports the
// recorded code in the error box so that the file routines can repeat the
// operation. OLBRIX's start-up installs neither.
#pragma once

#include "external/external_state.h"

// The recorded code; -1 when nothing is recorded.
inline int& int24errorcode = external_state.int24errorcode;
// Set by int24on: the handler that hard_error reaches.
inline auto& int24_hook = external_state.int24_hook;

// The critical-error code for the errno of a failed open or close (writing:
// the operation wrote): EROFS 0, ENXIO/ENODEV/ENOMEDIUM 2, EIO 10 when
// writing and 11 when reading, 12 for anything else.
int int24_code(int error_value, int writing);
// The error number shown for a critical-error code (393..398).
int int24_error_number(int code);

// Records the code for the errno and fails the operation: -1.
int handler(int error_value, int writing);
// Installs handler as the hard-error hook.
void int24on();
// What a failed open or close reports to the hard-error hook; nothing is
// recorded while no handler is installed. 0, or the handler's result.
int hard_error(int error_value, int writing);
// The recorded code, which is cleared.
int int24result();
// The check of the file routines, to be set as
// common_hooks.repeat_after_disk_error (common's check_int24_error calls it):
// 0 when nothing is recorded, else the answer of the error box for the code
// (0 after OK, -1 after Esc); the file routines repeat while it is not 0.
int report_int24_error();
