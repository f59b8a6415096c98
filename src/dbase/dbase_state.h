// What the dBASE layer keeps between calls, with its start values: the
// status of the last operation and the count of open files. dbase.h refers
// to the members by their usual names; reset_dbase_state() puts all of it
// back at once.
#pragma once

#include <string>

struct DbaseState {
  int db_status = 0;  // db_ok
  int db_errno = 0;
  std::string db_error_detail;
  int max_open_files = 20;
  int open_files = 0;
};
extern DbaseState dbase_state;
