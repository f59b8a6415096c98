// Preloaded into TUNDEX and KAVRO by the tests: the writes to files in one
// directory (VOQ_TEST_DIR, an absolute path without links) are counted, and
// at a given byte the disk is "full", the program is stopped, or it is held
// until the test sends it a signal. So the failures and stops happen at
// exactly the byte a test names, on any file system.
//
//   VOQ_TEST_FAIL_AFTER=N    writes beyond byte N fail with ENOSPC (the one
//                            that crosses it is cut short first)
//   VOQ_TEST_STOP_AFTER=N    at byte N: with VOQ_TEST_HOLD_NOTE=FILE that
//                            file is created and the program waits for a
//                            signal; else it sends itself VOQ_TEST_SIGNAL
//   VOQ_TEST_FAIL_RENAME=S   a rename to a name ending in S fails with EIO
//   VOQ_TEST_HOLD_RENAME=S   a rename to a name ending in S waits for a
//                            signal (note file as above), then goes ahead
//   VOQ_TEST_FAIL_FSYNC=1    fsync of a file in the directory fails with EIO
//   VOQ_TEST_COUNT_FILE=F    the bytes written there, into F at the end
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using write_fn = ssize_t (*)(int, const void*, size_t);
using pwrite_fn = ssize_t (*)(int, const void*, size_t, off_t);
using writev_fn = ssize_t (*)(int, const struct iovec*, int);
using fsync_fn = int (*)(int);
using rename_fn = int (*)(const char*, const char*);
using renameat_fn = int (*)(int, const char*, int, const char*);
using renameat2_fn = int (*)(int, const char*, int, const char*, unsigned int);

template <typename F>
F next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

long long number(const char* name) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::atoll(text) : -1;
}

struct settings {
  std::string dir;  // with a trailing '/'
  long long fail_after = -1, stop_after = -1;
  int stop_signal = SIGTERM;
  std::string hold_note, fail_rename, hold_rename, count_file;
  bool fail_fsync = false;
  long long written = 0;
  bool stopped = false;

  settings() {
    if (const char* d = std::getenv("VOQ_TEST_DIR")) dir = std::string(d) + "/";
    fail_after = number("VOQ_TEST_FAIL_AFTER");
    stop_after = number("VOQ_TEST_STOP_AFTER");
    if (const long long s = number("VOQ_TEST_SIGNAL"); s > 0) stop_signal = static_cast<int>(s);
    if (const char* t = std::getenv("VOQ_TEST_HOLD_NOTE")) hold_note = t;
    if (const char* t = std::getenv("VOQ_TEST_FAIL_RENAME")) fail_rename = t;
    if (const char* t = std::getenv("VOQ_TEST_HOLD_RENAME")) hold_rename = t;
    if (const char* t = std::getenv("VOQ_TEST_COUNT_FILE")) count_file = t;
    fail_fsync = number("VOQ_TEST_FAIL_FSYNC") == 1;
  }
};

// Never destroyed: the count is written by a destructor at exit.
settings& config() {
  static settings* s = new settings;
  return *s;
}

bool watched(int fd) {
  const settings& s = config();
  if (s.dir.empty()) return false;
  char link[64], path[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, path, sizeof path - 1);
  if (n <= 0) return false;
  path[n] = '\0';
  return std::strncmp(path, s.dir.c_str(), s.dir.size()) == 0;
}

bool ends_with(const char* name, const std::string& suffix) {
  const std::size_t n = std::strlen(name);
  return !suffix.empty() && n >= suffix.size() && suffix == name + (n - suffix.size());
}

// Tells the test where the program stands, then waits until a stop signal
// is pending (or kills it, when it is not blocked).
void hold() {
  const settings& s = config();
  const int fd = open(s.hold_note.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd >= 0) close(fd);
  for (;;) {
    sigset_t pending;
    sigpending(&pending);
    if (sigismember(&pending, SIGTERM) || sigismember(&pending, SIGHUP) || sigismember(&pending, SIGINT))
      return;
    const timespec pause{0, 1000000};
    nanosleep(&pause, nullptr);
  }
}

