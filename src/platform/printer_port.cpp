#include "platform/printer_port.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

extern char** environ;

bool printer_capture = false;
std::string printer_captured[3];
int printer_scripted_status[3] = {printer_not_busy | printer_selected, printer_not_busy | printer_selected,
                                  printer_not_busy | printer_selected};

namespace {

constexpr int ready = printer_not_busy | printer_selected;
constexpr int absent = printer_io_error | printer_timeout;

// What a spool command may say about a job; more is cut from the front.
constexpr std::size_t error_text_kept = 4096;

// Reads a spool command's standard error while it runs, so that a command
// that says much never blocks on it while we block on its input.
class ErrorReader {
 public:
  explicit ErrorReader(int fd) : fd_(fd) {
    if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) wake_[0] = wake_[1] = -1;
    thread_ = std::thread([this] { run(); });
  }
  ErrorReader(const ErrorReader&) = delete;
  ErrorReader& operator=(const ErrorReader&) = delete;
  ~ErrorReader() { finish(); }

  // Called once the command has ended: takes what is left in the pipe and
  // stops, even when a program the command started still holds the pipe.
  std::string finish() {
    if (thread_.joinable()) {
      if (wake_[1] >= 0) while (::write(wake_[1], "x", 1) < 0 && errno == EINTR) {}
      thread_.join();
      for (int fd : {fd_, wake_[0], wake_[1]})
        if (fd >= 0) ::close(fd);
    }
    return text_;
  }

 private:
  // >0 bytes taken, 0 at the end, <0 nothing there (or an error).
  ssize_t take() {
    char buf[1024];
    const ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n > 0) {
      text_.append(buf, static_cast<std::size_t>(n));
      if (text_.size() > error_text_kept) text_.erase(0, text_.size() - error_text_kept);
    }
    return n;
  }

  void run() {
    for (;;) {
      pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
      if (poll(fds, wake_[0] >= 0 ? 2 : 1, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[0].revents != 0) {
        const ssize_t n = take();
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return;
        continue;
      }
      if (fds[1].revents != 0) {
        while (take() > 0) {}
        return;
      }
    }
  }

  int fd_;
  int wake_[2];
  std::string text_;
  std::thread thread_;
};

struct Port {
  FILE* stream = nullptr;
  bool spool = false;
  pid_t pid = -1;   // the spool command
  int fd = -1;      // the device or file, for its status
  bool failed = false;  // some byte of this job did not get through
  std::string command;
  std::unique_ptr<ErrorReader> errors;  // the spool command's standard error
};
Port ports[3];
// Why each port's last job failed; it outlives the job for the caller to ask.
std::string error_texts[3];

// A spool command that ends early must not take the program with it:
// SIGPIPE is ignored while one runs, and the write reports EPIPE instead.
int spools_open = 0;
struct sigaction saved_sigpipe;

bool valid(int port) { return port >= 0 && port < 3; }

constexpr const char text_prefix[] = "text|";
constexpr const char pdf_spool_prefix[] = "pdf|";
constexpr const char pdf_file_prefix[] = "pdf:";

bool is_spool(const std::string& target) {
  const printer_port_kind kind = printer_target_kind(target);
  return kind == printer_port_kind::spool || kind == printer_port_kind::text_spool ||
         kind == printer_port_kind::pdf_spool;
}

std::string spool_command(const std::string& target) {
  switch (printer_target_kind(target)) {
    case printer_port_kind::text_spool: return target.substr(sizeof text_prefix - 1);
    case printer_port_kind::pdf_spool: return target.substr(sizeof pdf_spool_prefix - 1);
    default: return target.substr(1);
  }
}

// The command runs under sh with the bytes on its standard input; its
// output goes to /dev/null, since the screen is ours, and its standard
// error is kept to tell why a job failed.
bool start_spool(Port& p, const std::string& command, std::string& why) {
  int fds[2], err[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    why = std::strerror(errno);
    return false;
  }
  if (pipe2(err, O_CLOEXEC) != 0) {
    why = std::strerror(errno);
    ::close(fds[0]);
    ::close(fds[1]);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
  const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, "/bin/sh", &actions, &attr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  ::close(fds[0]);
  ::close(err[1]);
  if (rc != 0) {
    why = std::strerror(rc);
    ::close(fds[1]);
    ::close(err[0]);
    return false;
  }
  fcntl(err[0], F_SETFL, fcntl(err[0], F_GETFL) | O_NONBLOCK);
  p.errors = std::make_unique<ErrorReader>(err[0]);
  p.command = command;
  if (spools_open++ == 0) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &saved_sigpipe);
  }
  p.pid = pid;
  p.spool = true;
  p.stream = fdopen(fds[1], "w");
  if (!p.stream) ::close(fds[1]);
  return true;
}

// The status line's sense does not matter for a file, so nothing is opened
// for it until the first byte; a spool command starts with the first byte too.
bool open_port(int port) {
  Port& p = ports[port];
  if (p.stream) return true;
  std::string target = printer_port_target(port);
  error_texts[port].clear();
  if (printer_target_kind(target) == printer_port_kind::pdf_file) {
    // The sender writes the file; bytes that come here have no place to go.
    p.failed = true;
    error_texts[port] = target + ": nur f\xc3\xbcr das PDF des virtuellen Druckers";
    return false;
  }
  if (is_spool(target)) {
    const std::string command = spool_command(target);
    std::string why;
    if (!start_spool(p, command, why)) {
      p.failed = true;
      error_texts[port] = command + ": nicht gestartet: " + why;
    } else if (!p.stream) {
      p.failed = true;
    }
  } else {
    // Never create a file below /dev; elsewhere a file is a printer too.
    int flags = O_WRONLY | O_APPEND | O_CLOEXEC;
    if (target.rfind("/dev/", 0) != 0) flags |= O_CREAT;
    p.fd = ::open(target.c_str(), flags, 0644);
    if (p.fd >= 0) {
      p.stream = fdopen(p.fd, "a");
      if (!p.stream) {
        ::close(p.fd);
        p.fd = -1;
      }
    }
    p.spool = false;
    if (!p.stream) p.failed = true;
  }
  return p.stream != nullptr;
}

