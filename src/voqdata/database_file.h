// The VOQ database file (DBASE<n>.DAT): a 16-bit little-endian record count,
// then the records of the mask's record length, each ending with 0xDB.
// Records are read in pieces of about 256 KB.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

struct voq_database {
  int fd = -1;
  long record_count = 0;
  std::size_t record_length = 0;
  std::unique_ptr<char[]> chunk;  // whole records from chunk_first on
  long chunk_capacity = 0;        // records it holds
  long chunk_first = 0;
  long chunk_records = 0;
};

enum database_result : int {
  database_ok = 0,
  database_cannot_open = -1,  // errno in error_number
  database_too_short = -2,    // shorter than its record count says
  database_read_error = -3,   // errno in error_number, 0 when the file ended
  database_no_memory = -4,    // no room for the read buffer
};

// Opens the file read-only (other programs may keep using it), reads the
// record count and checks that all the records it promises are there.
int open_database_file(const std::string& name, std::size_t record_length, voq_database& db,
                       int& error_number);
// Record k (from 0); the view is valid until the next read or the close.
int read_database_record(voq_database& db, long k, std::string_view& record, int& error_number);
void close_database_file(voq_database& db);

// A record counts only when its last byte is the record end mark.
bool record_is_valid(std::string_view record);
// The value of the field at `offset` (`length` bytes), ended at its first NUL.
inline std::string_view record_field_value(std::string_view record, std::size_t offset, std::size_t length) {
  if (offset >= record.size()) return {};
  if (length > record.size() - offset) length = record.size() - offset;
  const char* start = record.data() + offset;
  const void* nul = std::memchr(start, '\0', length);
  return std::string_view(start,
                          nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - start) : length);
}
