#include "external/disk_errors.h"

#include <cerrno>

#include "alerts/alerts.h"

int int24_code(int error_value, int writing) {
  switch (error_value) {
    case EROFS: return 0;   // write-protected
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM: return 2;  // drive not ready
    case EIO: return writing ? 10 : 11;
    default: return 12;  // some other device failure
  }
}

int int24_error_number(int code) {
  switch (code) {
    case 0:
    case 11: return 393;
    case 2: return 394;
    case 7: return 395;
    case 8: return 396;
    case 10: return 397;
    default: return 398;
  }
}

int handler(int error_value, int writing) {
  int24errorcode = int24_code(error_value, writing);
  return -1;  // the operation fails instead of asking the user here
}

void int24on() { int24_hook = handler; }

int hard_error(int error_value, int writing) {
  return int24_hook ? int24_hook(error_value, writing) : 0;
}

int int24result() {
  const int code = int24errorcode;
  int24errorcode = -1;  // one error is reported once
  return code;
}

int report_int24_error() {
  const int code = int24result();
  if (code == -1) return 0;
  return critical_error(int24_error_number(code), -1);
}
