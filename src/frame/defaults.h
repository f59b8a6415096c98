// The defaults file of the installation and the system settings.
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
// The program's version number and release date, as the info windows show them.
extern const char* const program_version;
extern const char* const release_date;

int read_formgen_defaults();
int get_system_defaults(const std::string& line);
int get_listgen_defaults(const std::string& line);
void set_actual_date();
void set_actual_time();
void show_info();
