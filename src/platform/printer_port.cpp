#include "platform/printer_port.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

bool printer_capture = false;
std::string printer_captured[3];
int printer_scripted_status[3] = {printer_not_busy | printer_selected, printer_not_busy | printer_selected,
                                  printer_not_busy | printer_selected};

namespace {

struct Port {
  FILE* stream = nullptr;
  bool spool = false;
  int fd = -1;  // the device, for its status
  bool failed = false;
};
Port ports[3];

bool valid(int port) { return port >= 0 && port < 3; }

bool open_port(int port) {
  Port& p = ports[port];
  if (p.stream) return true;
  p.failed = false;
  std::string target = printer_port_target(port);
  if (!target.empty() && target[0] == '|') {
    p.stream = popen(target.c_str() + 1, "w");
    p.spool = true;
  } else {
    // Never create a file below /dev; elsewhere a file is a printer too.
    int flags = O_WRONLY | O_APPEND | O_CLOEXEC;
    if (target.rfind("/dev/", 0) != 0) flags |= O_CREAT;
    p.fd = ::open(target.c_str(), flags, 0644);
    if (p.fd >= 0) p.stream = fdopen(p.fd, "a");
    p.spool = false;
  }
  if (!p.stream) p.failed = true;
  return p.stream != nullptr;
}

// The port's status register as the BIOS presents it: busy and error are
// inverted on the wire.
int device_status(const Port& p) {
  int raw = 0;
  if (p.fd >= 0 && ioctl(p.fd, LPGETSTATUS, &raw) == 0) return (raw & 0xF8) ^ 0x48;
  return printer_not_busy | printer_selected;  // a file or a spool is always ready
}

}  // namespace

std::string printer_port_target(int port) {
  if (!valid(port)) return {};
  const std::string var = "VOQ_LPT" + std::to_string(port + 1);
  if (const char* v = std::getenv(var.c_str()); v && *v) return v;
  return "/dev/lp" + std::to_string(port);
}

int printer_port_status(int port) {
  if (!valid(port)) return printer_io_error | printer_timeout;
  if (printer_capture) return printer_scripted_status[port];
  if (!open_port(port)) return printer_io_error | printer_timeout;
  if (ports[port].failed) return printer_io_error;
  return ports[port].spool ? (printer_not_busy | printer_selected) : device_status(ports[port]);
}

int printer_port_write(int port, uint8_t byte) {
  if (!valid(port)) return printer_io_error | printer_timeout;
  if (printer_capture) {
    printer_captured[port] += static_cast<char>(byte);
    return printer_scripted_status[port];
  }
  if (!open_port(port)) return printer_io_error | printer_timeout;
  Port& p = ports[port];
  if (std::fputc(byte, p.stream) == EOF) {
    p.failed = true;
    return printer_io_error;
  }
  return printer_not_busy | printer_selected;
}

void printer_port_close_all() {
  for (Port& p : ports) {
    if (!p.stream) continue;
    if (p.spool) pclose(p.stream);
    else std::fclose(p.stream);
    p = Port{};
  }
}
