/*
 * Keeps dBASE III tables open behind integer handles and reads, creates and changes them. Each
 * open table has one record buffer: dbf_go fills it, the put functions change fields in it, and
 * dbf_append or dbf_replace carries it back. New records wait in memory, single ones in `pending`,
 * blocks composed in place in `room`; each route first writes out the other's store, so records
 * keep their order. The header's date and count follow in dbf_flush or dbf_close, after the
 * records they count. Outcomes are recorded through succeed and record_failure, for callers to
 * read in db_status.
 */
#include "dbase/dbf_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>

#include "common/ascii_text.h"
#include "common/host_path.h"
#include "dbase/dbase.h"
#include "dbase/dbase_internal.h"
#include "dbase/dbase_numbers.h"

using namespace dbase_internal;

namespace {

// This limit and the next bind the field lists of new files; open_descriptor does not test them on
// a file that exists.
constexpr int max_fields = 128;
constexpr int max_record_length = 4000;
// Also the size of the fixed part of the header, so descriptor i starts at 32 * (i + 1).
constexpr int descriptor_size = 32;
constexpr unsigned char header_end = 0x0D;
constexpr unsigned char file_end = 0x1A;
constexpr unsigned char language_cp437 = 0x01;
// Once `pending` holds this many bytes, dbf_append writes it out.
constexpr std::size_t append_buffer_size = dbf_append_piece;
// The pages the system keeps files in (or a multiple of them).
constexpr off_t file_page = 4096;

// One open table and owner of its descriptor. `offsets` runs parallel to `fields`, `record` stays
// record_length bytes long, and written_count does not exceed record_count. The records between
// the two counts lie in `pending` or `room`, so code that looks for them in `pending` must call
// flush_room first.
struct dbf_state {
  int fd = -1;
  std::string name;
  bool writable = false;
  std::vector<dbf_field> fields;
  std::vector<int> offsets;  // of each field in the record, after the flag byte
  int header_length = 0;
  int record_length = 0;
  long record_count = 0;   // pending appends included
  long written_count = 0;  // records in the file
  std::string record;      // the record buffer
  long current = 0;        // its record number, 0 for none
  std::string pending;     // appended records not yet written
  // Records composed in place (dbf_record_room): room[0, room_kept) are the
  // last bytes of the records added, not yet written (the file holds those
  // before them up to the start of a page); the room for the next ones
  // follows. The end mark is due when records went out without it.
  std::vector<char> room;
  std::size_t room_kept = 0;
  bool end_mark_due = false;
  bool header_dirty = false;

