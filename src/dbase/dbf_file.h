// dBASE III data files (.DBF): create, open, read, append, replace in place,
// mark deleted, close. Files are named by small handles; every routine sets
// db_status and returns it (or a count/flag where said).
//
// Layout written: version 0x03, last-update date, record count, header and
// record length, language driver 0x01 (code page 437), 32-byte field
// descriptors, 0x0D, the records (deletion flag ' ' or '*'), 0x1A.
// Appended records and the header go to the file in large pieces: the header
// with its record count at dbf_flush and dbf_close, not per record.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct dbf_field {
  std::string name;  // 1 to 10 characters; dbf_create upper-cases it
  char type = 'C';   // C, N, D or L
  int length = 1;    // C 1..254, N 1..19, D 8, L 1
  int decimals = 0;  // N only: 0, or at most length - 2
};

enum dbf_open_mode : int { dbf_read_only = 0, dbf_read_write = 1 };

// Records appended one by one are collected up to this many bytes and then
// written at once. A converter that fills records in a buffer of its own
// and writes them with dbf_append_records in pieces of this size writes the
// file in the same steps.
constexpr std::size_t dbf_append_piece = 256 * 1024;

// Checks the field list against dBASE III (names, types, lengths, decimals,
// at most 128 fields, records of at most 4000 bytes). 0 or db_err_field_list
// with the fault in db_error_detail.
int dbf_check_fields(const std::vector<dbf_field>& fields);

// Creates (or replaces) the file with the field list and no records.
int dbf_create(const std::string& name, const std::vector<dbf_field>& fields);
int dbf_open(const std::string& name, int mode, int& handle);
// dbf_create and dbf_open in one, on an empty file the caller has opened for
// reading and writing (a temporary file that is renamed into place once it
// is complete). The handle owns `fd` from here on; on failure it is closed
// at once. Messages name the file `name`.
int dbf_create_on(int fd, const std::string& name, const std::vector<dbf_field>& fields, int& handle);
// Writes what is pending and the header, and closes. The handle is gone
// whatever the result.
int dbf_close(int handle);
// Writes the pending records and the header now.
int dbf_flush(int handle);

// -1 for an unknown handle.
long dbf_record_count(int handle);
int dbf_field_count(int handle);
int dbf_field_info(int handle, int field, dbf_field& out);
// The 0-based number of the field with this name (any case), or -1.
int dbf_field_number(int handle, std::string_view name);

// Record buffer. Field numbers are 0-based, record numbers 1-based.
int dbf_blank_record(int handle);
// C: cut or padded with blanks. N: a number text (blank for none).
// D: YYYYMMDD or blank. L: T, F, Y, N, ? or blank (any case).
int dbf_put_text(int handle, int field, std::string_view text);
// N: formatted with the field's decimals; db_err_value when it does not fit.
// C: the shortest text that reads back as the value.
int dbf_put_double(int handle, int field, double value);
// The field's bytes as stored.
int dbf_get_raw(int handle, int field, std::string_view& out);
// C: without trailing blanks; N, D, L: without blanks on either side.
int dbf_get_text(int handle, int field, std::string& out);
// The number in the field; a blank field is 0. db_err_value when the field
// holds something else.
int dbf_get_double(int handle, int field, double& out);

// For converters that fill whole records themselves: the record buffer
// (deletion flag first) and where a field lies in it. What is written there
// must be the field's dBASE form (format_dbase_decimal for N fields); the
// span is valid until the handle is closed.
int dbf_record_span(int handle, std::span<char>& record);
int dbf_field_offset(int handle, int field, std::size_t& offset);

// Reads record `recno` into the record buffer.
int dbf_go(int handle, long recno);
// 1 when the record in the buffer is marked deleted, 0 when not, < 0 on error.
int dbf_is_deleted(int handle);
// Adds the record buffer as a new record (not deleted); `recno` is its number.
int dbf_append(int handle, long& recno);
// Adds `count` whole records of the file's record length (deletion flag
// first) from `records`, written at once: for converters that fill records
// in buffers of their own. Checked and reported as dbf_append; when writing
// fails none of them counts. Leaves no current record.
int dbf_append_records(int handle, const char* records, long count);
// For converters that compose many records in place: room in the data
// file's own buffer for `count` records of the file's record length
// (deletion flag first) and `slack` bytes behind them, valid until the next
// call on the handle; then dbf_add_records adds the first `count` of them
// to the file. The buffer goes out in writes that begin and end where the
// pages of the file do, which the system takes at less cost than writes
// that split its pages; the end of the last record waits for the next
// records, dbf_flush or dbf_close. When writing fails, the records that
// waited are lost as well, and the record count says so.
int dbf_record_room(int handle, long count, std::size_t slack, std::span<char>& room);
int dbf_add_records(int handle, long count);
// Writes the record buffer over the current record.
int dbf_replace(int handle);
// Marks the current record deleted in the file.
int dbf_delete(int handle);
