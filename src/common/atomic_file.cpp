#include "common/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <random>
#include <string_view>
#include <set>

#include "common/host_path.h"

namespace {

// The names the signal handler removes: fixed storage, so that the handler
// touches nothing but these bytes and unlink.
constexpr std::size_t max_registered = 8;
constexpr std::size_t max_name = 4096;
struct Registered {
  std::atomic<bool> used{false};
  char name[max_name] = {};
};
std::array<Registered, max_registered> registered;

constexpr int stop_signals[] = {SIGTERM, SIGHUP, SIGINT};
// What was installed before ours (the terminal's restore, say): it runs
// after the files are gone.
struct sigaction previous_actions[3];

int stop_signal_index(int signal_number) {
  for (int i = 0; i < 3; ++i)
    if (stop_signals[i] == signal_number) return i;
  return -1;
}

void remove_registered_and_reraise(int signal_number, siginfo_t* info, void* context) {
  for (auto& r : registered)
    if (r.used.load()) ::unlink(r.name);
  const int i = stop_signal_index(signal_number);
  if (i >= 0) {
    const struct sigaction& before = previous_actions[i];
    if ((before.sa_flags & SA_SIGINFO) != 0 && before.sa_sigaction != nullptr) {
      sigaction(signal_number, &before, nullptr);
      before.sa_sigaction(signal_number, info, context);
      return;
    }
    if ((before.sa_flags & SA_SIGINFO) == 0 && before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN) {
      sigaction(signal_number, &before, nullptr);
      before.sa_handler(signal_number);
      return;
    }
  }
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

bool is_ours(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) != 0 && action.sa_sigaction == remove_registered_and_reraise;
}

// Checked at every registration, as a handler installed later (or a reset
// to the default) would otherwise take the cleanup away.
void install_handlers() {
  for (int i = 0; i < 3; ++i) {
    struct sigaction current{};
    sigaction(stop_signals[i], nullptr, &current);
    // A signal the program ignores (SIGHUP under nohup) stays ignored.
    if (is_ours(current) || ((current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_IGN)) continue;
    previous_actions[i] = current;
    struct sigaction action{};
    action.sa_sigaction = remove_registered_and_reraise;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (int s : stop_signals) sigaddset(&action.sa_mask, s);
    sigaction(stop_signals[i], &action, nullptr);
  }
}

std::string directory_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".")
                                    : (slash == 0 ? std::string("/") : path.substr(0, slash));
}

// The file a replace goes to: a symbolic link is followed to the file it
// names (which need not exist yet), so that the link stays a link.
std::string replacement_target(const std::string& target) {
  std::string path = target;
  for (int depth = 0; depth < 40; ++depth) {
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= link.size()) return path;
    link.resize(static_cast<std::size_t>(n));
    if (link[0] == '/' || path.find('/') == std::string::npos)
      path = link;
    else
      path = directory_of(path) + "/" + link;
  }
  return path;
}

bool sync_directory(const std::string& path) {
  const int fd = ::open(directory_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0 || errno == EINVAL;  // some file systems cannot sync a directory
  const int saved = errno;
  ::close(fd);
  errno = saved;
  return ok;
}

// A temporary file's name: ".voq", the id of the process writing it, a dot,
// four hex digits, ".tmp".
constexpr const char temporary_prefix[] = ".voq";
constexpr const char temporary_suffix[] = ".tmp";

// The process id in the name of one of our temporary files, or 0.
long writer_of(const char* name) {
  const std::string_view n(name);
  if (!n.starts_with(temporary_prefix) || !n.ends_with(temporary_suffix)) return 0;
  std::string_view middle = n.substr(sizeof temporary_prefix - 1);
  middle.remove_suffix(sizeof temporary_suffix - 1);
  const std::size_t dot = middle.find('.');
  if (dot == 0 || dot == std::string_view::npos || middle.size() - dot - 1 != 4) return 0;
  long pid = 0;
  for (char c : middle.substr(0, dot)) {
    if (c < '0' || c > '9' || pid > 99999999) return 0;
    pid = pid * 10 + (c - '0');
  }
  for (char c : middle.substr(dot + 1))
    if (!std::isxdigit(static_cast<unsigned char>(c))) return 0;
  return pid;
}

// Temporary files of ours whose process is gone (killed where no handler
// runs) are removed once per directory and run, before the first new one.
void remove_stale_temporaries(const std::string& dir) {
  static std::set<std::string> cleaned;
  if (!cleaned.insert(dir).second) return;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return;
  while (const dirent* e = ::readdir(d)) {
    const long pid = writer_of(e->d_name);
    if (pid <= 0 || pid == ::getpid()) continue;
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    ::unlinkat(::dirfd(d), e->d_name, 0);
  }
  ::closedir(d);
}

}  // namespace