  // Copying is ruled out because two copies would close the same descriptor.
  dbf_state() = default;
  dbf_state(const dbf_state&) = delete;
  dbf_state& operator=(const dbf_state&) = delete;
  ~dbf_state() {
    if (fd >= 0) ::close(fd);
  }
};

// The index is the handle and a null entry is a free one. The states are held by pointer, so a
// dbf_state* stays good when the vector grows.
std::vector<std::unique_ptr<dbf_state>> dbf_files;

// Null for a handle out of range as well as for one already closed.
dbf_state* dbf_by_handle(int handle) {
  if (handle < 0 || static_cast<std::size_t>(handle) >= dbf_files.size()) return nullptr;
  return dbf_files[static_cast<std::size_t>(handle)].get();
}

// The field, or nullptr after recording the failure.
dbf_state* lookup_field(int handle, int field) {
  // Returns the file, not the field, once both numbers are known to be in range; callers then
  // index `fields` and `offsets` without a test of their own. A wrong field number is recorded
  // with the same code as a wrong handle.
  dbf_state* f = dbf_by_handle(handle);
  if (f == nullptr || field < 0 || static_cast<std::size_t>(field) >= f->fields.size()) {
    bad_handle_failure();
    return nullptr;
  }
  return f;
}

// Expects the name in upper case already. Ten characters at most leave the last of the eleven name
// bytes in the descriptor zero, which ends the name.
bool valid_name(const std::string& name) {
  if (name.empty() || name.size() > 10) return false;
  if (!(name[0] >= 'A' && name[0] <= 'Z')) return false;
  for (char c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

std::string field_fault(const dbf_field& f, const std::string& what) {
  return "Feld " + ascii_upper_text(f.name) + ": " + what;
}

// Records count from 1: with a header of 97 bytes and records of 30, record 3 starts at 97 + 2 *
// 30 = 157. For the number after the last record this is the place of the end mark, which the next
// record overwrites.
off_t record_offset(const dbf_state& f, long recno) {
  return static_cast<off_t>(f.header_length) + static_cast<off_t>(recno - 1) * f.record_length;
}

// Local date in the header's three bytes: 24 December 1993 gives 93, 12, 24. tm_mon counts from 0,
// hence the 1 added.
void today(unsigned char* ymd) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  ymd[0] = static_cast<unsigned char>(local.tm_year & 0xFF);  // years since 1900
  ymd[1] = static_cast<unsigned char>(local.tm_mon + 1);
  ymd[2] = static_cast<unsigned char>(local.tm_mday);
}

int dbf_write_failure(const dbf_state& f, int error_number) {
  return record_failure(db_err_write, error_number, f.name + ": " + db_errno_text(error_number));
}

// What a write of records (err its error, 0 when whole) leaves: the count
// and the header to be updated, or on failure the records not written gone
// from the count.
int records_written(dbf_state& f, int err) {
  // The count falls back to what the file is known to hold, and a current record beyond it is
  // given up, so that dbf_replace cannot address a record that is gone.
  if (err != 0) {
    f.record_count = f.written_count;
    if (f.current > f.record_count) f.current = 0;
    return dbf_write_failure(f, err);
  }
  f.written_count = f.record_count;
  f.header_dirty = true;
  return succeed();
}

// Writes what is kept of the records composed in place, followed by the
// end-of-file mark. When that fails, the records are gone and the count
// says so.
int flush_room(dbf_state& f) {
  // Both are tested because a write that ended exactly on a page leaves no bytes kept but still
  // owes the end mark.
  if (f.room_kept == 0 && !f.end_mark_due) return succeed();
  // Makes room for the mark without ever shrinking the buffer.
  f.room.resize(std::max(f.room.size(), f.room_kept + 1));
  f.room[f.room_kept] = static_cast<char>(file_end);
  // record_count includes the kept records, so going back room_kept bytes from their end gives the
  // file position of the first kept byte.
  const off_t at = record_offset(f, f.record_count + 1) - static_cast<off_t>(f.room_kept);
  const int err = write_fully(f.fd, f.room.data(), f.room_kept + 1, at);
  // Cleared whatever the result, since records_written takes unwritten records out of the count
  // and they must not go out later.
  f.room_kept = 0;
  f.end_mark_due = false;
  return records_written(f, err);
}

// Writes the pending records, followed by the end-of-file mark. When that
// fails, the records are gone and the count says so.
int flush_pending(dbf_state& f) {
  // From here on the gap between written_count and record_count is made up of pending records
  // alone, so the first of them belongs at written_count + 1.
  if (flush_room(f) != db_ok) return db_status;
  if (f.pending.empty()) return succeed();
  f.pending.push_back(static_cast<char>(file_end));
  int err = write_fully(f.fd, f.pending.data(), f.pending.size(), record_offset(f, f.written_count + 1));
  // Emptied after a failure too, to agree with the count that records_written puts back.
  f.pending.clear();
  return records_written(f, err);
}

// Date and record count, the only header bytes that change.
int write_header(dbf_state& f) {
  // The flag is set only by operations that demand a writable file, so a file opened for reading
  // is not written here.
  if (!f.header_dirty) return succeed();
  unsigned char bytes[7];
  today(bytes);
  put_le32(bytes + 3, static_cast<uint32_t>(f.record_count));
  // Bytes 1 to 7 of the header: three for the date, then four for the count, low byte first. On
  // failure the header stays dirty and the next flush tries again.
  int err = write_fully(f.fd, bytes, sizeof bytes, 1);
  if (err != 0) return dbf_write_failure(f, err);
  f.header_dirty = false;
  return succeed();
}

void release_dbf(int handle) {
  // The destructor closes the descriptor unless dbf_close has taken it out. The entry stays in the
  // vector as null, so the other handles keep their meaning.
  dbf_files[static_cast<std::size_t>(handle)].reset();
  give_file_slot();
}

}  // namespace

namespace dbase_internal {

// Writes nothing: the record count reaches the header only through dbf_flush or dbf_close, which
// must come before this if appended records are to be kept.
void close_all_dbf() {
  for (std::size_t i = 0; i < dbf_files.size(); ++i)
    if (dbf_files[i]) release_dbf(static_cast<int>(i));
  // With the vector empty, handles start again at 0.
  dbf_files.clear();
}

}  // namespace dbase_internal

// Stops at the first fault and records it. The limits also make the single length and decimals
// bytes and the two-byte record length in new_file_header wide enough for their values.
int dbf_check_fields(const std::vector<dbf_field>& fields) {
  if (fields.empty()) return record_failure(db_err_field_list, 0, "keine Felder");
  if (fields.size() > max_fields) return record_failure(db_err_field_list, 0, "mehr als 128 Felder");
  // Starts at 1 for the deletion flag, which takes the first byte of each record.
  int record_length = 1;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const dbf_field& f = fields[i];
    const std::string name = ascii_upper_text(f.name);
    if (!valid_name(name))
      return record_failure(db_err_field_list, 0, "ung\x81ltiger Feldname \"" + f.name + "\"");
    // Names are compared in upper case, so "Name" and "NAME" count as the same field.
    for (std::size_t j = 0; j < i; ++j)
      if (ascii_upper_text(fields[j].name) == name)
        return record_failure(db_err_field_list, 0, "Feldname " + name + " doppelt");
    switch (f.type) {
      case 'C':
        if (f.length < 1 || f.length > 254 || f.decimals != 0)
          return record_failure(
              db_err_field_list, 0,
              field_fault(f, "Textfeld mit " + std::to_string(f.length) + " Zeichen (erlaubt 1 bis 254)"));
        break;
      case 'N':
        if (f.length < 1 || f.length > 19)
          return record_failure(
              db_err_field_list, 0,
              field_fault(f, "Zahlenfeld mit " + std::to_string(f.length) + " Stellen (erlaubt 1 bis 19)"));
        // The point and one digit before it need two places: a length of 5 allows 3 decimals
        // (9.999), and a length of 2 allows none.
        if (f.decimals < 0 || f.decimals > 15 || (f.decimals > 0 && f.decimals > f.length - 2))
          return record_failure(db_err_field_list, 0,
                                field_fault(f, std::to_string(f.decimals) + " Nachkommastellen bei " +
                                                   std::to_string(f.length) + " Stellen"));
        break;
      case 'D':
        if (f.length != 8 || f.decimals != 0)
          return record_failure(db_err_field_list, 0, field_fault(f, "Datumsfeld nicht 8 Zeichen lang"));
        break;
      case 'L':
        if (f.length != 1 || f.decimals != 0)
          return record_failure(db_err_field_list, 0, field_fault(f, "logisches Feld nicht 1 Zeichen lang"));
        break;
      default:
        return record_failure(db_err_field_list, 0,
                              field_fault(f, std::string("Feldtyp ") + f.type + " unbekannt"));
    }
    record_length += f.length;
  }
  if (record_length > max_record_length)
    return record_failure(db_err_field_list, 0,
                          "Datensatz mit " + std::to_string(record_length) +
                              " Byte (erlaubt h\x94"
                              "chstens 4000)");
  return succeed();
}

