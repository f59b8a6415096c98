// What the dBASE layer keeps between calls: the status of the last
// operation and the count of open files. The files themselves are kept by
// dbf_file.cpp and ndx_file.cpp; db_init and db_exit (dbase_session.cpp)
// close them, so nothing here calls back into those files.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "common/host_path.h"
#include "dbase/dbase.h"
#include "dbase/dbase_internal.h"

DbaseState dbase_state;

namespace {

int& max_open_files = dbase_state.max_open_files;
int& open_files = dbase_state.open_files;

}  // namespace

namespace dbase_internal {

int record_failure(int code, int error_number, const std::string& detail) {
  db_status = code;
  db_errno = error_number;
  db_error_detail = detail;
  return code;
}

int open_for_reading(const std::string& name) {
  const int fd = ::open(host_path(name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    record_failure(db_err_open, err, name + ": " + db_errno_text(err));
  }
  return fd;
}

descriptor_owner::~descriptor_owner() {
  if (fd >= 0) ::close(fd);
}

int bad_handle_failure() { return record_failure(db_err_handle, 0, "ung\x81ltige Dateinummer"); }

int write_fully(int fd, const void* data, std::size_t count, off_t offset) {
  const char* p = static_cast<const char*>(data);
  while (count > 0) {
    ssize_t n = ::pwrite(fd, p, count, offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // A write that takes nothing would loop for ever; the device is full.
    if (n == 0) return ENOSPC;
    p += n;
    count -= static_cast<std::size_t>(n);
    offset += n;
  }
  return 0;
}

int read_fully(int fd, void* data, std::size_t count, off_t offset) {
  char* p = static_cast<char*>(data);
  while (count > 0) {
    ssize_t n = ::pread(fd, p, count, offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return -1;
    p += n;
    count -= static_cast<std::size_t>(n);
    offset += n;
  }
  return 0;
}

bool file_slot_free() { return open_files < max_open_files; }

bool take_file_slot() {
  if (open_files >= max_open_files) return false;
  ++open_files;
  return true;
}

void give_file_slot() {
  if (open_files > 0) --open_files;
}

void limit_file_slots(int max_files) {
  max_open_files = max_files > 0 ? max_files : 1;
  open_files = 0;
}

void clear_file_slots() { open_files = 0; }

}  // namespace dbase_internal

void reset_dbase_state() { dbase_state = {}; }

std::string db_errno_text(int error_number) {
  switch (error_number) {
    case 0: return "";
    case ENOSPC: return "Datentr\x84ger voll";
    case EDQUOT: return "Speicherkontingent ersch\x94pft";
    case EROFS: return "Datentr\x84ger ist schreibgesch\x81tzt";
    case EACCES:
    case EPERM: return "Zugriff verweigert";
    case ENOENT: return "Verzeichnis nicht gefunden";
    case ENOTDIR: return "Pfad ist kein Verzeichnis";
    case EISDIR: return "Name ist ein Verzeichnis";
    case EIO: return "Ein-/Ausgabefehler";
    case EFBIG: return "Datei zu gro\xE1";
    case EMFILE:
    case ENFILE: return "zu viele offene Dateien";
    case ENAMETOOLONG: return "Dateiname zu lang";
    case ETXTBSY:
    case EBUSY: return "Datei ist in Benutzung";
    // A device or a FIFO is never replaced by a plain file (the rename says EEXIST).
    case EEXIST: return "Datei ist ein Ger\x84t oder eine FIFO und wird nicht ersetzt";
    case ESPIPE: return "Datei ist ein Ger\x84t oder eine FIFO, in der nicht positioniert werden kann";
    case ENXIO: return "Ger\x84t nicht bereit oder FIFO ohne lesendes Programm";
    case EPIPE: return "Empf\x84nger hat die Verbindung geschlossen";
    case EINVAL: return "Vorgang f\x81r diese Datei nicht m\x94glich";
    case ELOOP: return "zu viele symbolische Verweise";
    case ETIMEDOUT: return "Zeit\x81" "berschreitung";
    case ENOMEM: return "nicht genug Speicher";
    default: return "Systemfehler " + std::to_string(error_number);
  }
}
