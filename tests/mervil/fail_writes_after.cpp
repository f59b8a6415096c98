// Preloaded into a dynamically linked MERVIL by the tests: the writes to
// files (pwrite) go through until FAIL_WRITES_AFTER bytes are written in
// all. The write that reaches past that is cut there; the next one fails
// with ENOSPC. From then on the disk is full: a write that would make a
// file longer fails, one inside the file goes through (as taking a change
// back does).
#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

using pwrite_function = ssize_t (*)(int, const void*, size_t, off_t);

long long remaining = -1;  // -1: not read yet
bool disk_full = false;

ssize_t limited(pwrite_function real, int fd, const void* data, size_t count, off_t offset) {
  if (remaining < 0) {
    const char* text = std::getenv("FAIL_WRITES_AFTER");
    remaining = text ? std::strtoll(text, nullptr, 10) : (1LL << 62);
  }
  if (disk_full) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || offset + static_cast<off_t>(count) > st.st_size) {
      errno = ENOSPC;
      return -1;
    }
    return real(fd, data, count, offset);
  }
  if (remaining == 0) {
    disk_full = true;
    errno = ENOSPC;
    return -1;
  }
  if (static_cast<long long>(count) > remaining) count = static_cast<size_t>(remaining);
  const ssize_t n = real(fd, data, count, offset);
  if (n > 0) remaining -= n;
  return n;
}

}  // namespace

extern "C" ssize_t pwrite(int fd, const void* data, size_t count, off_t offset) {
  static const auto real = reinterpret_cast<pwrite_function>(dlsym(RTLD_NEXT, "pwrite"));
  return limited(real, fd, data, count, offset);
}

extern "C" ssize_t pwrite64(int fd, const void* data, size_t count, off_t offset) {
  static const auto real = reinterpret_cast<pwrite_function>(dlsym(RTLD_NEXT, "pwrite64"));
  return limited(real, fd, data, count, offset);
}
