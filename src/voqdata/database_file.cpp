/*
 * Gives access by number to the fixed-length records of a database file through one read buffer
 * held in voq_database. Opening takes the record count from the first two bytes, checks a regular
 * file's size against it and allocates the buffer; reading serves a record out of the buffer or
 * refills it starting at that record. The record length comes from the caller, not from the file.
 * Returned views point into the buffer, so a refill or a close invalidates them.
 */
#include "voqdata/database_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "common/host_path.h"
#include "voqdata/mask_format.h"

namespace {

// Records per read: large enough to keep the calls few, small enough that
// the buffer is not a cost of its own.
constexpr std::size_t chunk_bytes = 64 * 1024;

// 0, the errno of a failed read, or -1 when the file ends first.
int read_at(int fd, char* data, std::size_t count, off_t offset) {
  while (count > 0) {
    ssize_t n = ::pread(fd, data, count, offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // pread returns 0 at the end of the file; without this exit a short file would loop forever.
    if (n == 0) return -1;
    data += n;
    count -= static_cast<std::size_t>(n);
    offset += n;
  }
  return 0;
}

}  // namespace

int open_database_file(const std::string& name, std::size_t record_length, voq_database& db,
                       int& error_number) {
  close_database_file(db);
  error_number = 0;
  if (record_length < 1) return database_cannot_open;
  int fd = ::open(host_path(name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error_number = errno;
    return database_cannot_open;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    error_number = errno;
    ::close(fd);
    return database_cannot_open;
  }
  unsigned char count[2];
  int err = read_at(fd, reinterpret_cast<char*>(count), 2, 0);
  if (err != 0) {
    error_number = err > 0 ? err : 0;
    ::close(fd);
    return err > 0 ? database_read_error : database_too_short;
  }
  // The low byte comes first: bytes 0x2C 0x01 give 0x2C + 0x100 = 300, and the count cannot exceed
  // 65535.
  db.record_count = count[0] | (count[1] << 8);
  db.record_length = record_length;
  // Devices and pipes have no size to check; their reads will tell.
  if (S_ISREG(st.st_mode) && static_cast<unsigned long long>(st.st_size) <
                                 2ULL + static_cast<unsigned long long>(db.record_count) * record_length) {
    ::close(fd);
    db.record_count = 0;
    return database_too_short;
  }
  db.fd = fd;
  // Whole records only: length 300 gives 65536 / 300 = 218 records, and a length of 64 KB or more
  // still gets one.
  const std::size_t per_chunk = record_length >= chunk_bytes ? 1 : chunk_bytes / record_length;
  try {
    db.chunk.reset(new char[per_chunk * record_length]);
    db.chunk_capacity = static_cast<long>(per_chunk);
  } catch (const std::bad_alloc&) {
    ::close(fd);
    db.record_count = 0;
    return database_no_memory;
  }
  db.chunk_first = 0;
  db.chunk_records = 0;
  return database_ok;
}

int read_database_record(voq_database& db, long k, std::string_view& record, int& error_number) {
  error_number = 0;
  record = {};
  if (db.fd < 0 || k < 0 || k >= db.record_count) return database_read_error;
  if (k < db.chunk_first || k >= db.chunk_first + db.chunk_records) {
    // The last piece is cut at the record count: with 250 records and a capacity of 218, record
    // 218 loads the remaining 32.
    const long records = std::min(db.chunk_capacity, db.record_count - k);
    db.chunk_first = k;
    // Emptied before the read, which may overwrite part of the buffer and then fail; the next call
    // reads again instead of serving mixed bytes.
    db.chunk_records = 0;
    int err = read_at(db.fd, db.chunk.get(), static_cast<std::size_t>(records) * db.record_length,
                      2 + static_cast<off_t>(k) * static_cast<off_t>(db.record_length));
    if (err != 0) {
      error_number = err > 0 ? err : 0;
      return database_read_error;
    }
    db.chunk_records = records;
  }
  record = std::string_view(db.chunk.get() + static_cast<std::size_t>(k - db.chunk_first) * db.record_length,
                            db.record_length);
  return database_ok;
}

void close_database_file(voq_database& db) {
  if (db.fd >= 0) ::close(db.fd);
  db.fd = -1;
  db.record_count = 0;
  db.chunk.reset();
  db.chunk_capacity = 0;
  db.chunk_first = 0;
  db.chunk_records = 0;
}

bool record_is_valid(std::string_view record) {
  // back() on an empty view is undefined, so the empty test must come first.
  return !record.empty() && static_cast<unsigned char>(record.back()) == record_end_mark;
}
