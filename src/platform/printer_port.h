// The parallel ports LPT1..LPT3. Each port is a device file, a plain file or
// a spool command taken from the environment (VOQ_LPT1.. ; a value starting
// with "|" is a command that gets the bytes on its standard input, one
// starting with "text|" a command for plain text, "pdf|" a command for a PDF
// document and "pdf:" a PDF file; default /dev/lp0..; a command's standard
// error is kept, the last 4 KiB, to tell why a job failed). Status bytes are
// those of the BIOS printer service.
//
// A port stays open from its first byte (or, for a device or a file, its
// first status read) until printer_port_end_job: one job. A file is appended
// to, job after job, as a printer takes them.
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
// A device's status from the driver (LPGETSTATUS); a file, a spool command
// and a device without a status line are always ready.
int printer_port_status(int port);
// Pushes what was written so far on to the port. 0, or -1 when some byte of
// this job did not reach it (disk full, device gone, spool command ended).
int printer_port_flush(int port);
// Ends the job on the port: flushes, closes, and for a spool command waits
// for it. 0 when every byte of the job reached the port and a spool command
// ended with exit status 0; -1 otherwise. A port without a job gives 0.
int printer_port_end_job(int port);
// The BIOS status byte for the status register that the Linux printer
// driver reports (LPGETSTATUS).
int bios_printer_status(int lp_status);
// Why the port's last job failed, as far as a spool command tells: the first
// lines of what it wrote to its standard error (UTF-8 as it came), else what
// became of it (not started, killed, its exit status). Empty after a job that
// went through, for a device or a file, and once the next job has begun.
std::string printer_port_error_text(int port);
// Ends the current job on every port.
void printer_port_close_all();
// Where a port's bytes go, as configured.
std::string printer_port_target(int port);
// The environment variable that configures a port ("VOQ_LPT1"), and whether
// it is set (not empty); unset, the port is the default device.
std::string printer_port_variable(int port);
bool printer_port_configured(int port);

// What a port's target is. A text spool command takes the job as readable
// UTF-8 text rather than printer bytes, a PDF spool command the job rendered
// as a PDF document; this layer sends what it gets, the sender does the
// converting. A PDF file is no port this layer writes: the sender replaces
// the file whole (printer_pdf_file_name), and the port only says it is ready.
enum class printer_port_kind { device, file, spool, text_spool, pdf_spool, pdf_file };
printer_port_kind printer_port_kind_of(int port);
printer_port_kind printer_target_kind(const std::string& target);
// The file a "pdf:" target names; empty for every other kind of target.
std::string printer_pdf_file_name(const std::string& target);

// Tests capture the bytes instead and script the status.
extern bool printer_capture;
extern std::string printer_captured[3];
extern int printer_scripted_status[3];
