// Shared inside the dBASE layer: little-endian fields, checked writes and the
// bookkeeping of open files. Not for callers.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "dbase/dbase.h"

namespace dbase_internal {

inline void put_le16(unsigned char* p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v & 0xFF);
  p[1] = static_cast<unsigned char>((v >> 8) & 0xFF);
}
inline void put_le32(unsigned char* p, uint32_t v) {
  put_le16(p, v & 0xFFFF);
  put_le16(p + 2, v >> 16);
}
inline uint32_t get_le16(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8);
}
inline uint32_t get_le32(const unsigned char* p) { return get_le16(p) | (get_le16(p + 2) << 16); }

// Records a failure in db_status, db_errno and db_error_detail; returns `code`.
int record_failure(int code, int error_number, const std::string& detail);
// The failure of a handle no file is open under (both file kinds say it alike).
int bad_handle_failure();
// Records success; returns 0. Called for every field put, so kept small.
inline int succeed() {
  db_status = db_ok;
  db_errno = 0;
  if (!db_error_detail.empty()) db_error_detail.clear();
  return db_ok;
}

// Closes a descriptor on every way out of a routine unless released.
struct descriptor_owner {
  int fd = -1;
  explicit descriptor_owner(int descriptor) : fd(descriptor) {}
  descriptor_owner(const descriptor_owner&) = delete;
  descriptor_owner& operator=(const descriptor_owner&) = delete;
  ~descriptor_owner();
  int release() {
    const int f = fd;
    fd = -1;
    return f;
  }
};

// Opens an existing data file for reading outside a session (the number
// lookup, the undo of a change); a failure is recorded as db_err_open.
// The descriptor, or -1.
int open_for_reading(const std::string& name);

// pwrite of all `count` bytes at `offset`, repeated after short writes and
// EINTR. 0, or the errno of the failure.
int write_fully(int fd, const void* data, std::size_t count, off_t offset);
// pread of all `count` bytes; 0, the errno of the failure, or -1 when the
// file ends first.
int read_fully(int fd, void* data, std::size_t count, off_t offset);

// Open-file accounting across data and index files.
bool file_slot_free();
bool take_file_slot();
void give_file_slot();
// For db_init and db_exit, after they closed everything: at most
// `max_files` from now on (at least 1), none open; or only none open.
void limit_file_slots(int max_files);
void clear_file_slots();

// Called by db_init and db_exit to drop what is still open.
void close_all_dbf();
void close_all_ndx();

}  // namespace dbase_internal