namespace {

// The header of a file with `fields` and no records, the end mark after it.
std::string new_file_header(const std::vector<dbf_field>& fields) {
  // Fixed part, one descriptor per field and the closing 0x0D: two fields give 32 + 64 + 1 = 97.
  const std::size_t header_length = descriptor_size + descriptor_size * fields.size() + 1;
  int record_length = 1;
  for (const dbf_field& f : fields) record_length += f.length;

  // One byte more than the header takes the end mark. The zero fill also ends each name and covers
  // the bytes not set below.
  std::string header(header_length + 1, '\0');
  auto* h = reinterpret_cast<unsigned char*>(header.data());
  h[0] = 0x03;
  today(h + 1);
  put_le32(h + 4, 0);
  put_le16(h + 8, static_cast<uint32_t>(header_length));
  put_le16(h + 10, static_cast<uint32_t>(record_length));
  h[29] = language_cp437;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    unsigned char* d = h + descriptor_size * (i + 1);
    const std::string upper = ascii_upper_text(fields[i].name);
    for (std::size_t k = 0; k < upper.size(); ++k) d[k] = static_cast<unsigned char>(upper[k]);
    d[11] = static_cast<unsigned char>(fields[i].type);
    d[16] = static_cast<unsigned char>(fields[i].length);
    d[17] = static_cast<unsigned char>(fields[i].decimals);
  }
  h[header_length - 1] = header_end;
  h[header_length] = file_end;
  return header;
}

}  // namespace

int dbf_create(const std::string& name, const std::vector<dbf_field>& fields) {
  // The list is checked and the header built before the open, because O_TRUNC empties a file of
  // that name that already exists.
  if (dbf_check_fields(fields) != db_ok) return db_status;
  const std::string header = new_file_header(fields);

  int fd = ::open(host_path(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    // Taken at once, since building the message may change errno.
    const int err = errno;
    return record_failure(db_err_create, err, name + ": " + db_errno_text(err));
  }
  int err = write_fully(fd, header.data(), header.size(), 0);
  // A failed close counts as a failed write, but does not replace an earlier write error.
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) return record_failure(db_err_write, err, name + ": " + db_errno_text(err));
  return succeed();
}

namespace {

int open_file(const std::string& name, int mode, int& handle);
int open_descriptor(int fd, const std::string& name, bool writable, int& handle);

}  // namespace

// Turns running out of memory into a status. The descriptor is closed during unwinding by
// whichever object owns it, and handle is -1 as after other failures.
int dbf_open(const std::string& name, int mode, int& handle) {
  try {
    return open_file(name, mode, handle);
  } catch (const std::bad_alloc&) {
    handle = -1;
    return record_failure(db_err_memory, 0, "nicht genug Speicher");
  }
}

