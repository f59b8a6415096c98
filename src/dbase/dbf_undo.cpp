/*
 * Guards in-place changes to a .DBF file before and after they happen. One routine checks that
 * header, field list, record length and file size agree and cuts off what an interrupted append
 * left; another copies the bytes a change may overwrite into a dbf_change_undo. If the change
 * fails, the third writes that copy back. Remembering has to come after the check and before the
 * change, since the offsets kept are worked out from the header as it stands then. Each routine
 * opens the file by name itself, and they share nothing but the file and that struct.
 */
#include "dbase/dbf_undo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "common/host_path.h"
#include "dbase/dbase.h"
#include "dbase/dbase_internal.h"

using namespace dbase_internal;

namespace {

// The header bytes a change rewrites (date and record count) lie in the
// first 32, before the first field descriptor.
constexpr std::size_t kept_header = 32;
constexpr std::size_t descriptor_size = 32;
constexpr char header_end = 0x0D;
constexpr char file_end = 0x1A;

}  // namespace

// Fills `undo` only after the last read has succeeded. A failure on the way leaves its length at
// -1, which dbf_undo_change takes as nothing to do.
int dbf_remember_for_undo(const std::string& name, long recno, dbf_change_undo& undo) {
  undo = dbf_change_undo{};
  const int fd = open_for_reading(name);
  if (fd < 0) return db_err_open;
  descriptor_owner closer{fd};
  auto refuse = [&](int code, int err, const std::string& why) {
    return record_failure(code, err, name + ": " + why);
  };
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    return refuse(db_err_read, err, db_errno_text(err));
  }
  const long long length = st.st_size;
  std::string header(kept_header, '\0');
  int err = read_fully(fd, header.data(), header.size(), 0);
  if (err > 0) return refuse(db_err_read, err, db_errno_text(err));
  const auto* h = reinterpret_cast<const unsigned char*>(header.data());
  // Only the low three bits of the version byte count: 0x03 and 0x83 pass, 0x02 does not. A
  // negative err means the file is shorter than 32 bytes.
  if (err < 0 || (h[0] & 0x07) != 0x03) return refuse(db_err_format, 0, "keine DBASE-III-Datei");
  // Kept in 64 bits, since a 32-bit count times a 16-bit record length can exceed 32 bits.
  const long long count = get_le32(h + 4);
  const long long header_length = get_le16(h + 8);
  const long long record_length = get_le16(h + 10);

  // An append writes its records and the end mark from the end of the last
  // record on: usually over the end mark alone, over whatever another program
  // left behind it otherwise.
  const long long tail_at = header_length + count * record_length;
  std::string tail;
  // With a 97-byte header and 3 records of 20 bytes the records end at 157, so a file of 158 bytes
  // has a tail of 1 byte. Without an end mark the tail stays empty, and cutting the file to its
  // old length is enough to remove an append.
  if (tail_at < length) {
    tail.assign(static_cast<std::size_t>(length - tail_at), '\0');
    err = read_fully(fd, tail.data(), tail.size(), static_cast<off_t>(tail_at));
    if (err != 0)
      return refuse(db_err_read, err > 0 ? err : 0, err > 0 ? db_errno_text(err) : "Datei gek\x81rzt");
  }
  std::string record;
  long long record_at = 0;
  // A recno of 0 or past the count leaves `record` empty, and the undo then skips it.
  if (recno >= 1 && recno <= count) {
    record_at = header_length + (recno - 1) * record_length;
    // The count may promise more than the file holds: a 20-byte record at 157 in a file of 170
    // bytes keeps 13 bytes, and one that starts past the end keeps none.
    const long long kept = std::min(record_length, std::max(0LL, length - record_at));
    record.assign(static_cast<std::size_t>(kept), '\0');
    err = read_fully(fd, record.data(), record.size(), static_cast<off_t>(record_at));
    if (err != 0)
      return refuse(db_err_read, err > 0 ? err : 0, err > 0 ? db_errno_text(err) : "Datei gek\x81rzt");
  }
  undo.name = name;
  undo.length = length;
  undo.header = std::move(header);
  undo.tail_at = tail_at;
  undo.tail = std::move(tail);
  undo.record_at = record_at;
  undo.record = std::move(record);
  return succeed();
}

// The steps form a chain in which the first error skips the rest, so the old header is not written
// over data that could not be put back.
int dbf_undo_change(const dbf_change_undo& undo) {
  if (undo.length < 0) return succeed();
  // Without O_CREAT a file that has gone is an error, not a new file filled with a few old bytes.
  const int fd = ::open(host_path(undo.name).c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    return record_failure(db_err_open, err, undo.name + ": " + db_errno_text(err));
  }
  descriptor_owner closer{fd};
  // Shortening first: every byte written back then lies inside the file and
  // needs no room, even on a full disk. The header goes last, so that its
  // record count never promises a record that is not back yet.
  int err = ::ftruncate(fd, static_cast<off_t>(undo.length)) == 0 ? 0 : errno;
  if (err == 0 && !undo.tail.empty())
    err = write_fully(fd, undo.tail.data(), undo.tail.size(), static_cast<off_t>(undo.tail_at));
  if (err == 0 && !undo.record.empty())
    err = write_fully(fd, undo.record.data(), undo.record.size(), static_cast<off_t>(undo.record_at));
  if (err == 0) err = write_fully(fd, undo.header.data(), undo.header.size(), 0);
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (err != 0) return record_failure(db_err_write, err, undo.name + ": " + db_errno_text(err));
  return succeed();
}

