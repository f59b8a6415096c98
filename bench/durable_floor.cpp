// The file work a converter cannot avoid, as the floor the benchmarks
// measure it against: every byte the program reads, read in the pieces it
// reads in, and every byte it writes (files of its outputs' sizes), written
// in large pieces and put in place the way it puts them (a temporary file
// beside the target, fsync, rename, fsync of the folder), with nothing
// converted. One mode per program:
//
//   durable_floor tundex <mask> <database> <record length> <data file> <size> [<index file> <size>]
//   durable_floor mervil <configuration> <booking file> <batch file> <size>
//
// Exits with 1 when a file cannot be read or written.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "dbase/dbf_file.h"

namespace {

// The pieces the programs read in: small text files (mask, configuration)
// through stdio's buffer, a VOQ database in whole records of up to 64 KB
// after its two-byte record count, a booking file in 64 KB. The outputs are
// written from the start in pieces of dbf_append_piece, the steps of the
// dBASE layer, each beginning where a piece of the file does: the least
// the system makes of writing a file that size.
constexpr std::size_t text_piece = 4096;
constexpr std::size_t database_piece = 64 * 1024;
constexpr std::size_t booking_piece = 64 * 1024;

std::vector<char> buffer;

bool fail(const std::string& name) {
  std::fprintf(stderr, "durable_floor: %s: %s\n", name.c_str(), std::strerror(errno));
  return false;
}

// The whole file, `first` bytes first (when not 0), then in pieces of `piece`.
bool read_through(const std::string& name, std::size_t first, std::size_t piece) {
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(name);
  if (buffer.size() < piece) buffer.resize(piece);
  std::size_t want = first > 0 ? first : piece;
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return fail(name);
    }
    if (n == 0) break;
    want = piece;
  }
  ::close(fd);
  return true;
}

// `size` bytes into a temporary file beside `name`, in pieces of
// dbf_append_piece, then put in place as the programs do.
bool write_durably(const std::string& name, unsigned long long size) {
  std::string temporary;
  const int fd = create_temporary_sibling(name, temporary);
  if (fd < 0) return fail(name);
  if (buffer.size() < dbf_append_piece) buffer.resize(dbf_append_piece);
  while (size > 0) {
    const std::size_t n = size < dbf_append_piece ? static_cast<std::size_t>(size) : dbf_append_piece;
    const ssize_t written = ::write(fd, buffer.data(), n);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      ::close(fd);
      discard_temporary_file(temporary);
      return fail(name);
    }
    size -= static_cast<std::size_t>(written);
  }
  ::close(fd);
  return commit_temporary_file(temporary, name) || fail(name);
}

unsigned long long number(const char* text) { return std::strtoull(text, nullptr, 10); }

int usage() {
  std::fprintf(
      stderr,
      "Aufruf: durable_floor tundex <Maske> <Datenbank> <Satzl\xC3\xA4nge> <Datendatei> <Gr\xC3\xB6\xC3\x9F"
      "e> [<Indexdatei> <Gr\xC3\xB6\xC3\x9F"
      "e>]\n"
      "        durable_floor mervil <Konfiguration> <Buchungsdatei> <Stapeldatei> <Gr\xC3\xB6\xC3\x9F"
      "e>\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> a(argv + 1, argv + argc);
  bool ok = false;
  if (a.size() >= 6 && a[0] == "tundex" && (a.size() == 6 || a.size() == 8)) {
    const std::size_t record_length = number(a[3].c_str());
    if (record_length == 0) return usage();
    const std::size_t records = record_length >= database_piece ? 1 : database_piece / record_length;
    ok = read_through(a[1], 0, text_piece) && read_through(a[2], 2, records * record_length) &&
         write_durably(a[4], number(a[5].c_str())) &&
         (a.size() == 6 || write_durably(a[6], number(a[7].c_str())));
  } else if (a.size() == 5 && a[0] == "mervil") {
    ok = read_through(a[1], 0, text_piece) && read_through(a[2], 0, booking_piece) &&
         write_durably(a[3], number(a[4].c_str()));
  } else {
    return usage();
  }
  return ok ? 0 : 1;
}
