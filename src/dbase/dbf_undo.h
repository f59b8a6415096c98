// Taking back an in-place change of a .DBF data file that failed half way:
// what the change can touch is remembered before it and written back after.
#pragma once

#include <string>

// What an in-place change can touch: the length of the file, the start of
// the header (last-update date and record count), the bytes from the end of
// the last record on that an append writes over (the end mark) and the one
// record that is overwritten or marked deleted.
struct dbf_change_undo {
  std::string name;
  long long length = -1;  // -1: nothing remembered
  std::string header;
  long long tail_at = 0;
  std::string tail;
  long long record_at = 0;
  std::string record;
};

// Remembers the state of the file before records are appended to it or
// record `recno` (0 for none) is overwritten or marked. Sets db_status.
int dbf_remember_for_undo(const std::string& name, long recno, dbf_change_undo& undo);
// Puts the remembered state back after a failed write, with the file's
// handle already closed: the file cut to its old length, the remembered
// bytes written over it (the header last), synced. A reader then finds the
// old records and nothing else. Nothing happens when nothing was
// remembered. Sets db_status.
int dbf_undo_change(const dbf_change_undo& undo);

// Before an in-place change, on the file as it lies: the header must hold
// its field list (descriptors ended by 0x0D within the header length), the
// record length must be the sum of the field lengths and the flag byte,
// and the counted records must be in the file, followed by the end mark
// (and whatever else), or by nothing, as many writers leave it. A file that
// does not fit gives db_err_format, the fault in db_error_detail after the
// name, and is left as it is.
// An append stopped where no signal can be held back (SIGKILL, a crash)
// leaves up to one record and its end mark behind the counted records and
// no end mark after them: those bytes are cut off, the end mark written
// back and the file synced, so that it is the file before the append;
// `removed` says how many bytes went (0 when nothing was repaired).
int dbf_check_before_change(const std::string& name, long long& removed);