bool remove_on_signal(const std::string& host_name) {
  if (host_name.empty() || host_name.size() >= max_name) return false;
  install_handlers();
  for (auto& r : registered) {
    if (r.used.load()) continue;
    std::memcpy(r.name, host_name.c_str(), host_name.size() + 1);
    r.used.store(true);
    return true;
  }
  return false;
}

void forget_on_signal(const std::string& host_name) {
  for (auto& r : registered)
    if (r.used.load() && host_name == r.name) r.used.store(false);
}

stop_signals_held::stop_signals_held() {
  sigset_t stops;
  sigemptyset(&stops);
  for (int s : stop_signals) sigaddset(&stops, s);
  sigprocmask(SIG_BLOCK, &stops, &before_);
}

stop_signals_held::~stop_signals_held() { sigprocmask(SIG_SETMASK, &before_, nullptr); }

void fail_writes_instead_of_stopping() {
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
}

bool is_device_or_fifo(const std::string& target) {
  struct stat st{};
  return ::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

bool fifo_read_soon_enough(const std::string& target) {
  struct stat st{};
  if (::stat(target.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode)) return true;
  // Opening without blocking fails with ENXIO while nobody reads.
  for (int attempt = 0; attempt < 20; ++attempt) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      ::close(fd);
      return true;
    }
    if (errno != ENXIO) return true;  // the real open reports it
    ::usleep(100 * 1000);
  }
  errno = ENXIO;
  return false;
}

int create_temporary_sibling(const std::string& target, std::string& temporary) {
  const std::string file = replacement_target(target);
  const size_t slash = file.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
  remove_stale_temporaries(dir);
  std::random_device random;
  int fd = -1;
  // The clean-up is in place before the file exists: a stop signal waits
  // until the name is registered.
  install_handlers();
  {
    const stop_signals_held held;
    for (int attempt = 0; attempt < 20 && fd < 0; ++attempt) {
      char middle[32];
      std::snprintf(middle, sizeof middle, "%ld.%04X", static_cast<long>(::getpid()), random() & 0xFFFF);
      temporary = dir + temporary_prefix + middle + temporary_suffix;
      // Private until it has the permissions it will keep.
      fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (fd < 0 && errno != EEXIST) return -1;
    }
    if (fd < 0) return -1;
    remove_on_signal(temporary);
  }
  // The permissions of the file being replaced, or those of any new file.
  struct stat st{};
  if (::stat(file.c_str(), &st) == 0) {
    ::fchmod(fd, st.st_mode & 07777);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }
  return fd;
}

bool commit_temporary_file(const std::string& temporary, const std::string& target) {
  const std::string file = replacement_target(target);
  bool ok = false;
  const int fd = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    ok = ::fsync(fd) == 0;
    const int saved = errno;
    ::close(fd);
    errno = saved;
  }
  // A device or a FIFO is never replaced by a plain file.
  if (ok && is_device_or_fifo(file)) {
    errno = EEXIST;
    ok = false;
  }
  if (ok) ok = ::rename(temporary.c_str(), file.c_str()) == 0;
  if (!ok) {
    const int saved = errno;
    discard_temporary_file(temporary);
    errno = saved;
    return false;
  }
  forget_on_signal(temporary);
  return sync_directory(file);
}

void discard_temporary_file(const std::string& temporary) {
  const int saved = errno;
  ::unlink(temporary.c_str());
  forget_on_signal(temporary);
  errno = saved;
}

bool write_file_atomically(const std::string& name, const std::string& content) {
  const std::string target = host_path(name);
  std::string temp;
  // There is nothing to keep on a device or in a FIFO: written as it is.
  const bool direct = is_device_or_fifo(target);
  const int fd =
      direct ? ::open(target.c_str(), O_WRONLY | O_CLOEXEC) : create_temporary_sibling(target, temp);
  if (fd < 0) return false;
  size_t done = 0;
  bool ok = true;
  while (done < content.size()) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0) ok = false;
  if (direct) return ok;
  if (!ok) {
    discard_temporary_file(temp);
    return false;
  }
  return commit_temporary_file(temp, target);
}
