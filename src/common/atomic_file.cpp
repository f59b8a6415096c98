#include "common/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <random>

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
std::atomic<bool> handlers_installed{false};

void remove_registered_and_reraise(int signal_number) {
  for (auto& r : registered)
    if (r.used.load()) ::unlink(r.name);
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

void install_handlers() {
  if (handlers_installed.exchange(true)) return;
  for (int s : {SIGTERM, SIGHUP, SIGINT}) {
    struct sigaction old{};
    sigaction(s, nullptr, &old);
    // A signal the program ignores (SIGHUP under nohup) stays ignored.
    if (old.sa_handler == SIG_IGN) continue;
    struct sigaction action{};
    action.sa_handler = remove_registered_and_reraise;
    sigemptyset(&action.sa_mask);
    sigaction(s, &action, nullptr);
  }
}

std::string directory_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : (slash == 0 ? std::string("/") : path.substr(0, slash));
}

bool sync_directory(const std::string& path) {
  const int fd = ::open(directory_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0 || errno == EINVAL;  // some file systems cannot sync a directory
  ::close(fd);
  return ok;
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

int create_temporary_sibling(const std::string& target, std::string& temporary) {
  const size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  std::random_device random;
  int fd = -1;
  for (int attempt = 0; attempt < 20 && fd < 0; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%06X", random() & 0xFFFFFF);
    temporary = dir + ".voq" + suffix + ".tmp";
    fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) return -1;
  }
  if (fd < 0) return -1;
  remove_on_signal(temporary);
  // Keep the permissions of the file being replaced.
  struct stat st{};
  if (::stat(target.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);
  return fd;
}

bool commit_temporary_file(const std::string& temporary, const std::string& target) {
  bool ok = false;
  const int fd = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    ok = ::fsync(fd) == 0;
    ::close(fd);
  }
  if (ok) ok = ::rename(temporary.c_str(), target.c_str()) == 0;
  if (!ok) {
    discard_temporary_file(temporary);
    return false;
  }
  forget_on_signal(temporary);
  return sync_directory(target);
}

void discard_temporary_file(const std::string& temporary) {
  ::unlink(temporary.c_str());
  forget_on_signal(temporary);
}

bool write_file_atomically(const std::string& name, const std::string& content) {
  const std::string target = host_path(name);
  std::string temp;
  const int fd = create_temporary_sibling(target, temp);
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
  if (!ok) {
    discard_temporary_file(temp);
    return false;
  }
  return commit_temporary_file(temp, target);
}