// Takes the descriptor over even when it fails. It must allow reading as well as writing, because
// open_descriptor reads the header back from it.
int dbf_create_on(int fd, const std::string& name, const std::vector<dbf_field>& fields, int& handle) {
  handle = -1;
  descriptor_owner owner{fd};
  if (dbf_check_fields(fields) != db_ok) return db_status;
  if (!file_slot_free()) return record_failure(db_err_too_many_files, 0, "zu viele offene Dateien");
  try {
    const std::string header = new_file_header(fields);
    if (const int err = write_fully(fd, header.data(), header.size(), 0); err != 0)
      return record_failure(db_err_write, err, name + ": " + db_errno_text(err));
    // Ownership passes on here; keeping it in `owner` as well would close the descriptor under the
    // open handle.
    return open_descriptor(owner.release(), name, true, handle);
  } catch (const std::bad_alloc&) {
    return record_failure(db_err_memory, 0, "nicht genug Speicher");
  }
}

namespace {

int open_file(const std::string& name, int mode, int& handle) {
  handle = -1;
  // Only asked here; open_descriptor takes the slot once the header is accepted, so a refused file
  // has none to give back.
  if (!file_slot_free()) return record_failure(db_err_too_many_files, 0, "zu viele offene Dateien");
  // Any other mode value opens for reading only.
  const bool writable = mode == dbf_read_write;
  const int fd = ::open(host_path(name).c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    return record_failure(db_err_open, err, name + ": " + db_errno_text(err));
  }
  return open_descriptor(fd, name, writable, handle);
}

// Reads the header of the file open on `fd` and takes the descriptor over:
// it is closed with the handle, or at once on failure.
int open_descriptor(int fd, const std::string& name, bool writable, int& handle) {
  handle = -1;
  descriptor_owner owner{fd};
  // Allocated while `owner` still holds the descriptor, so it is closed if memory runs out; after
  // the next line the destructor of dbf_state sees to that on each early return.
  auto f = std::make_unique<dbf_state>();
  f->fd = owner.release();
  f->name = name;
  f->writable = writable;
  auto refuse = [&](int code, int err, const std::string& why) {
    return record_failure(code, err, name + ": " + why);
  };

  unsigned char head[descriptor_size];
  int err = read_fully(f->fd, head, sizeof head, 0);
  if (err > 0) return refuse(db_err_read, err, db_errno_text(err));
  // A negative result means the file is shorter than 32 bytes. Of the first byte only the low
  // three bits are compared, so both 0x03 and 0x83 pass.
  if (err < 0 || (head[0] & 0x07) != 0x03) return refuse(db_err_format, 0, "keine DBASE-III-Datei");
  // Taken as the header states it, without comparing it with the file's size; dbf_go reports a
  // record that is not there.
  f->record_count = get_le32(head + 4);
  f->header_length = static_cast<int>(get_le16(head + 8));
  f->record_length = static_cast<int>(get_le16(head + 10));
  if (f->header_length < descriptor_size + 1 || f->record_length < 1)
    return refuse(db_err_format, 0,
                  "Dateikopf besch\x84"
                  "digt");

  std::string descriptors(static_cast<std::size_t>(f->header_length - descriptor_size), '\0');
  err = read_fully(f->fd, descriptors.data(), descriptors.size(), descriptor_size);
  if (err > 0) return refuse(db_err_read, err, db_errno_text(err));
  if (err < 0) return refuse(db_err_format, 0, "Dateikopf unvollst\x84ndig");
  int offset = 1;
  // Stops at the 0x0D mark or when less than a whole descriptor is left, so a header without the
  // mark is read as well.
  for (std::size_t at = 0; at + descriptor_size <= descriptors.size(); at += descriptor_size) {
    const auto* d = reinterpret_cast<const unsigned char*>(descriptors.data() + at);
    if (d[0] == header_end) break;
    dbf_field field;
    // The name ends at the first zero or after 11 bytes, so one that fills all eleven needs no
    // zero.
    for (int k = 0; k < 11 && d[k] != 0; ++k) field.name += static_cast<char>(d[k]);
    field.type = static_cast<char>(d[11]);
    field.length = d[16];
    field.decimals = d[17];
    f->fields.push_back(field);
    f->offsets.push_back(offset);
    offset += field.length;
  }
  // The sum must match exactly, which keeps every field inside the record buffer. Fields of 10 and
  // 19 characters get offsets 1 and 11, and 1 + 10 + 19 demands a record length of 30.
  if (f->fields.empty() || offset != f->record_length)
    return refuse(db_err_format, 0, "Feldliste passt nicht zur Satzl\x84nge");

  f->written_count = f->record_count;
  f->record.assign(static_cast<std::size_t>(f->record_length), ' ');
  // The most `pending` can reach: just under the threshold, one more record and the end mark.
  // Appending therefore does not reallocate it.
  f->pending.reserve(append_buffer_size + static_cast<std::size_t>(f->record_length) + 1);

  // The lowest free entry is used, so the handle of a closed file can come back for another one.
  std::size_t i = 0;
  while (i < dbf_files.size() && dbf_files[i]) ++i;
  // The last step here that needs memory for the table comes before the slot is taken, so a
  // failure in it leaves the count of open files right.
  if (i == dbf_files.size()) dbf_files.emplace_back();
  take_file_slot();
  dbf_files[i] = std::move(f);
  handle = static_cast<int>(i);
  return succeed();
}

}  // namespace

