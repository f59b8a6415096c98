// The values of the defaults file and the system settings, and whether the
// program runs without a screen. The defaults file itself is read by the
// frame; everything below it only reads these values.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "settings/settings_state.h"

inline std::string& defaults = settings_state.defaults;  // name of the defaults file
inline std::array<uint8_t, 100>& system_defaults = settings_state.system_defaults;
inline std::string& editor_name = settings_state.editor_name;
inline std::string& command_interpreter = settings_state.command_interpreter;
inline std::string& pay_condition_file = settings_state.pay_condition_file;
inline std::string& font_file = settings_state.font_file;
inline std::string& adress_mask_data_name = settings_state.adress_mask_data_name;
inline int &list_margin = settings_state.list_margin, &list_lines = settings_state.list_lines,
           &list_line_char = settings_state.list_line_char,
           &case_sensitive_in_listgen = settings_state.case_sensitive_in_listgen,
           &insert_point = settings_state.insert_point, &format_int = settings_state.format_int;
inline std::string& actual_date = settings_state.actual_date;  // DD.MM.YY
inline std::string& actual_time = settings_state.actual_time;  // HH:MM:SS
inline int& mouse_exist = settings_state.mouse_exist;
inline int& make_bell = settings_state.make_bell;
inline std::string& printer_info = settings_state.printer_info;
// Set when the program runs without a screen (the batch test print): errors
// and alerts are written to standard error as lines instead of boxes.
inline int& batch_mode = settings_state.batch_mode;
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
