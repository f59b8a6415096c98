// The parallel ports LPT1..LPT3. Each port is a device file or a spool
// command taken from the environment (VOQ_LPT1.. ; a value starting with
// "|" is a command that gets the bytes on its standard input; default
// /dev/lp0..). Status bytes are those of the BIOS printer service.
#pragma once

#include <cstdint>
#include <string>

constexpr int printer_not_busy = 0x80;
constexpr int printer_acknowledge = 0x40;
constexpr int printer_out_of_paper = 0x20;
constexpr int printer_selected = 0x10;
constexpr int printer_io_error = 0x08;
constexpr int printer_timeout = 0x01;

// port 0 = LPT1. Returns the status after the byte was sent.
int printer_port_write(int port, uint8_t byte);
int printer_port_status(int port);
// Ends the current job on every port (closes the spool command or device).
void printer_port_close_all();
// Where a port's bytes go, as configured.
std::string printer_port_target(int port);

// Tests capture the bytes instead and script the status.
extern bool printer_capture;
extern std::string printer_captured[3];
extern int printer_scripted_status[3];