int dbf_flush(int handle) {
  dbf_state* f = dbf_by_handle(handle);
  if (f == nullptr) return bad_handle_failure();
  // Records go before the header, so that the stored count does not run ahead of the records in
  // the file.
  if (flush_pending(*f) != db_ok) return db_status;
  return write_header(*f);
}

// The handle is gone afterwards whatever the result, so a failed close cannot be repeated.
int dbf_close(int handle) {
  dbf_state* f = dbf_by_handle(handle);
  if (f == nullptr) return bad_handle_failure();
  int result = flush_pending(*f);
  if (result == db_ok) result = write_header(*f);
  int saved_status = db_status, saved_errno = db_errno;
  std::string saved_detail = db_error_detail;
  const int fd = f->fd;
  // Taken out of the state so that its destructor does not close it: the result of close is wanted
  // below.
  f->fd = -1;
  // Copied because release_dbf destroys the state it belongs to.
  const std::string name = f->name;
  release_dbf(handle);
  // close can report a failed write-back (network file systems, quotas).
  if (::close(fd) != 0 && result == db_ok) {
    const int err = errno;
    return record_failure(db_err_write, err, name + ": " + db_errno_text(err));
  }
  // An earlier write failure is reported with its own code and text, and what close said is
  // dropped.
  if (result != db_ok) return record_failure(saved_status, saved_errno, saved_detail);
  return succeed();
}

// Counts appended records that are still in memory.
long dbf_record_count(int handle) {
  dbf_state* f = dbf_by_handle(handle);
  if (f == nullptr) return bad_handle_failure();
  succeed();
  return f->record_count;
}

int dbf_field_count(int handle) {
  dbf_state* f = dbf_by_handle(handle);
  if (f == nullptr) return bad_handle_failure();
  succeed();
  return static_cast<int>(f->fields.size());
}

int dbf_field_info(int handle, int field, dbf_field& out) {
  dbf_state* f = lookup_field(handle, field);
  if (f == nullptr) return db_status;
  out = f->fields[static_cast<std::size_t>(field)];
  return succeed();
}

int dbf_field_number(int handle, std::string_view name) {
  dbf_state* f = dbf_by_handle(handle);
  if (f == nullptr) return bad_handle_failure();
  const std::string wanted = ascii_upper_text(std::string(name));
  for (std::size_t i = 0; i < f->fields.size(); ++i)
    if (ascii_upper_text(f->fields[i].name) == wanted) {
      // The return value is the field's index, so success has to be recorded separately.
      succeed();
      return static_cast<int>(i);
    }
  record_failure(db_err_handle, 0, "Feld " + wanted + " nicht gefunden");
  return -1;
}

// Blanks the deletion flag too, but leaves the current record number alone: a dbf_replace after
// this overwrites that record.
int dbf_blank_record(int handle) {
  dbf_state* f = dbf_by_handle(handle);
  if (f == nullptr) return bad_handle_failure();
  f->record.assign(f->record.size(), ' ');
  return succeed();
}

namespace {

[[gnu::noinline]] int refuse_value(const dbf_field& info, std::string_view text) {
  return record_failure(db_err_value, 0,
                        "Wert \"" + std::string(text) + "\" passt nicht in Feld " + info.name);
}

// N, D and L fields: the text without blanks around it, checked for the type.
[[gnu::noinline]] int put_typed_text(int handle, int field, const dbf_field& info, char* slot,
                                     std::string_view text) {
  std::string_view trimmed = text;
  while (!trimmed.empty() && trimmed.front() == ' ') trimmed.remove_prefix(1);
  while (!trimmed.empty() && trimmed.back() == ' ') trimmed.remove_suffix(1);
  // Blank text makes the field empty for any of these types; dbf_get_double later reads such a
  // field as 0.
  if (trimmed.empty()) {
    std::memset(slot, ' ', static_cast<std::size_t>(info.length));
    return succeed();
  }
  switch (info.type) {
    case 'N': {
      // Decimal text is rounded on its own digits; only other forms go through a double.
      const int result = format_dbase_decimal(trimmed, info.length, info.decimals, slot);
      // A result of -1 goes on to the double: "1.5e2" in a field of 8 with 2 decimals becomes "
      // 150.00". The whole text must be used up, so "12abc" is refused.
      if (result == 1) return succeed();
      if (result == 0) return refuse_value(info, text);
      double value = 0;
      std::size_t used = 0;
      if (!parse_number_prefix(trimmed, value, &used) || used != trimmed.size())
        return refuse_value(info, text);
      return dbf_put_double(handle, field, value);
    }
    case 'D':
      if (!dbase_date_valid(trimmed)) return refuse_value(info, text);
      std::memcpy(slot, trimmed.data(), 8);
      return succeed();
    case 'L': {
      // Lower case is accepted and stored as upper case: "y" becomes Y.
      const char c = ascii_upper_char(trimmed[0]);
      if (trimmed.size() > 1 || (c != 'T' && c != 'F' && c != 'Y' && c != 'N' && c != '?'))
        return refuse_value(info, text);
      *slot = c;
      return succeed();
    }
    // open_descriptor accepts any type letter, so fields of other types can get here; they take
    // nothing but blanks.
    default: return refuse_value(info, text);
  }
}

}  // namespace

