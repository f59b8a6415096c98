// The printer menu of the form editor (Ctrl+F9): the installed printer
// definition, its fonts, and installing another definition from TREIBER\.
#pragma once

#include <string>
#include <vector>

// Where the printer definition files lie (below the working directory).
constexpr const char* driver_directory = "TREIBER";

// The driver list holds at most this many models.
constexpr int max_printer_names = 500;
// A path longer than this would not survive the defaults file (its value
// holds 39 characters).
constexpr std::size_t max_driver_path = 39;
// The font list holds at most this many descriptions.
constexpr int max_font_descriptions = 31;

// One row of the driver list: a model and the definition file that serves it.
struct printer_name_row {
  std::string path;   // "TREIBER\NAME.PRN", or the bare name without TREIBER
  std::string model;  // at most 19 characters
  int conversion = 0; // the file's character conversion mode
};

// Pop-up menu 63 until Esc: 1 shows the installed definition, 2 its fonts,
// 3 installs another one. Returns -1.
int select_printer_option();

// The window with name, version, conversion and models of the installed
// definition (font_file). 0, or -1 after an error when it cannot be read.
int show_printer_definition();

// The font descriptions of the installed definition, 18 to a page. 0, or -1
// after error 29 when font_file does not exist.
int show_printer_font_info();

// Lists the models of every definition file and installs the chosen one
// after asking. 0, or -1 after an error when no driver file can be used.
int select_printer_driver();

// Writes `path` into line 48 of the defaults file (every other byte of the
// file stays) and makes it font_file. 0, or -1 after an error; the defaults
// file is then unchanged.
int install_printer_driver(const std::string& path);

// The rows of the driver list, file by file in name order. 0, or -1 after
// error 321 (no definition file) or 45 (a file without a "Name:" entry).
int read_printer_names(std::vector<printer_name_row>& printer_names);

// The font descriptions of the installed definition (at most 31). 0, or -1
// after error 29 when font_file does not exist.
int read_printer_font_list(std::vector<std::string>& descriptions);
