// The virtual printer: a print job turned into PDF pages as the installed
// printer would have printed it, for a PDF file or a spool command that
// takes PDF (any printer CUPS drives), where no printer of the driver's own
// language is at hand.
#pragma once

#include <string>

#include "paper/charsets.h"
#include "printing/printing_state.h"

// The byte to send for a CP437 character under convert_chars (0 to 4). In
// mode 3 a sharp s gives 's', and the sender adds the second 's'.
int convert_char(int c);

// The bytes a printer gets for one character of a print file, appended to
// `out`: the character as convert_char makes it, then the second 's' of a
// sharp s in mode 3 and the carriage return after a line feed.
void append_printer_bytes(std::string& out, unsigned char c);

// A whole print job as print_file sends it: the reset (ESC @) before and
// after when `reset` is set, every character through append_printer_bytes,
// a form feed at the end when `form_feed` is set.
std::string printer_job(const std::string& print_file_content, bool form_feed, bool reset);

// The character set the printer reads the job's bytes in, by its language
// and the driver's conversion mode: code page 437 for mode 0 (Roman-8 on a
// PCL printer), the 7-bit German set for modes 1 and 4, Roman-8 for mode 2,
// the 7-bit German set with line graphics for mode 3.
paper::charset printer_charset(printer_language language, int conversion);

// Renders job bytes through the interpreter of `language`. 0 and the
// document in `pdf`, or -1 and why not (German, for the user) in `why`.
int render_printer_job(const std::string& job, printer_language language, int conversion, std::string& pdf,
                       std::string& why);

// The test print of the installed driver (convert_chars, driver_language),
// with the reset (none for a plain text printer) and the form feed a test
// print is sent with, as a PDF document. 0, or -1 with why not.
int print_file_as_pdf(const std::string& print_file_content, std::string& pdf, std::string& why);