// Changes the record buffer only; the file sees it after dbf_append or dbf_replace.
int dbf_put_text(int handle, int field, std::string_view text) {
  dbf_state* f = lookup_field(handle, field);
  if (f == nullptr) return db_status;
  const dbf_field& info = f->fields[static_cast<std::size_t>(field)];
  char* slot = f->record.data() + f->offsets[static_cast<std::size_t>(field)];
  if (info.type != 'C') return put_typed_text(handle, field, info, slot, text);
  // Text is cut to the field, as dBASE's REPLACE does.
  const auto length = static_cast<std::size_t>(info.length);
  // "ABC" in a field of 10 copies 3 characters and leaves 7 to be filled with blanks, which also
  // removes the old value's tail.
  const std::size_t n = text.size() < length ? text.size() : length;
  std::memcpy(slot, text.data(), n);
  std::memset(slot + n, ' ', length - n);
  return succeed();
}

int dbf_put_double(int handle, int field, double value) {
  dbf_state* f = lookup_field(handle, field);
  if (f == nullptr) return db_status;
  const dbf_field& info = f->fields[static_cast<std::size_t>(field)];
  char* slot = f->record.data() + f->offsets[static_cast<std::size_t>(field)];
  if (info.type == 'N') {
    if (!format_dbase_number(value, info.length, info.decimals, slot))
      return record_failure(db_err_value, 0, "Zahl passt nicht in Feld " + info.name);
    return succeed();
  }
  if (info.type == 'C') {
    // Without a format, to_chars gives the shortest text that reads back as the same double, and
    // dbf_put_text then cuts or pads it like other text.
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    // to_chars writes infinities and NaN as words without an error, hence the separate test.
    if (r.ec != std::errc() || !std::isfinite(value)) return record_failure(db_err_value, 0, "keine Zahl");
    return dbf_put_text(handle, field, std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
  }
  return record_failure(db_err_value, 0, "Feld " + info.name + " nimmt keine Zahl auf");
}

// The view points into the record buffer: dbf_go or a put changes what it shows, and closing the
// file ends it.
int dbf_get_raw(int handle, int field, std::string_view& out) {
  dbf_state* f = lookup_field(handle, field);
  if (f == nullptr) return db_status;
  out = std::string_view(f->record).substr(
      static_cast<std::size_t>(f->offsets[static_cast<std::size_t>(field)]),
      static_cast<std::size_t>(f->fields[static_cast<std::size_t>(field)].length));
  return succeed();
}

int dbf_get_text(int handle, int field, std::string& out) {
  std::string_view raw;
  if (dbf_get_raw(handle, field, raw) != db_ok) return db_status;
  // The lookup cannot fail here, as dbf_get_raw has just accepted the same handle and field.
  const char type = dbf_by_handle(handle)->fields[static_cast<std::size_t>(field)].type;
  while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\0')) raw.remove_suffix(1);
  // Leading blanks belong to the text in a C field but are mere alignment elsewhere: "   12.50" in
  // an N field gives "12.50".
  if (type != 'C')
    while (!raw.empty() && raw.front() == ' ') raw.remove_prefix(1);
  out.assign(raw);
  return succeed();
}

int dbf_get_double(int handle, int field, double& out) {
  out = 0;
  std::string text;
  if (dbf_get_text(handle, field, text) != db_ok) return db_status;
  std::size_t start = 0;
  while (start < text.size() && text[start] == ' ') ++start;
  // An empty field counts as 0 and as success.
  if (start == text.size()) return succeed();
  std::size_t used = 0;
  // The number must reach the end of the text; otherwise the part already read is put back to 0.
  if (!parse_number_prefix(std::string_view(text).substr(start), out, &used) || start + used != text.size()) {
    out = 0;
    return record_failure(db_err_value, 0, "Feld enth\x84lt keine Zahl");
  }
  return succeed();
}

// Gives direct access to the buffer, deletion flag at index 0 included. What is written there is
// not checked against the field types.
int dbf_record_span(int handle, std::span<char>& record) {
  dbf_state* f = dbf_by_handle(handle);
  if (f == nullptr) return bad_handle_failure();
  record = std::span<char>(f->record.data(), f->record.size());
  return succeed();
}

int dbf_field_offset(int handle, int field, std::size_t& offset) {
  dbf_state* f = lookup_field(handle, field);
  if (f == nullptr) return db_status;
  offset = static_cast<std::size_t>(f->offsets[static_cast<std::size_t>(field)]);
  return succeed();
}

int dbf_go(int handle, long recno) {
  dbf_state* f = dbf_by_handle(handle);
  if (f == nullptr) return bad_handle_failure();
  if (recno < 1 || recno > f->record_count)
    return record_failure(db_err_record, 0, "Datensatz " + std::to_string(recno) + " existiert nicht");
  // Records kept in `room` count as existing but can be read from neither `pending` nor the file,
  // so they are written first.
  if (flush_room(*f) != db_ok) return db_status;
  const auto length = static_cast<std::size_t>(f->record_length);
  if (recno > f->written_count) {
    // With 133 records written, record 135 is the second pending one and starts at (135 - 133 - 1)
    // * length, one record in.
    f->record.assign(f->pending, static_cast<std::size_t>(recno - f->written_count - 1) * length, length);
  } else {
    int err = read_fully(f->fd, f->record.data(), length, record_offset(*f, recno));
    if (err != 0) {
      // A read that fails midway may have changed part of the buffer, so it no longer stands for
      // any record.
      f->current = 0;
      return record_failure(
          db_err_read, err > 0 ? err : 0,
          f->name + ": " +
              (err > 0 ? db_errno_text(err) : "Datei endet vor Datensatz " + std::to_string(recno)));
    }
  }
  f->current = recno;
  return succeed();
}

// Looks at the buffer, not the file, so it answers for the record last read or composed.
int dbf_is_deleted(int handle) {
  dbf_state* f = dbf_by_handle(handle);
  if (f == nullptr) return bad_handle_failure();
  succeed();
  return f->record[0] == '*' ? 1 : 0;
}

namespace {

// The file that `count` more records can be appended to, or null with the failure recorded.
dbf_state* appendable(int handle, long count) {
  dbf_state* f = dbf_by_handle(handle);
  if (f == nullptr) {
    bad_handle_failure();
    return nullptr;
  }
  if (!f->writable) {
    record_failure(db_err_write, 0,
                   f->name +
                       ": nur zum Lesen ge\x94"
                       "ffnet");
    return nullptr;
  }
  // The header keeps the count in four bytes. Subtracting on this side avoids an overflow in the
  // sum.
  if (f->record_count > 0xFFFFFFFFL - count) {
    record_failure(db_err_record, 0, f->name + ": zu viele Datens\x84tze");
    return nullptr;
  }
  return f;
}

}  // namespace

int dbf_append(int handle, long& recno) {
  recno = 0;
  dbf_state* f = appendable(handle, 1);
  if (f == nullptr) return db_status;
  if (flush_room(*f) != db_ok) return db_status;
  // A buffer read from a deleted record still carries '*', which the new record must not inherit.
  f->record[0] = ' ';
  f->pending += f->record;
  ++f->record_count;
  // The new record becomes current, so dbf_replace can still change it while it waits in
  // `pending`.
  f->current = f->record_count;
  f->header_dirty = true;
  recno = f->record_count;
  // recno is already set at this point, so it holds good only when the result is db_ok.
  if (f->pending.size() >= append_buffer_size) return flush_pending(*f);
  return succeed();
}

// `records` must hold count * record_length bytes, each record led by its flag byte; they are
// written as they are, past the record buffer.
int dbf_append_records(int handle, const char* records, long count) {
  dbf_state* f = appendable(handle, count > 0 ? count : 0);
  if (f == nullptr) return db_status;
  if (count <= 0) return succeed();
  // Records appended one by one go first, in their order.
  if (flush_pending(*f) != db_ok) return db_status;
  const std::size_t bytes = static_cast<std::size_t>(count) * static_cast<std::size_t>(f->record_length);
  int err = write_fully(f->fd, records, bytes, record_offset(*f, f->written_count + 1));
  if (err == 0) {
    const char end = static_cast<char>(file_end);
    err = write_fully(f->fd, &end, 1, record_offset(*f, f->written_count + count + 1));
  }
  // The counts change only after both writes succeeded, so on failure the new bytes lie behind the
  // last counted record.
  if (err != 0) return dbf_write_failure(*f, err);
  f->record_count += count;
  f->written_count = f->record_count;
  // The buffer holds none of the records just added.
  f->current = 0;
  f->header_dirty = true;
  return succeed();
}

int dbf_record_room(int handle, long count, std::size_t slack, std::span<char>& room) {
  room = {};
  dbf_state* f = appendable(handle, count > 0 ? count : 0);
  if (f == nullptr) return db_status;
  if (count < 0) return record_failure(db_err_record, 0, f->name + ": keine Satzanzahl");
  // Records appended one by one go first, in their order.
  if (!f->pending.empty() && flush_pending(*f) != db_ok) return db_status;
  const std::size_t bytes = static_cast<std::size_t>(count) * static_cast<std::size_t>(f->record_length);
  try {
    // One byte more for the end mark behind the records.
    f->room.resize(f->room_kept + bytes + std::max<std::size_t>(slack, 1));
  } catch (const std::bad_alloc&) {
    return record_failure(db_err_memory, 0, "nicht genug Speicher");
  }
  // The room starts behind the bytes kept from earlier blocks, which the resize preserves. A
  // further call may move the vector, so the span must not be used after it.
  room = std::span<char>(f->room.data() + f->room_kept, bytes + slack);
  return succeed();
}

int dbf_add_records(int handle, long count) {
  dbf_state* f = appendable(handle, count > 0 ? count : 0);
  if (f == nullptr) return db_status;
  const std::size_t length = static_cast<std::size_t>(f->record_length);
  // Refuses more records than the last dbf_record_room made space for.
  if (count < 0 || f->room.size() < f->room_kept + static_cast<std::size_t>(count) * length)
    return record_failure(db_err_record, 0, f->name + ": mehr Datens\x84tze als Platz");
  if (count == 0) return succeed();
  const std::size_t bytes = f->room_kept + static_cast<std::size_t>(count) * length;
  // The file position of room[0]. After a write of whole pages this is the start of a page.
  const off_t start = record_offset(*f, f->record_count + 1) - static_cast<off_t>(f->room_kept);
  const off_t end = start + static_cast<off_t>(bytes);
  // Rounds down to a page. With a header of 97, records of 30 and 200 added to an empty file, end
  // is 6097 and written_end 4096: 3999 bytes go out, 2001 are kept and written_count becomes 3999
  // / 30 = 133, record 134 being only partly there.
  const off_t written_end = end - end % file_page;
  f->record_count += count;
  f->current = 0;
  f->header_dirty = true;
  // No page was completed, so nothing is written and the old end mark in the file still stands.
  if (written_end <= start) {
    f->room_kept = bytes;
    return succeed();
  }
  const auto out = static_cast<std::size_t>(written_end - start);
  const int err = write_fully(f->fd, f->room.data(), out, start);
  if (err != 0) {
    // The bytes kept from earlier calls are lost along with the new ones, and the count drops them
    // all.
    f->record_count = f->written_count;
    f->room_kept = 0;
    f->end_mark_due = false;
    return dbf_write_failure(*f, err);
  }
  // The kept tail can overlap its new place, so memcpy would not do.
  std::memmove(f->room.data(), f->room.data() + out, bytes - out);
  f->room_kept = bytes - out;
  // The pages just written ran over the old end mark; flush_room puts the new one behind the last
  // record.
  f->end_mark_due = true;
  // The records wholly in the file; the next one may have begun there.
  f->written_count = static_cast<long>((written_end - f->header_length) / f->record_length);
  return succeed();
}

int dbf_replace(int handle) {
  dbf_state* f = dbf_by_handle(handle);
  if (f == nullptr) return bad_handle_failure();
  if (!f->writable)
    return record_failure(db_err_write, 0,
                          f->name +
                              ": nur zum Lesen ge\x94"
                              "ffnet");
  if (f->current < 1 || f->current > f->record_count)
    return record_failure(db_err_record, 0, "kein aktueller Datensatz");
  // Afterwards a current record above written_count can only be a pending one, which the test
  // below relies on.
  if (flush_room(*f) != db_ok) return db_status;
  const auto length = static_cast<std::size_t>(f->record_length);
  if (f->current > f->written_count) {
    // The waiting copy is exchanged and goes out with the next flush; dbf_append has already
    // marked the header.
    f->pending.replace(static_cast<std::size_t>(f->current - f->written_count - 1) * length, length,
                       f->record);
    return succeed();
  }
  // The whole buffer goes out, flag byte included, so a record read as deleted stays deleted
  // unless the flag was changed in the buffer.
  int err = write_fully(f->fd, f->record.data(), length, record_offset(*f, f->current));
  if (err != 0) return dbf_write_failure(*f, err);
  f->header_dirty = true;
  return succeed();
}

// Only marks the record: it stays in the file and keeps its number.
int dbf_delete(int handle) {
  dbf_state* f = dbf_by_handle(handle);
  if (f == nullptr) return bad_handle_failure();
  if (f->current < 1 || f->current > f->record_count)
    return record_failure(db_err_record, 0, "kein aktueller Datensatz");
  if (!f->writable)
    return record_failure(db_err_write, 0,
                          f->name +
                              ": nur zum Lesen ge\x94"
                              "ffnet");
  if (flush_room(*f) != db_ok) return db_status;
  // The buffer gets the mark as well as the stored record, so a later dbf_replace does not take
  // the deletion back.
  f->record[0] = '*';
  if (f->current > f->written_count) {
    f->pending[static_cast<std::size_t>(f->current - f->written_count - 1) *
               static_cast<std::size_t>(f->record_length)] = '*';
    return succeed();
  }
  // One byte is written, so other changes waiting in the buffer do not reach the file by this.
  int err = write_fully(f->fd, "*", 1, record_offset(*f, f->current));
  if (err != 0) return dbf_write_failure(*f, err);
  f->header_dirty = true;
  return succeed();
}