// How many of `count` bytes may go to `fd`; -1 with errno when none may.
ssize_t allowed(int fd, size_t count) {
  settings& s = config();
  if (!watched(fd)) return static_cast<ssize_t>(count);
  if (s.stop_after >= 0 && !s.stopped && s.written + static_cast<long long>(count) > s.stop_after) {
    if (s.written >= s.stop_after) {
      s.stopped = true;
      if (!s.hold_note.empty())
        hold();
      else
        kill(getpid(), s.stop_signal);
    } else {
      return static_cast<ssize_t>(s.stop_after - s.written);
    }
  }
  if (s.fail_after >= 0 && s.written + static_cast<long long>(count) > s.fail_after) {
    if (s.written >= s.fail_after) {
      errno = ENOSPC;
      return -1;
    }
    return static_cast<ssize_t>(s.fail_after - s.written);
  }
  return static_cast<ssize_t>(count);
}

ssize_t counted(int fd, ssize_t n) {
  if (n > 0 && watched(fd)) config().written += n;
  return n;
}

int renaming(const char* to) {
  const settings& s = config();
  if (ends_with(to, s.fail_rename)) {
    errno = EIO;
    return -1;
  }
  if (ends_with(to, s.hold_rename)) hold();
  return 0;
}

struct count_at_exit {
  ~count_at_exit() {
    const settings& s = config();
    if (s.count_file.empty()) return;
    if (FILE* f = std::fopen(s.count_file.c_str(), "w")) {
      std::fprintf(f, "%lld\n", s.written);
      std::fclose(f);
    }
  }
} counter;

}  // namespace

extern "C" {

ssize_t write(int fd, const void* data, size_t count) {
  static const auto real = next<write_fn>("write");
  const ssize_t n = allowed(fd, count);
  if (n < 0) return -1;
  return counted(fd, real(fd, data, static_cast<size_t>(n)));
}

ssize_t pwrite(int fd, const void* data, size_t count, off_t offset) {
  static const auto real = next<pwrite_fn>("pwrite");
  const ssize_t n = allowed(fd, count);
  if (n < 0) return -1;
  return counted(fd, real(fd, data, static_cast<size_t>(n), offset));
}

ssize_t pwrite64(int fd, const void* data, size_t count, off_t offset) {
  static const auto real = next<pwrite_fn>("pwrite64");
  const ssize_t n = allowed(fd, count);
  if (n < 0) return -1;
  return counted(fd, real(fd, data, static_cast<size_t>(n), offset));
}

ssize_t writev(int fd, const struct iovec* parts, int count) {
  static const auto real = next<writev_fn>("writev");
  // Rare in these programs: passed on whole when nothing limits it.
  size_t total = 0;
  for (int i = 0; i < count; ++i) total += parts[i].iov_len;
  const ssize_t n = allowed(fd, total);
  if (n < 0) return -1;
  if (static_cast<size_t>(n) < total) {
    errno = ENOSPC;
    return -1;
  }
  return counted(fd, real(fd, parts, count));
}

int fsync(int fd) {
  static const auto real = next<fsync_fn>("fsync");
  if (config().fail_fsync && watched(fd)) {
    errno = EIO;
    return -1;
  }
  return real(fd);
}

int fdatasync(int fd) {
  static const auto real = next<fsync_fn>("fdatasync");
  if (config().fail_fsync && watched(fd)) {
    errno = EIO;
    return -1;
  }
  return real(fd);
}

int rename(const char* from, const char* to) {
  static const auto real = next<rename_fn>("rename");
  if (renaming(to) != 0) return -1;
  return real(from, to);
}

int renameat(int from_dir, const char* from, int to_dir, const char* to) {
  static const auto real = next<renameat_fn>("renameat");
  if (renaming(to) != 0) return -1;
  return real(from_dir, from, to_dir, to);
}

int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned int flags) {
  static const auto real = next<renameat2_fn>("renameat2");
  if (renaming(to) != 0) return -1;
  return real(from_dir, from, to_dir, to, flags);
}

}  // extern "C"