// The first lines of what the command said; without a word, what became of it.
std::string failure_text(const Port& p, const std::string& said, bool waited, int status) {
  std::string text;
  std::size_t start = 0;
  for (int lines = 0; lines < 3 && start < said.size();) {
    std::size_t end = said.find('\n', start);
    if (end == std::string::npos) end = said.size();
    std::string line = said.substr(start, end - start);
    start = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.empty()) continue;
    if (!text.empty()) text += '\n';
    text += line;
    ++lines;
  }
  if (!text.empty()) return text;
  if (!waited) return p.command + ": nicht gewartet";
  if (WIFSIGNALED(status)) return p.command + ": abgebrochen durch Signal " + std::to_string(WTERMSIG(status));
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
    return p.command + ": beendet mit Status " + std::to_string(WEXITSTATUS(status));
  return p.command + ": hat nicht alle Bytes angenommen";
}

int device_status(const Port& p) {
  int raw = 0;
  if (p.fd >= 0 && ioctl(p.fd, LPGETSTATUS, &raw) == 0) return bios_printer_status(raw);
  // A plain file or a device without a status line (/dev/null) is ready;
  // a printer that stopped answering is not.
  if (p.fd >= 0 && errno != ENOTTY && errno != EINVAL) return absent;
  return ready;
}

}  // namespace

// The driver hands over the register as the port reads it: bit 7 set for
// "not busy" (the busy line is inverted on the way in), bits 3 and 6 set
// while the error and acknowledge lines are idle (they are active low). The
// BIOS flips those two, so that bit 3 means "I/O error"; the low bits are
// not status.
int bios_printer_status(int lp_status) { return (lp_status & 0xF8) ^ 0x48; }

std::string printer_port_variable(int port) { return "VOQ_LPT" + std::to_string(port + 1); }

bool printer_port_configured(int port) {
  const char* v = valid(port) ? std::getenv(printer_port_variable(port).c_str()) : nullptr;
  return v && *v;
}

std::string printer_port_target(int port) {
  if (!valid(port)) return {};
  if (printer_port_configured(port)) return std::getenv(printer_port_variable(port).c_str());
  return "/dev/lp" + std::to_string(port);
}

printer_port_kind printer_target_kind(const std::string& target) {
  if (target.rfind(text_prefix, 0) == 0) return printer_port_kind::text_spool;
  if (target.rfind(pdf_spool_prefix, 0) == 0) return printer_port_kind::pdf_spool;
  if (target.rfind(pdf_file_prefix, 0) == 0) return printer_port_kind::pdf_file;
  if (!target.empty() && target[0] == '|') return printer_port_kind::spool;
  if (target.rfind("/dev/", 0) == 0) return printer_port_kind::device;
  return printer_port_kind::file;
}

printer_port_kind printer_port_kind_of(int port) { return printer_target_kind(printer_port_target(port)); }

std::string printer_pdf_file_name(const std::string& target) {
  if (printer_target_kind(target) != printer_port_kind::pdf_file) return {};
  return target.substr(sizeof pdf_file_prefix - 1);
}

int printer_port_status(int port) {
  if (!valid(port)) return absent;
  if (printer_capture) return printer_scripted_status[port];
  Port& p = ports[port];
  const std::string target = printer_port_target(port);
  if (!p.stream && (is_spool(target) || printer_target_kind(target) == printer_port_kind::pdf_file)) return ready;
  if (!open_port(port)) return absent;
  if (p.failed) return printer_io_error;
  return p.spool ? ready : device_status(p);
}

int printer_port_write(int port, uint8_t byte) {
  if (!valid(port)) return absent;
  if (printer_capture) {
    printer_captured[port] += static_cast<char>(byte);
    return printer_scripted_status[port];
  }
  if (!open_port(port)) return absent;
  Port& p = ports[port];
  if (std::fputc(byte, p.stream) == EOF) {
    p.failed = true;
    return printer_io_error;
  }
  return ready;
}

int printer_port_flush(int port) {
  if (!valid(port)) return -1;
  if (printer_capture) return 0;
  Port& p = ports[port];
  if (p.stream && std::fflush(p.stream) != 0) p.failed = true;
  return p.failed ? -1 : 0;
}

int printer_port_end_job(int port) {
  if (!valid(port)) return -1;
  if (printer_capture) return 0;
  Port& p = ports[port];
  bool ok = !p.failed;
  if (p.stream && std::fclose(p.stream) != 0) ok = false;
  else if (!p.stream && p.fd >= 0) ::close(p.fd);
  if (p.spool && p.pid > 0) {
    int status = 0;
    pid_t r;
    do r = waitpid(p.pid, &status, 0);
    while (r < 0 && errno == EINTR);
    const bool waited = r == p.pid;
    if (!waited || !WIFEXITED(status) || WEXITSTATUS(status) != 0) ok = false;
    const std::string said = p.errors ? p.errors->finish() : std::string();
    error_texts[port] = ok ? std::string() : failure_text(p, said, waited, status);
  }
  if (p.spool && --spools_open == 0) sigaction(SIGPIPE, &saved_sigpipe, nullptr);
  p = Port{};
  return ok ? 0 : -1;
}

std::string printer_port_error_text(int port) { return valid(port) ? error_texts[port] : std::string(); }

void printer_port_close_all() {
  for (int port = 0; port < 3; ++port) printer_port_end_job(port);
}