// The tests go from header length to field list to record length to record count, because each
// relies on numbers the one before has confirmed. The file is opened for writing only for the
// repair at the end.
int dbf_check_before_change(const std::string& name, long long& removed) {
  removed = 0;
  const int fd = open_for_reading(name);
  if (fd < 0) return db_err_open;
  descriptor_owner closer{fd};
  auto refuse = [&](const std::string& why) { return record_failure(db_err_format, 0, name + ": " + why); };
  auto failed = [&](int code, int err) { return record_failure(code, err, name + ": " + db_errno_text(err)); };
  struct stat st {};
  if (::fstat(fd, &st) != 0) return failed(db_err_read, errno);
  if (!S_ISREG(st.st_mode)) return refuse("keine gew\x94hnliche Datei");
  const long long length = st.st_size;
  unsigned char head[kept_header];
  int err = read_fully(fd, head, sizeof head, 0);
  if (err > 0) return failed(db_err_read, err);
  if (err < 0 || (head[0] & 0x07) != 0x03) return refuse("keine DBASE-III-Datei");
  const long long count = get_le32(head + 4);
  const long long header_length = get_le16(head + 8);
  const long long record_length = get_le16(head + 10);
  // The least is 65 bytes: 32 of fixed header, one 32-byte descriptor and the 0x0D.
  if (header_length < static_cast<long long>(2 * descriptor_size + 1) || header_length > length)
    return refuse("Kopfl\x84nge " + std::to_string(header_length) + " passt nicht zur Dateigr\x94\xE1" "e " +
                  std::to_string(length));

  std::string descriptors(static_cast<std::size_t>(header_length - kept_header), '\0');
  err = read_fully(fd, descriptors.data(), descriptors.size(), kept_header);
  if (err != 0) return err > 0 ? failed(db_err_read, err) : refuse("Dateikopf unvollst\x84ndig");
  std::size_t at = 0;
  long long fields_length = 1;
  // The sum starts at 1 for the deletion flag and adds byte 16 of each descriptor, the field
  // length: fields of 10, 8 and 1 give 20.
  for (; at + descriptor_size <= descriptors.size() && descriptors[at] != header_end; at += descriptor_size)
    fields_length += static_cast<unsigned char>(descriptors[at + 16]);
  // The loop also stops when no whole descriptor is left, so the 0x0D is tested again here; at ==
  // 0 means a list without fields. Bytes after the 0x0D are accepted.
  if (at >= descriptors.size() || descriptors[at] != header_end || at == 0)
    return refuse("Kopfl\x84nge " + std::to_string(header_length) + " passt nicht zur Feldliste");
  // Equality also makes record_length at least 1, so the division in the record count message
  // below cannot be by zero.
  if (fields_length != record_length)
    return refuse("Satzl\x84nge " + std::to_string(record_length) + " passt nicht zur Feldliste (" +
                  std::to_string(fields_length) + ")");

  const long long records_end = header_length + count * record_length;
  if (records_end > length)
    return refuse("Satzanzahl " + std::to_string(count) + " passt nicht zur Dateigr\x94\xE1" "e " +
                  std::to_string(length) + " (Platz f\x81r " +
                  std::to_string((length - header_length) / record_length) + " Datens\x84tze)");
  if (records_end == length) return succeed();
  // This byte decides: 0x1A ends the check whatever follows it, while an appended record would
  // have its deletion flag here.
  char mark = 0;
  err = read_fully(fd, &mark, 1, static_cast<off_t>(records_end));
  if (err != 0) return err > 0 ? failed(db_err_read, err) : refuse("Datei gek\x81rzt");
  if (mark == file_end) return succeed();
  // More than an append of one record leaves: the count is wrong.
  if (length - records_end > record_length + 1)
    return refuse("Satzanzahl " + std::to_string(count) + " passt nicht zur Dateigr\x94\xE1" "e " +
                  std::to_string(length));
  const int out = ::open(host_path(name).c_str(), O_WRONLY | O_CLOEXEC);
  if (out < 0) return failed(db_err_write, errno);
  descriptor_owner out_closer{out};
  // Cut first, then mark: a stop between the two leaves a file that ends at records_end, which the
  // length test above accepts.
  if (::ftruncate(out, static_cast<off_t>(records_end)) != 0) return failed(db_err_write, errno);
  err = write_fully(out, &file_end, 1, static_cast<off_t>(records_end));
  if (err == 0 && ::fsync(out) != 0) err = errno;
  if (err != 0) return failed(db_err_write, err);
  // Set only once the repair is synced, so a failure reports 0. With records_end 157 and a length
  // of 178, 21 bytes went and the file is now 158 long.
  removed = length - records_end;
  return succeed();
}
