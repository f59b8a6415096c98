// The values of the defaults file and the system settings, and whether the
// program runs without a screen. The defaults file itself is read by the
// frame; everything below it only reads these values.
#pragma once

#include <array>
#include <cstdint>
#include <string>

extern std::string defaults;               // name of the defaults file
extern std::array<uint8_t, 100> system_defaults;
extern std::string editor_name;
extern std::string command_interpreter;
extern std::string pay_condition_file;
extern std::string font_file;
extern std::string adress_mask_data_name;
extern int list_margin, list_lines, list_line_char, case_sensitive_in_listgen, insert_point, format_int;
extern std::string actual_date;            // DD.MM.YY
extern std::string actual_time;            // HH:MM:SS
extern int mouse_exist;
extern int make_bell;
extern std::string printer_info;
// Set when the program runs without a screen (the batch test print): errors
// and alerts are written to standard error as lines instead of boxes.
extern int batch_mode;
// The program's version number and release date, as the info windows show them.
extern const char* const program_version;
extern const char* const release_date;

// The system line (13) and the list generator line (10) of the defaults file.
int get_system_defaults(const std::string& line);
int get_listgen_defaults(const std::string& line);
void set_actual_date();
void set_actual_time();

// Every value of this header and of the diagnostics back to its start value.
void reset_settings_state();
