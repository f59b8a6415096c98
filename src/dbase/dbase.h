// Our dBASE III layer: result codes, the status of the last operation and the
// table of open files shared by the .DBF and .NDX routines.
#pragma once

#include <string>

#include "dbase/dbase_state.h"

// Results of the dBASE routines: 0 for success, one of these otherwise.
enum db_result : int {
  db_ok = 0,
  db_err_handle = -1,           // no such open file, or a field number outside the list
  db_err_field_list = -2,       // a field list that dBASE III does not allow
  db_err_create = -3,           // the file cannot be created
  db_err_open = -4,             // the file cannot be opened
  db_err_write = -5,            // a write or close failed (disk full, I/O error)
  db_err_read = -6,             // a read failed or the file ended early
  db_err_format = -7,           // not a dBASE III file, or a damaged header
  db_err_value = -8,            // a value that does not fit its field
  db_err_record = -9,           // a record number outside the file
  db_err_too_many_files = -10,  // more files open than db_init allowed
  db_err_key = -11,             // a key type or length that an index cannot hold
  db_err_memory = -12,          // not enough memory
};

// The result of the last operation (0 = success).
inline int& db_status = dbase_state.db_status;
// errno of the host call that failed last, 0 when the failure was not one.
inline int& db_errno = dbase_state.db_errno;
// German description of the last failure, for the caller's message.
inline std::string& db_error_detail = dbase_state.db_error_detail;

// Allows at most `max_files` open files (data and index together); closes
// whatever was still open. Returns 0.
int db_init(int max_files);
// Closes every open file without reporting (the caller has already decided
// what to tell the user); a file closed this way may be incomplete.
void db_exit();

// Puts the status and the open-file limit back as at program start (tests).
// Only with no file open: it closes nothing, db_exit does that.
void reset_dbase_state();

// German text for a host errno ("Datentr\x84ger voll", ...).
std::string db_errno_text(int error_number);
