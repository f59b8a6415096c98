// Printer definition files (TREIBER\*.PRN): the description of a printer and
// its numbered printer codes.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "printing/printing_state.h"

constexpr int printer_code_count = 31;
// Bytes of one code in the table, its terminating 0 included.
constexpr std::size_t printer_code_size = 120;
constexpr int max_printer_models = 10;
constexpr std::size_t printer_model_size = 20;

// Code n holds the bytes of code line n up to its first 0 byte (at most 119).
using printer_code_table = std::array<std::string, printer_code_count>;

// Printer codes with a fixed meaning.
constexpr int code_emphasis_off = 11;
constexpr int code_emphasis_on = 12;
constexpr int code_left_margin = 13;

// Filled by read_printer_definition. (The program's info window already
// keeps a text of its own under the name printer_info.)
inline printer_description& printer_definition = printing_state.printer_definition;
// The character conversion mode read last by either reader (0 to 4).
inline int& convert_chars = printing_state.convert_chars;
// The printer language read last by either reader; after read_printer_codes
// that of the installed driver.
inline printer_language& driver_language = printing_state.driver_language;

// The language a "Sprache:" value names (ESC/P or ESCP, PCL, Text, in any
// case, blanks around it ignored); ESC/P for any other value.
printer_language printer_language_named(const std::string& value);

// Reads the header of an open definition file whose "Name:" entry is in
// `entry` and fills printer_definition, convert_chars and driver_language. Keep flag 0
// releases the model list before returning. Returns the number of models.
int read_printer_definition(FILE* f, std::string& entry, int keep);

// Passes over the header (the "Name:" entry is in `entry`) and the two
// free-text entries after its end marker, setting convert_chars and
// driver_language (of the entries after the name), and leaves
// the first code line in `entry`. 0, or -1 at the end of the file (`entry`
// empty).
int get_printer_font(FILE* f, std::string& entry);

// Fills the table from the installed definition (font_file). 0, or -1
// after error 29 when the file does not exist.
int read_printer_codes(printer_code_table& codes);

// The font description of a physical line of a definition file: for a line
// containing "FONT", the second item when it is split at ';' (runs of ';'
// one separator), at most 79 characters. False when the line is no font
// line or has no second item.
bool printer_font_description(const std::string& line, std::string& description);
